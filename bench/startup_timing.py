"""The game under Xvfb: exec to the first intro frame beside a bare Allegro
window (bench/bare_window), both timed by bench/first_frame, alternately;
then the peak resident memory after a whole level-1 match, and the CPU the
game takes while it waits on the match screen.

    /usr/bin/python3 bench/startup_timing.py [--build DIR] [--runs N]
"""
import argparse
import os
import statistics
import subprocess
import sys
import time
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)

parser = argparse.ArgumentParser()
parser.add_argument("--build", default=os.path.join(ROOT, "build"))
parser.add_argument("--runs", type=int, default=9)
parser.add_argument("--idle", type=float, default=5.0, help="seconds of each idle CPU window")
parser.add_argument("--windows", type=int, default=3, help="idle CPU windows, one after the other")
args = parser.parse_args()
BUILD = os.path.abspath(args.build)

# The end-to-end harness reads where the build is when it is imported.
os.environ["LASTCHERRY_BUILD"] = BUILD
sys.path.insert(0, os.path.join(ROOT, "tests", "e2e"))
from PIL import Image  # noqa: E402

from harness import Session  # noqa: E402
from test_match import Match  # noqa: E402
from test_menu import to_menu  # noqa: E402

FIRST_FRAME = os.path.join(BUILD, "bench", "first_frame")
BARE_WINDOW = os.path.join(BUILD, "bench", "bare_window")
BARE_COLOUR = (40, 160, 88)  # what bare_window fills its frame with
BIRDS = (80, 80, 340, 220)   # where the flock flies in the first intro frames


def intro_points(game_dir):
    """Points of the first intro picture that the birds never cover and that
    differ from the black of a window not yet drawn."""
    with Image.open(os.path.join(game_dir, "images", "i.gif")) as img:
        rgb = img.convert("RGB")
    points = []
    for x in range(20, 800, 95):
        for y in range(15, 600, 85):
            if BIRDS[0] <= x <= BIRDS[2] and BIRDS[1] <= y <= BIRDS[3]:
                continue
            colour = rgb.getpixel((x, y))
            if sum(colour) > 60:
                points.append((x, y) + colour)
    return points


def point_list(points):
    return ";".join(",".join(str(v) for v in p) for p in points)


def first_frame_ms(session, title, points, command, cwd):
    out = subprocess.run([FIRST_FRAME, title, point_list(points)] + command, cwd=cwd, env=session.env,
                         capture_output=True, text=True)
    if out.returncode != 0:
        raise RuntimeError("%s: %s" % (command[0], out.stderr.strip()[-300:]))
    return float(out.stdout)


def start_up(session):
    game_points = intro_points(session.game_dir)
    bare_points = [(x, y) + BARE_COLOUR for x, y, *_ in game_points]
    game = lambda: first_frame_ms(session, "Last Cherry", game_points, ["./lastcherry"], session.game_dir)
    bare = lambda: first_frame_ms(session, "Bare window", bare_points, [BARE_WINDOW], session.tmp)
    game(), bare()  # warm the page cache and the X server
    times = {"game": [], "bare": []}
    for i in range(args.runs):
        # Alternate which goes first, so a slow moment of the machine falls on both.
        order = (("game", game), ("bare", bare)) if i % 2 == 0 else (("bare", bare), ("game", game))
        for name, run in order:
            times[name].append(run())
    return times


def proc_status(pid, field):
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            if line.startswith(field + ":"):
                return int(line.split()[1])  # kB
    raise RuntimeError("no %s for %d" % (field, pid))


def cpu_seconds(pid):
    with open("/proc/%d/stat" % pid) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    # utime and stime, fields 14 and 15 of stat, in clock ticks.
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def match_memory_and_idle(session):
    to_menu(session)
    session.click(337, 432, after=0.5)  # Play
    Match(unittest.TestCase(), session, 1).win()
    time.sleep(3.0)  # the level-won panel holds two seconds, then level 2 is up
    pid = session.proc.pid
    peak, now = proc_status(pid, "VmHWM"), proc_status(pid, "VmRSS")
    shares = []
    for _ in range(args.windows):
        before, t0 = cpu_seconds(pid), time.monotonic()
        time.sleep(args.idle)
        shares.append((cpu_seconds(pid) - before) / (time.monotonic() - t0))
    if not session.alive():
        raise RuntimeError("the game ended during the match")
    return peak, now, shares


def main():
    with Session() as s:
        times = start_up(s)
    for name in ("game", "bare"):
        print("%-5s exec to first frame, ms: %s" % (name, " ".join("%.1f" % t for t in times[name])))
    game, bare = statistics.median(times["game"]), statistics.median(times["bare"])
    print("start-up: game %.1f ms, bare window %.1f ms (medians of %d), ratio %.2f (target <= 1.5)"
          % (game, bare, args.runs, game / bare))

    with Session() as s:
        peak, now, idle = match_memory_and_idle(s)
    print("after a level-1 match: peak resident %.1f MB (VmHWM; now %.1f MB), target < 40 MB"
          % (peak / 1024, now / 1024))
    print("idle on the match screen, %% of one core per %.0f s: %s; median %.1f%%, target < 15%%"
          % (args.idle, " ".join("%.1f" % (x * 100) for x in idle), statistics.median(idle) * 100))


if __name__ == "__main__":
    main()
