"""Runs the real game binary in its own Xvfb and drives it like a player.

Each Session copies build/game to a temporary folder, gives the game a
temporary HOME whose ALSA default device writes to a file (so sound is
captured, not lost), starts a private X server, and cleans up only what it
started.

With LASTCHERRY_WINEPREFIX set to a Wine prefix (wine_prefix.py makes one),
the same scenarios play the Windows build (LASTCHERRY_BUILD pointing at
build-windows) under Wine: wine lastcherry.exe, screenshots cropped to the
800 x 600 client area inside Wine's own window frame, pointer positions
offset the same way, and longer mouse presses.
"""
import os
import re
import shutil
import signal
import subprocess
import tempfile
import time

from PIL import Image

BUILD = os.environ.get("LASTCHERRY_BUILD", os.path.join(os.path.dirname(__file__), "..", "..", "build"))
GAME_DIR = os.path.join(BUILD, "game")
ASSET_DIR = os.path.join(BUILD, "assets")  # full-window pictures as the generator drew them
HOLD = 0.06  # the game samples the button once a frame: hold each press this long
# Set when the scenarios play the Windows build under Wine: the prefix it runs in.
WINEPREFIX = os.environ.get("LASTCHERRY_WINEPREFIX")
# Under Wine, presses reach the game through DirectInput's own thread: hold
# them longer (mouse, double-click presses, keys).
WINE_HOLDS = (0.1, 0.1, 0.06)
SIZE = (800, 600)  # the game's client area

# Stands in for xdg-open: records its arguments, one JSON list a line.
BROWSER = """#!/usr/bin/python3
import json, sys
with open(%r, "a") as f:
    f.write(json.dumps(sys.argv[1:]) + "\\n")
"""

ASOUNDRC = """pcm.!default {
  type file
  slave.pcm "null"
  file "%s"
  format "wav"
}
"""


def start_xvfb(screen, *options):
    """A new Xvfb on a free display, screen "WxHxD", with the server's
    options given: (process, display)."""
    r, w = os.pipe()
    xvfb = subprocess.Popen(
        # -noreset: without it the server resets whenever its last client
        # disconnects, and a client connecting meanwhile (the game, while
        # xdotool polls) is dropped.
        ["Xvfb", "-displayfd", str(w), "-noreset", "-screen", "0", screen, "-nolisten", "tcp", *options],
        pass_fds=(w,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(w)
    with os.fdopen(r) as f:
        return xvfb, ":" + f.readline().strip()


def wine_env(prefix):
    """What every Wine command of the tests needs besides DISPLAY."""
    # No Mono or Gecko: the game needs neither, and their installers would ask.
    return {"WINEPREFIX": prefix, "WINEDEBUG": "-all", "WINEDLLOVERRIDES": "mscoree,mshtml="}


def wait_wineserver(env, timeout=30):
    """Waits until the prefix's Wine server has ended, with all it started.

    Wine's helper processes (explorer and services) belong to the X display
    of the session that started them; a game started while they linger
    would join them on a display that is gone."""
    subprocess.run(["wineserver", "-w"], env=env, timeout=timeout, check=True)


def driver_prefix():
    """The Wine prefix the scenario's driver plays in, None for Linux's. A
    browser's driver, or Wine's without its prefix, has no desktop game: a
    scenario that makes its own desktop session fails there, rather than
    play Linux's game under another driver's name."""
    driver = os.environ.get("LASTCHERRY_DRIVER") or ("wine" if WINEPREFIX else "linux")
    if driver == "linux" or (driver == "wine" and WINEPREFIX):
        return WINEPREFIX if driver == "wine" else None
    raise RuntimeError("LASTCHERRY_DRIVER=%s%s: this scenario plays the desktop's game only (skip it there: "
                       "tests/scenarios.py SKIPS)" % (driver, " with no LASTCHERRY_WINEPREFIX" if driver == "wine" else ""))


DRIVER = object()  # Session's wine: the driver's


class Session:
    def __init__(self, progress=None, prepare=None, wine=DRIVER, game=GAME_DIR):
        """wine: the Wine prefix to play the Windows build in, or None for the
        Linux build (whatever the driver: a reference); by default the
        driver's; game: the folder of the build to copy."""
        self.wine = driver_prefix() if wine is DRIVER else wine
        self.origin = (0, 0)  # of the client area inside the window
        self.hold, self.double_hold, self.key_hold = WINE_HOLDS if self.wine else (HOLD, 0.05, 0.08)
        self.tmp = tempfile.mkdtemp(prefix="lastcherry-e2e-")
        self.game_dir = os.path.join(self.tmp, "game")
        shutil.copytree(game, self.game_dir)
        if progress is not None:
            with open(self.progress_path, "w") as f:
                f.write(progress)
        if prepare:
            prepare(self.game_dir)
        self.home = os.path.join(self.tmp, "home")
        os.makedirs(self.home)
        self.capture = os.path.join(self.tmp, "capture.wav")
        with open(os.path.join(self.home, ".asoundrc"), "w") as f:
            f.write(ASOUNDRC % self.capture)
        self.xvfb = None
        self.proc = None
        self.wid = None
        self._start_x()

    @property
    def progress_path(self):
        return os.path.join(self.game_dir, "images", "test.txt")

    def attach_pad(self):
        """Gives the next start a gamepad, an Xbox-style pad at rest (Linux
        only: a FIFO the game opens as its joystick device, fake_pad.c
        answering the joystick API's questions about it)."""
        if self.wine:
            raise RuntimeError("a pad under Wine: Wine reads the system's own input devices, and there are none here")
        fifo = os.path.join(self.tmp, "js0")
        os.mkfifo(fifo)
        # Read and write, so that opening it waits for nobody and the game never reads its end.
        self._pad = os.open(fifo, os.O_RDWR | os.O_NONBLOCK)
        with open(os.path.join(self.home, ".allegrorc"), "a") as f:
            f.write("[joystick]\njoystick_device = %s\n" % fifo)
        self.env.update({"LD_PRELOAD": os.environ["LASTCHERRY_FAKE_PAD_LIB"], "LASTCHERRY_FAKE_PAD": fifo})
        # The kernel's first events: every button up, the sticks and the
        # D-pad in the middle, the triggers at rest at one end.
        for axis in range(8):
            self._pad_event(0x82, axis, -32767 if axis in (2, 5) else 0)
        for button in range(11):
            self._pad_event(0x81, button, 0)

    PAD_BUTTONS = {"A": 0, "B": 1, "X": 2, "Y": 3, "Back": 6, "Start": 7}
    PAD_AXES = {"Left": (6, -32767), "Right": (6, 32767), "Up": (7, -32767), "Down": (7, 32767),
                "StickLeft": (0, -32767), "StickRight": (0, 32767), "StickUp": (1, -32767), "StickDown": (1, 32767)}

    def _pad_event(self, kind, number, value):
        import struct
        os.write(self._pad, struct.pack("<IhBB", int(time.monotonic() * 1000) & 0xFFFFFFFF, value, kind, number))

    def pad(self, name, hold=0.12, after=0.15):
        """Holds one of the pad's buttons (A, B, X, Y, Back, Start) or
        directions (the D-pad's Up, Down, Left, Right; the left stick's
        StickUp...) for a few frames (less than the 400 ms after which a
        held direction repeats)."""
        if name in self.PAD_BUTTONS:
            kind, number, value, rest = 0x01, self.PAD_BUTTONS[name], 1, 0
        else:
            (number, value), kind, rest = self.PAD_AXES[name], 0x02, 0
        self._pad_event(kind, number, value)
        time.sleep(hold)
        self._pad_event(kind, number, rest)
        time.sleep(after)

    def stand_in_browser(self):
        """A folder to put first on the game's PATH, whose xdg-open only
        records its arguments, and the file it records them in."""
        bin_dir = os.path.join(self.tmp, "bin")
        os.makedirs(bin_dir, exist_ok=True)
        record = os.path.join(self.tmp, "launches")
        path = os.path.join(bin_dir, "xdg-open")
        with open(path, "w") as f:
            f.write(BROWSER % record)
        os.chmod(path, 0o755)
        return bin_dir, record

    def progress(self):
        """The progress file's text, or None where there is none."""
        try:
            with open(self.progress_path) as f:
                return f.read()
        except FileNotFoundError:
            return None

    def _start_x(self):
        self.xvfb, self.display = start_xvfb("1024x768x24")
        # A runtime folder of the session's own: the sound libraries Wine
        # tries first would otherwise leave a /tmp/pulse-* behind each run.
        runtime = os.path.join(self.tmp, "run")
        os.makedirs(runtime, mode=0o700, exist_ok=True)
        self.env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "HOME": self.home,
                    "DISPLAY": self.display, "LANG": "C.UTF-8", "XDG_RUNTIME_DIR": runtime}
        for k in ("ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"):
            if k in os.environ:
                self.env[k] = os.environ[k]
        if self.wine:
            self.env.update(wine_env(self.wine))
            wait_wineserver(self.env)  # one left by a scenario that died

    def xdo(self, *args, check=True):
        out = subprocess.run(["xdotool", *map(str, args)], env=self.env, capture_output=True, text=True)
        if check and out.returncode != 0:
            raise RuntimeError("xdotool %s: %s" % (args, out.stderr))
        return out.stdout

    def start(self, wait_window=True, path_extra=None, command=None, ignore=(), cwd=None, umask=None):
        """Starts the game as a terminal or a desktop would: the signals that
        end programs at their default action, except those in ignore (as
        nohup ignores SIGHUP); umask, when given, is the game's. cwd defaults
        to the game's folder."""
        if command is None:
            command = ("wine", "lastcherry.exe") if self.wine else ("./lastcherry",)
        env = dict(self.env)
        # The web link never reaches a real browser: a stand-in records it
        # (Wine's winebrowser hands the address to xdg-open too).
        env["PATH"] = (path_extra or self.stand_in_browser()[0]) + ":" + env["PATH"]
        for f in (getattr(self, "out", None), getattr(self, "err", None)):
            if f:
                f.close()  # of an earlier start in this session
        self.out = open(os.path.join(self.tmp, "stdout"), "w")
        self.err = open(os.path.join(self.tmp, "stderr"), "w")

        def dispositions():
            for sig in (signal.SIGINT, signal.SIGTERM, signal.SIGHUP):
                signal.signal(sig, signal.SIG_IGN if sig in ignore else signal.SIG_DFL)
            if umask is not None:
                os.umask(umask)

        self.proc = subprocess.Popen(list(command), cwd=cwd or self.game_dir, env=env,
                                     stdout=self.out, stderr=self.err, preexec_fn=dispositions)
        if wait_window:
            self.find_window()
        return self

    def find_window(self, timeout=20):
        end = time.time() + timeout
        while time.time() < end:
            if self.proc.poll() is not None:
                raise RuntimeError("game ended with %s: %s" % (self.proc.returncode, self.stderr()))
            ids = self.xdo("search", "--name", "^Last Cherry$", check=False).split()
            if ids and self.wine:
                ids = [w for w in ids if self._client_origin(w)]
            if ids:
                self.wid = ids[0]
                if self.wine:
                    self.origin = self._client_origin(self.wid)
                    self.xdo("windowfocus", "--sync", self.wid)
                # Keys reach the window only while the pointer is over it.
                self.move(400, 300)
                return self.wid
            time.sleep(0.1)
        raise RuntimeError("no game window")

    def _client_origin(self, wid):
        """Where Wine's own frame puts the 800 x 600 client area, or None
        while the window is not yet that size. The frame has one border
        width on the left, right and bottom, and the caption above."""
        out = subprocess.run(["xwininfo", "-id", wid], env=self.env, capture_output=True, text=True).stdout
        size = [re.search(r"^\s*%s:\s*(\d+)$" % k, out, re.M) for k in ("Width", "Height")]
        if not all(size):
            return None
        border = (int(size[0][1]) - SIZE[0]) // 2
        top = int(size[1][1]) - SIZE[1] - border
        if border < 0 or int(size[0][1]) != SIZE[0] + 2 * border or top < border:
            return None
        return border, top

    def listen(self):
        """Sound is always captured here (the session's ALSA device is a file)."""

    def heard(self):
        """What the game played, once it has ended: ([left, right], rate).
        Allegro's ALSA driver streams unsigned 16-bit samples, Wine mixes in
        32-bit floats."""
        from test_intro import read_wav
        return read_wav(self.capture, "float" if self.wine else "unsigned")

    def stderr(self):
        self.err.flush()
        with open(os.path.join(self.tmp, "stderr")) as f:
            return f.read()

    def move(self, x, y):
        self.xdo("mousemove", "--window", self.wid, x + self.origin[0], y + self.origin[1])
        time.sleep(0.05)

    def click(self, x, y, hold=None, after=0.1):
        self.move(x, y)
        self.xdo("mousedown", 1)
        time.sleep(hold or self.hold)
        self.xdo("mouseup", 1)
        time.sleep(after)

    def press(self, x, y, seconds):
        """Holds the left button down at (x, y) for seconds: many frames."""
        self.move(x, y)
        self.xdo("mousedown", 1)
        time.sleep(seconds)
        self.xdo("mouseup", 1)
        time.sleep(0.2)

    def double_click(self, x, y):
        """The game counts a double click when it sees the second press
        within 120 ms of seeing the first release. One xdotool for all four
        events: on a busy machine starting a process between them took long
        enough to miss that window (a level-3 take lost under load). Under
        Wine each event also crosses four threads and one can lag 40 ms
        behind the next (a release lost in the second press, or the press
        seen too late): a 60 ms gap leaves 60 ms of lag each way. A 30 ms gap
        in one xdotool was missed under X too: the level-1 win never came."""
        self.move(x, y)
        gap = 0.06
        self.xdo("mousedown", 1, "sleep", self.double_hold, "mouseup", 1, "sleep", gap,
                 "mousedown", 1, "sleep", self.double_hold, "mouseup", 1)
        time.sleep(0.1)

    def links_opened(self, at_least=0):
        """How many times the web link opened the browser, once at least
        that many came (Wine's takes about a second) and no more for 1.5 s."""
        record = os.path.join(self.tmp, "launches")
        end, seen, settled = time.time() + 10, -1, time.time()
        while time.time() < end:
            now = sum(1 for _ in open(record)) if os.path.exists(record) else 0
            if now != seen:
                seen, settled = now, time.time()
            if seen >= at_least and time.time() - settled > 1.5:
                break
            time.sleep(0.1)
        return seen

    def hold_key(self, name, seconds):
        """Holds a key down for seconds: the X server repeats it meanwhile, as
        a keyboard held down does."""
        self.xdo("keydown", name)
        time.sleep(seconds)
        self.xdo("keyup", name)
        time.sleep(0.1)

    def key(self, name, hold=None, after=0.1):
        self.xdo("keydown", name)
        time.sleep(hold or self.key_hold)
        self.xdo("keyup", name)
        time.sleep(after)

    def shot(self):
        data = subprocess.run(["import", "-window", self.wid, "png:-"], env=self.env,
                              capture_output=True, check=True).stdout
        path = os.path.join(self.tmp, "shot.png")
        with open(path, "wb") as f:
            f.write(data)
        with Image.open(path) as img:
            if self.wine:
                x, y = self.origin
                return img.convert("RGB").crop((x, y, x + SIZE[0], y + SIZE[1]))
            return img.convert("RGB")

    def wait_exit(self, timeout=10):
        try:
            return self.proc.wait(timeout)
        except subprocess.TimeoutExpired:
            return None

    def alive(self):
        return self.proc is not None and self.proc.poll() is None

    def close(self):
        if self.proc and self.proc.poll() is None:
            self.proc.send_signal(signal.SIGKILL)
            self.proc.wait()
        if self.wine and self.xvfb:
            wait_wineserver(self.env)  # its helpers still use this display
        for f in (getattr(self, "out", None), getattr(self, "err", None)):
            if f:
                f.close()
        if getattr(self, "_pad", None) is not None:
            os.close(self._pad)
            self._pad = None
        if self.xvfb:
            self.xvfb.terminate()
            try:
                self.xvfb.wait(5)
            except subprocess.TimeoutExpired:
                self.xvfb.kill()
        if os.environ.get("LASTCHERRY_KEEP"):
            print("kept", self.tmp)
        else:
            shutil.rmtree(self.tmp, ignore_errors=True)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()
