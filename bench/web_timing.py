"""The browser build in headless Chromium, served locally with gzip, beside
its floors: each figure from one run.

- page load to the intro's first frame (the start card clicked as soon as it
  shows), a fresh profile each time: the median of 5, under 2 s;
- the bytes the page transfers with gzip: under 2.5 MB;
- a level-3 match frame (every fruit up, two selected, the pointer on a
  third): the game's work between two turns in the browser, showing the
  screen included, against the native build's match_frame_level_3
  (build/bench/lastcherry_bench), timed in alternating rounds, the ratio
  taken per round (its median and spread), under 2x; then where the page's
  main thread goes (a profile);
- the CPU all of Chromium's processes take while the menu sits idle: under
  0.15 of a core (tests/web/play_cost.py holds a looser bound).

    /usr/bin/python3 bench/web_timing.py [--site DIR] [--build DIR] [--runs N] [--rounds N]
"""
import argparse
import collections
import json
import os
import shutil
import statistics
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
parser = argparse.ArgumentParser()
parser.add_argument("--site", default=os.path.join(ROOT, "build-web", "site"))
parser.add_argument("--build", default=os.path.join(ROOT, "build"), help="the native build, for its benchmark")
parser.add_argument("--runs", type=int, default=5)
parser.add_argument("--rounds", type=int, default=7, help="alternating native and browser rounds")
parser.add_argument("--parts", default="load,frame,idle", help="which figures, of load, frame and idle")
parser.add_argument("--idle", type=float, default=5.0, help="seconds of the idle menu's CPU window")
args = parser.parse_args()
os.environ["LASTCHERRY_SITE"] = os.path.abspath(args.site)
os.environ["LASTCHERRY_BUILD"] = os.path.abspath(args.build)
sys.path.insert(0, os.path.join(ROOT, "tests", "web"))
from session import WebSession  # noqa: E402  (puts tests/e2e on the path)

from test_match import Match  # noqa: E402
from test_menu import to_menu  # noqa: E402
from screens import LEVEL_BUTTONS  # noqa: E402

failures = []


def verdict(name, value, floor, unit):
    ok = value < floor
    print("%-44s %8.2f %-5s (under %g: %s)" % (name, value, unit, floor, "yes" if ok else "NO"))
    if not ok:
        failures.append(name)


def first_frame_and_bytes():
    """One server for every run, as a host serves every player; a fresh
    browser profile for each, with nothing cached."""
    times, transferred = [], None
    with WebSession() as s:
        s.open_browser()
        s.page.goto(s.url + "lastcherry.data")  # the server compresses each file once
        s.page.wait_for("document.readyState === 'complete'", 30)
        for _ in range(args.runs):
            s.close_browser()
            shutil.rmtree(s.profile, ignore_errors=True)
            page = s.open_browser()
            page.send("Network.enable")
            t0 = time.time()
            s.load()
            s.begin(wait_window=False)
            page.wait_for("document.getElementById('start').hidden && Module.framesShown > 0", 20)
            times.append(time.time() - t0)
            if transferred is None:
                time.sleep(0.5)
                page.drain()
                transferred = sum(e["params"]["encodedDataLength"] for e in page.events
                                  if e.get("method") == "Network.loadingFinished")
    verdict("page load to the intro's first frame (median)", statistics.median(times), 2.0, "s")
    print("    each: %s" % ", ".join("%.2f" % t for t in times))
    verdict("bytes transferred with gzip", transferred / 1e6, 2.5, "MB")


def native_frame_ms():
    """The native build's match_frame_level_3, median of one short run."""
    native = subprocess.run([os.path.join(args.build, "bench", "lastcherry_bench"),
                             "--benchmark_filter=match_frame_level_3", "--benchmark_repetitions=3",
                             "--benchmark_min_time=0.2", "--benchmark_format=json"],
                            capture_output=True, text=True, check=True)
    runs = json.loads(native.stdout)["benchmarks"]
    return statistics.median(r["real_time"] for r in runs if r.get("run_type") == "iteration") / 1000


def browser_frame_ms(page, seconds=1.5):
    """The game's work between two turns in the page, showing the screen
    included, over the next seconds: the mean of the turns but the slowest
    twentieth (the page's clock counts in 0.1 ms steps, too coarse for a
    median to tell one build from another)."""
    page.eval("Module.turnWork = []")
    time.sleep(seconds)
    work = sorted(page.eval("Module.turnWork"))
    return statistics.mean(work[:max(1, len(work) * 19 // 20)])


def profile(page, seconds=3.0):
    """Where the page's main thread goes while the match frames run: each
    function's own share of the busy samples (names where the build kept
    them: cmake -DLASTCHERRY_WEB_PROFILING=ON)."""
    page.send("Profiler.enable")
    page.send("Profiler.setSamplingInterval", interval=200)
    page.send("Profiler.start")
    time.sleep(seconds)
    prof = page.send("Profiler.stop")["profile"]
    names = {n["id"]: n["callFrame"]["functionName"] or "(anonymous)" for n in prof["nodes"]}
    own = collections.Counter(names[i] for i in prof["samples"])
    idle = own.pop("(idle)", 0)
    busy = sum(own.values())
    print("main thread busy %.0f%% of the time; its share by function:" % (100 * busy / (busy + idle)))
    for name, n in own.most_common(10):
        print("    %5.1f%%  %s" % (100 * n / busy, name))


def match_frame_ratio():
    """Native and browser rounds alternate in one run, so that load on the
    machine falls on both alike; the ratio is taken per round."""
    with WebSession(progress="3") as s:
        to_menu(s)
        s.click(*LEVEL_BUTTONS[3], after=0.8)
        m = Match(None, s, 3)
        for slot in sorted(m.on_tree)[-2:]:
            s.click(*m.centres[slot], after=0.3)
        s.move(*m.centres[0])
        time.sleep(0.5)
        rounds = []
        for _ in range(args.rounds):
            native = native_frame_ms()
            browser = browser_frame_ms(s.page)
            rounds.append((browser, native, browser / native))
        profile(s.page)
    for browser, native, ratio in rounds:
        print("    round: browser %.3f ms, native %.3f ms, %.2fx" % (browser, native, ratio))
    ratios = sorted(r[2] for r in rounds)
    print("level-3 match frame: browser %.3f ms, native %.3f ms (medians of %d alternating rounds)"
          % (statistics.median(r[0] for r in rounds), statistics.median(r[1] for r in rounds), len(rounds)))
    print("    ratio per round: median %.2fx, from %.2fx to %.2fx" % (statistics.median(ratios), ratios[0], ratios[-1]))
    verdict("level-3 match frame, browser / native", statistics.median(ratios), 2.0, "x")


def chromium_cpu_seconds(root_pid):
    """User and system CPU of a process and all its descendants, in seconds."""
    total, todo = 0.0, [root_pid]
    children = {}
    for pid in os.listdir("/proc"):
        if pid.isdigit():
            try:
                with open("/proc/%s/stat" % pid) as f:
                    fields = f.read().rsplit(")", 1)[1].split()
                children.setdefault(int(fields[1]), []).append((int(pid), fields))
            except OSError:
                pass
    tick = os.sysconf("SC_CLK_TCK")
    seen = set()
    while todo:
        pid = todo.pop()
        for child, fields in children.get(pid, []):
            if child not in seen:
                seen.add(child)
                todo.append(child)
    for pid in seen | {root_pid}:
        try:
            with open("/proc/%d/stat" % pid) as f:
                fields = f.read().rsplit(")", 1)[1].split()
            total += (int(fields[11]) + int(fields[12])) / tick
        except OSError:
            pass
    return total


def idle_menu_cpu():
    with WebSession() as s:
        to_menu(s)
        s.move(700, 300)
        time.sleep(3.0)  # the click's sound over: the page then suspends its sound
        pid = s.browser.proc.pid
        c0, t0 = chromium_cpu_seconds(pid), time.time()
        time.sleep(args.idle)
        cores = (chromium_cpu_seconds(pid) - c0) / (time.time() - t0)
    verdict("Chromium's CPU on the idle menu", cores, 0.15, "cores")


parts = args.parts.split(",")
if "load" in parts:
    first_frame_and_bytes()
if "frame" in parts:
    match_frame_ratio()
if "idle" in parts:
    idle_menu_cpu()
sys.exit(1 if failures else 0)
