"""The browser build in headless Chromium, served locally with gzip, beside
its floors: each figure from one run.

- page load to the intro's first frame (the start card clicked as soon as it
  shows), a fresh profile each time: the median of 5, under 2 s;
- the bytes the page transfers with gzip: under 2.5 MB;
- a level-3 match frame (every fruit up, two selected, the pointer on a
  third): the game's work between two turns in the browser, showing the
  screen included, against the native build's match_frame_level_3
  (build/bench/lastcherry_bench), under 2x;
- the CPU all of Chromium's processes take while the menu sits idle: under a
  third of a core.

    /usr/bin/python3 bench/web_timing.py [--site DIR] [--build DIR] [--runs N]
"""
import argparse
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


def match_frame_ratio():
    native = subprocess.run([os.path.join(args.build, "bench", "lastcherry_bench"),
                             "--benchmark_filter=match_frame_level_3", "--benchmark_repetitions=5",
                             "--benchmark_format=json"], capture_output=True, text=True, check=True)
    runs = json.loads(native.stdout)["benchmarks"]
    native_ms = statistics.median(r["real_time"] for r in runs if r.get("run_type") == "iteration") / 1000
    with WebSession(progress="3") as s:
        to_menu(s)
        s.click(*LEVEL_BUTTONS[3], after=0.8)
        m = Match(None, s, 3)
        for slot in sorted(m.on_tree)[-2:]:
            s.click(*m.centres[slot], after=0.3)
        s.move(*m.centres[0])
        time.sleep(0.5)
        s.page.eval("Module.turnWork = []")
        time.sleep(3)
        work = s.page.eval("Module.turnWork")
    browser_ms = statistics.median(work)
    print("level-3 match frame: browser %.3f ms (median of %d turns), native %.3f ms"
          % (browser_ms, len(work), native_ms))
    verdict("level-3 match frame, browser / native", browser_ms / native_ms, 2.0, "x")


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
        time.sleep(1.0)
        pid = s.browser.proc.pid
        c0, t0 = chromium_cpu_seconds(pid), time.time()
        time.sleep(args.idle)
        cores = (chromium_cpu_seconds(pid) - c0) / (time.time() - t0)
    verdict("Chromium's CPU on the idle menu", cores, 1 / 3, "cores")


first_frame_and_bytes()
match_frame_ratio()
idle_menu_cpu()
sys.exit(1 if failures else 0)
