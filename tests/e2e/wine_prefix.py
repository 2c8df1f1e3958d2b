"""Makes the Wine prefix the Windows build's scenarios play in, once per test
run: python3 wine_prefix.py PREFIX (an existing PREFIX is made anew), or
python3 wine_prefix.py --remove PREFIX.

The prefix gets no Mono or Gecko (nothing asks to install them); unmanaged
windows (Managed=N): with no window manager, Wine's managed windows wait
about 2 s whenever the game's graphics mode closes; and Direct3D without its
command-stream thread (csmt=0). Xvfb has no GPU, so Wine draws DirectDraw
through Mesa's llvmpipe; with the command stream the game's thread spins
waiting on it, and the game took 1.7 of the machine's 2 cores (0.55 without
it), enough to hold X input back until presses were lost. The CPU-only
renderer (renderer=gdi) is lighter still but holds back a partial draw to
the screen until the next one: the panels the game draws and then waits
under (the computer's move, a won level) never showed."""
import os
import shutil
import subprocess
import sys
import time

from harness import Session, wait_wineserver, wine_env


def make(prefix):
    remove(prefix)
    os.makedirs(os.path.dirname(os.path.abspath(prefix)), exist_ok=True)
    start = time.time()
    # wineboot opens windows of its own: give it a display of its own.
    with Session(wine=None) as s:
        env = dict(s.env, **wine_env(prefix))
        subprocess.run(["wineboot", "-i"], env=env, check=True, timeout=300,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        for key, name, kind, value in ((r"HKCU\Software\Wine\X11 Driver", "Managed", "REG_SZ", "N"),
                                       (r"HKCU\Software\Wine\Direct3D", "csmt", "REG_DWORD", "0")):
            subprocess.run(["wine", "reg", "add", key, "/v", name, "/t", kind, "/d", value, "/f"],
                           env=env, check=True, timeout=120,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        wait_wineserver(env, timeout=120)  # the registry is written when the server ends
    print("made %s in %.1f s" % (prefix, time.time() - start))


def remove(prefix):
    if os.path.isdir(prefix):
        wait_wineserver(wine_env(prefix), timeout=120)
        shutil.rmtree(prefix)


if __name__ == "__main__":
    if sys.argv[1:2] == ["--remove"]:
        remove(sys.argv[2])
    else:
        make(sys.argv[1])
