"""The browser build beside the native game, each pair measured doing the
same thing, and printed side by side in one table at the end with the
machine's load average at the start and the end of the run. Every figure
over rounds is given as its median and its spread (lowest to highest).

frame    The level-3 match frame, like for like (bench/frame_rounds.cpp):
         the game's own match_frame() on the same scene (all 21 fruit up,
         four selected, a mouse pointer on a fifth, the lost panel), in the
         same loop, timed by the same monotonic clock with the same
         statistic: per round, 50 frames unmeasured, then 300 back to back
         between two clock readings, their mean. The screen is a memory
         bitmap on both sides: drawing only, nothing converted or shown (the
         next figure has that). Both draw with Allegro's same-size
         stretch_sprite shortcut, which the browser's Allegro ships with (its
         patched cstretch.c) and the native program gets by a link-time wrap
         of the same test (bench/same_size_posix.cpp); the native frame as
         the Linux game draws it, with Debian's stretcher, is given too.
         Rounds alternate, native first in one, the page first in the next;
         the side not timed waits doing nothing (the native program on its
         input, the page on a promise: it runs no turns at all). Ratio
         browser / native (shortcut on both) per round; target under 2.
         Then where the page's main thread goes in one round (a profile).
changed  What a player pays per changed frame: level 3 with the mouse's
         pointer moved every turn between the top fruit and a bottom one
         (the arrow moves, the highlight follows), so that every frame
         differs. The native game under Xvfb draws, converts its screen to
         the X window's 32 bits and puts it (counted by
         build/bench/libcount_puts.so, preloaded); the page draws, compares,
         converts the rows that changed and puts the canvas with
         putImageData (Module.framesShown). CPU per frame shown, from /proc,
         over the same number of frames: the game's process and Xvfb's,
         against all of Chromium's processes (headless: no display server;
         its compositing is in its own GPU process). Natively the pointer is
         moved by xdotool every 5 ms (its X requests count in Xvfb's CPU,
         xdotool's own not); in the page one synthetic pointer event is
         dispatched at each turn (no DevTools traffic during the count).
         Target: the browser under 2x the native game.
idle     The menu and a match left alone: the CPU of the game and Xvfb,
         and of Chromium's processes, in cores (the browser's target under
         0.15). The page shows no frame that did not change; the native game
         converts and puts every frame.
load     Page load to the intro's first frame on a local host with no link
         model (gzip, a fresh profile each run, the start card clicked as
         soon as it shows): under 2 s; and the bytes that page load
         transfers: under 2.5 MB. bench/web_loading.py has the shaped links.
phone    A phone's CPU: Chromium's CPU throttling at 4x
         (Emulation.setCPUThrottlingRate, as page-speed tools emulate a
         mid-range phone) with the tests' phone emulation (844 x 390 CSS px
         at 3 device pixels, touch; tests/web/phone.py). Chromium slows only
         the page's main thread, by stopping it 150 of every 200 us in a busy
         loop whether it has work or not.
         - The level-3 frame of frame_rounds, throttled, beside the same page
           unthrottled (no target).
         - A tap on a fruit to its result on the canvas (selected, or put
           back), from the release's event time to the putImageData of the
           first frame showing it (the screen shows it at the compositor's
           next frame, up to 17 ms later). A finger's tap is decided only
           once the 300 ms the game waits after its release for a second tap
           (a double tap) have passed: the target, under 100 ms, is for the
           time beyond that wait.
         - The idle menu and match in cores of a phone 4 times slower: the
           main thread's busy share of the time, throttled (V8's sampler,
           1 ms: its CPU time here is the throttling's busy loop), plus the
           CPU of all of Chromium's other threads here times 4 (they are not
           slowed; the throttling's own thread is left out). Target under
           0.15.
         The start card and the intro's first frame on slow 4G are in
         bench/web_loading.py.

Profiles: after the changed frames, the idle screens and the phone's idle
screens, a page of the game linked again with its function names
(build-web/bench/named, the same code) shows the CPU of each kind of
Chromium process over a few seconds, then where the page's main thread goes
(V8's sampler every 0.1 ms, whose own cost is in the profile, not in the
figures).

Only the native and browser builds' own programs and Chromium run while a
figure is taken; a machine busy with other work slows both sides of a round
alike, but not the same way (two cores, several processes in Chromium): take
the figures on a quiet machine (the load averages are printed).

    /usr/bin/python3 bench/web_timing.py [--parts frame,changed,idle,load,phone]
        [--build DIR] [--web-build DIR] [--rounds N] [--frames N]
"""
import argparse
import contextlib
import functools
import http.server
import mmap
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import threading
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
parser = argparse.ArgumentParser()
parser.add_argument("--build", default=os.path.join(ROOT, "build"), help="the native build")
parser.add_argument("--web-build", default=os.path.join(ROOT, "build-web"), help="the browser build")
parser.add_argument("--parts", default="frame,changed,idle,load,phone")
parser.add_argument("--rounds", type=int, default=9, help="alternating rounds of the frame")
parser.add_argument("--frames", type=int, default=300, help="timed frames in each round of the frame")
parser.add_argument("--changed-frames", type=int, default=600, help="frames shown in each changed-frame count")
parser.add_argument("--changed-rounds", type=int, default=3, help="alternating rounds of the changed frames")
parser.add_argument("--idle", type=float, default=5.0, help="seconds of each idle CPU window")
parser.add_argument("--windows", type=int, default=3, help="idle CPU windows per screen")
parser.add_argument("--runs", type=int, default=5, help="page loads")
parser.add_argument("--taps", type=int, default=3, help="fruit tapped and put back on the phone")
parser.add_argument("--no-build", action="store_true", help="use the builds as they are")
args = parser.parse_args()
BUILD = os.path.abspath(args.build)
WEB_BUILD = os.path.abspath(args.web_build)
SITE = os.path.join(WEB_BUILD, "site")
os.environ["LASTCHERRY_SITE"] = SITE
os.environ["LASTCHERRY_BUILD"] = BUILD
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(ROOT, "tests", "web"))
from session import WebSession  # noqa: E402  (puts tests/e2e on the path)
from phone import PhoneSession, emulate  # noqa: E402
from cdp import Browser  # noqa: E402
import serve  # noqa: E402

from harness import Session  # noqa: E402
from screens import LEVEL_BUTTONS, PLAY  # noqa: E402
from test_match import NOWHERE, zone_centres  # noqa: E402
from test_menu import to_menu  # noqa: E402

import proc_cpu  # noqa: E402

PHONE_RATE = 4
FRAME_ROUNDS = os.path.join(BUILD, "bench", "frame_rounds")
COUNT_PUTS = os.path.join(BUILD, "bench", "libcount_puts.so")
BENCH_PAGE = os.path.join(WEB_BUILD, "bench")
LEVEL_3 = zone_centres(3)
TOP, BOTTOM = LEVEL_3[20], LEVEL_3[0]  # the top fruit, the bottom row's first

rows = []       # the table: (figure, native, browser, ratio, target, unit)
failures = []


def spread(values, fmt="%.3f"):
    v = sorted(values)
    return ("median " + fmt + " (" + fmt + " to " + fmt + ", %d)") % (statistics.median(v), v[0], v[-1], len(v))


def row(figure, native, browser, unit, target=None, ratio=None, judge="browser"):
    """A line of the final table. The target, when given, is for the
    browser's figure, or with judge="ratio" for browser / native (the median
    of the per-round ratios when given, else of the two figures)."""
    if ratio is None and native and browser is not None:
        ratio = browser / native
    holds = None if target is None else (ratio if judge == "ratio" else browser) < target
    if holds is False:
        failures.append(figure)
    rows.append((figure, native, browser, ratio, target, unit, holds))


def build():
    """What the figures need, built as bench/run.sh and scripts/web.sh build
    it (quick when nothing changed)."""
    if args.no_build:
        return
    subprocess.run(["cmake", "--build", BUILD, "-j2", "--target", "lastcherry", "frame_rounds", "count_puts"],
                   check=True, stdout=subprocess.DEVNULL)
    env = dict(os.environ, NODE_PATH="/usr/share/nodejs")
    subprocess.run(["cmake", "--build", WEB_BUILD, "-j2", "--target", "site", "frame_rounds", "lastcherry_named"],
                   check=True, stdout=subprocess.DEVNULL, env=env)


@contextlib.contextmanager
def served(folder):
    """folder on a free port of 127.0.0.1, as tests/web/serve.py serves the site."""
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), functools.partial(serve.Handler, directory=folder))
    threading.Thread(target=server.serve_forever, daemon=True).start()
    try:
        yield "http://127.0.0.1:%d/" % server.server_address[1]
    finally:
        server.shutdown()
        server.server_close()


@contextlib.contextmanager
def bench_page(phone=False):
    """build-web/bench/frame_rounds.html in a headless Chromium of its own,
    ready for Module.round(); with phone, in the tests' phone emulation."""
    profile = tempfile.mkdtemp(prefix="lastcherry-bench-")
    browser = None
    try:
        with served(BENCH_PAGE) as url:
            browser = Browser(profile)
            page = browser.page()
            page.send("Page.enable")
            page.send("Runtime.enable")
            if phone:
                emulate(page)
            page.goto(url + "frame_rounds.html")
            page.wait_for("typeof Module === 'object' && typeof Module.startRound === 'function'", 60)
            yield page
    finally:
        if browser:
            browser.close()
        shutil.rmtree(profile, ignore_errors=True)


def browser_round(page):
    return page.eval("Module.round(%d)" % args.frames, await_promise=True)


NAMED = os.path.join(WEB_BUILD, "bench", "named")


def use_named(folder):
    """The served copy of the site plays the game linked with its function
    names (build-web/bench/named, the same code) and has no offline copy's
    worker (whose sums are the site's)."""
    for name in ("lastcherry.js", "lastcherry.wasm", "lastcherry.data"):
        os.remove(os.path.join(folder, name))
        os.symlink(os.path.join(NAMED, name), os.path.join(folder, name))
    os.remove(os.path.join(folder, "service-worker.js"))


def by_kind(split, per=1.0, unit="%.2f"):
    return ", ".join(("%s " + unit) % (k, v / per) for k, v in sorted(split.items(), key=lambda kv: -kv[1]) if v > 0)


def where_it_goes(title, session, reach, seconds=4.0, rate=1):
    """A page of the named game brought to a state by reach(s) (rate: the CPU
    throttling then): over some seconds, the CPU of each of Chromium's
    processes; over the next, where the page's main thread goes."""
    print("  where it goes, %s:" % title)
    with session(prepare=use_named) as s:
        reach(s)
        if rate > 1:
            s.page.send("Emulation.setCPUThrottlingRate", rate=rate)
        time.sleep(3.0)
        # The CPU first: the profiler's sampling costs the page some.
        meter, t0 = proc_cpu.Meter(proc_cpu.group(s.browser.proc.pid)), time.monotonic()
        time.sleep(seconds)
        cpu, split = meter.read()
        took = time.monotonic() - t0
        print("    Chromium's processes, cores: %.3f in all: %s" % (cpu / took, by_kind(split, took, "%.3f")))
        profile_of(s.page, lambda: time.sleep(seconds))


def profile_of(page, work, top=12, interval_us=100):
    """Where the page's main thread goes while work() runs: each function's
    own share of the busy samples, printed with top > 0. Returns the share of
    the samples in which the main thread was busy (not idle)."""
    page.send("Profiler.enable")
    page.send("Profiler.setSamplingInterval", interval=interval_us)
    page.send("Profiler.start")
    work()
    prof = page.send("Profiler.stop")["profile"]
    page.send("Profiler.disable")
    names = {}
    for n in prof["nodes"]:
        f = n["callFrame"]
        names[n["id"]] = f["functionName"] or ("(anonymous %s)" % os.path.basename(f.get("url", "")) if f.get("url")
                                               else "(anonymous)")
    counts = {}
    for i in prof["samples"]:
        counts[names[i]] = counts.get(names[i], 0) + 1
    idle = counts.pop("(idle)", 0)
    busy = sum(counts.values())
    if top:
        print("    main thread busy %.0f%% of the time; its own share by function:" % (100 * busy / max(1, busy + idle)))
        for name, n in sorted(counts.items(), key=lambda kv: -kv[1])[:top]:
            print("      %5.1f%%  %s" % (100 * n / busy, name))
    return busy / max(1, busy + idle)


def frame_part():
    print("\n== level-3 match frame, same code (bench/frame_rounds), %d frames a round" % args.frames)
    native = subprocess.Popen([FRAME_ROUNDS], stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)

    def native_round(how):
        native.stdin.write("%d %s\n" % (args.frames, how))
        native.stdin.flush()
        line = native.stdout.readline()
        if not line:
            raise RuntimeError("frame_rounds ended (exit %s)" % native.wait())
        return float(line)

    rounds = []
    try:
        with bench_page() as page:
            for i in range(args.rounds):
                order = [("shortcut", lambda: native_round("shortcut")), ("plain", lambda: native_round("plain")),
                         ("browser", lambda: browser_round(page))]
                if i % 2:
                    order.reverse()
                r = {name: run() for name, run in order}
                rounds.append(r)
                print("    round %d: browser %.3f ms, native %.3f ms with the shortcut, %.3f ms without; %.2fx"
                      % (i + 1, r["browser"], r["shortcut"], r["plain"], r["browser"] / r["shortcut"]))
            print("  one browser round, profiled:")
            profile_of(page, lambda: browser_round(page))
    finally:
        native.stdin.close()
        native.wait()
    ratios = [r["browser"] / r["shortcut"] for r in rounds]
    print("  browser ms per frame:          " + spread([r["browser"] for r in rounds]))
    print("  native, shortcut, ms per frame: " + spread([r["shortcut"] for r in rounds]))
    print("  native, Debian's stretcher:     " + spread([r["plain"] for r in rounds]))
    print("  browser / native, per round:    " + spread(ratios, "%.2f"))
    row("level-3 frame, same code, ms", statistics.median(r["shortcut"] for r in rounds),
        statistics.median(r["browser"] for r in rounds), "ms", 2.0, statistics.median(ratios), "ratio")
    row("  native as Linux ships it (no shortcut)", statistics.median(r["plain"] for r in rounds),
        None, "ms")


def moves(n):
    """n pointer positions, game pixels: the top fruit and a bottom one in
    turn, each a few pixels along from its last, so that no position repeats
    the one before."""
    out = []
    for i in range(n):
        x, y = TOP if i % 2 == 0 else BOTTOM
        out.append((x - 4 + (i // 2) % 8, y))
    return out


def wait_count(count, target, timeout=120):
    end = time.monotonic() + timeout
    while count() < target:
        if time.monotonic() > end:
            raise RuntimeError("only %d of %d frames shown in %d s" % (count(), target, timeout))
        time.sleep(0.05)


def native_level_3(s, env=()):
    """The native game started (with env added), on level 3's match."""
    s.start(command=("env", *env, "./lastcherry"))
    time.sleep(0.3)
    s.key("space")  # ends the intro
    time.sleep(0.4)
    s.click(*LEVEL_BUTTONS[3], after=0.8)
    s.move(*NOWHERE)
    time.sleep(1.0)


def native_changed():
    with Session(progress="3") as s:
        counter = os.path.join(s.tmp, "puts")
        with open(counter, "wb") as f:
            f.write(bytes(8))
        native_level_3(s, ("LD_PRELOAD=" + COUNT_PUTS, "LASTCHERRY_PUTS=" + counter))
        with open(counter, "r+b") as f:
            shown = mmap.mmap(f.fileno(), 8)
        count = lambda: int.from_bytes(shown[:8], "little")
        chain = []
        for x, y in moves(20000):  # 100 s at most
            chain += ["mousemove", "--window", s.wid, str(x), str(y), "sleep", "0.005"]
        mover = subprocess.Popen(["xdotool", *chain], env=s.env)
        try:
            time.sleep(0.5)
            meter, f0, t0 = proc_cpu.Meter(proc_cpu.pids(s.proc.pid, s.xvfb.pid)), count(), time.monotonic()
            wait_count(lambda: count() - f0, args.changed_frames)
            cpu, by_kind = meter.read()
            frames, seconds = count() - f0, time.monotonic() - t0
        finally:
            mover.kill()
            mover.wait()
        if not s.alive():
            raise RuntimeError("the game ended")
        shown.close()
    return cpu, by_kind, frames, frames, seconds


MOVE_EACH_TURN = """(function (points) {
  var i = 0;
  window.changedTurns = 0;
  Module.turnWork = { push: function () {
    var p = points[i++ %% points.length];
    window.changedTurns++;
    window.dispatchEvent(new PointerEvent('pointermove', { clientX: p[0], clientY: p[1], isPrimary: true,
                                                           pointerType: 'mouse', bubbles: true }));
  } };
  return true;
})(%s)"""


def browser_level_3_moving(s):
    """The page on level 3's match, the pointer moved at each turn."""
    to_menu(s)
    s.click(*LEVEL_BUTTONS[3], after=0.8)
    s.move(*NOWHERE)
    time.sleep(1.0)
    points = [list(s.at(x, y)) for x, y in moves(64)]
    s.page.eval(MOVE_EACH_TURN % points)


def browser_changed():
    with WebSession(progress="3") as s:
        browser_level_3_moving(s)
        time.sleep(0.5)
        count = lambda: s.page.eval("Module.framesShown")
        turns = lambda: s.page.eval("window.changedTurns")
        meter, f0, n0, t0 = proc_cpu.Meter(proc_cpu.group(s.browser.proc.pid)), count(), turns(), time.monotonic()
        end = time.monotonic() + 120
        while count() - f0 < args.changed_frames:
            if time.monotonic() > end:
                raise RuntimeError("the page showed too few frames")
            time.sleep(0.25)
        cpu, by_kind = meter.read()
        frames, turned, seconds = count() - f0, turns() - n0, time.monotonic() - t0
        s.page.eval("Module.turnWork = null")
    return cpu, by_kind, frames, turned, seconds


def changed_part():
    print("\n== CPU per changed frame: level 3, the pointer moved every turn; %d frames shown a count"
          % args.changed_frames)
    results = {"native": [], "browser": []}
    for i in range(args.changed_rounds):
        order = [("native", native_changed), ("browser", browser_changed)]
        if i % 2:
            order.reverse()
        for name, run in order:
            cpu, split, frames, turns, seconds = run()
            results[name].append(cpu / frames)
            print("    %-7s %.2f ms CPU a frame: %d frames shown in %d turns, %.1f s, %.0f frames/s, %.2f cores; "
                  "by process, ms a frame: %s" % (name, 1e3 * cpu / frames, frames, turns, seconds, frames / seconds,
                                                 cpu / seconds, by_kind(split, frames / 1e3)))
    ratios = [b / n for b, n in zip(results["browser"], results["native"])]
    print("  native (game + Xvfb), ms CPU a frame: " + spread([1e3 * v for v in results["native"]], "%.2f"))
    print("  browser (Chromium), ms CPU a frame:   " + spread([1e3 * v for v in results["browser"]], "%.2f"))
    print("  browser / native, per round:          " + spread(ratios, "%.2f"))
    where_it_goes("every turn changing the frame", functools.partial(WebSession, progress="3"),
                  browser_level_3_moving)
    row("CPU per changed frame, ms", 1e3 * statistics.median(results["native"]),
        1e3 * statistics.median(results["browser"]), "ms", 2.0, statistics.median(ratios), "ratio")


def menu_left(s):
    to_menu(s)
    s.move(700, 300)


def match_left(s):
    """A match, from the menu."""
    s.click(*PLAY, after=0.5)
    s.move(*NOWHERE)


def idle_windows(s, meter_of, reach_menu, reach_match):
    """Cores taken, window by window, on the menu and then on a match."""
    out = {}
    for screen, reach in (("menu", reach_menu), ("match", reach_match)):
        reach(s)
        time.sleep(3.0)  # the last input's frames shown, its click sound over
        shares = []
        for _ in range(args.windows):
            meter, t0 = meter_of(), time.monotonic()
            time.sleep(args.idle)
            shares.append(meter.read()[0] / (time.monotonic() - t0))
        out[screen] = shares
    return out


def native_idle():
    with Session() as s:
        return idle_windows(s, lambda: proc_cpu.Meter(proc_cpu.pids(s.proc.pid, s.xvfb.pid)), menu_left, match_left)


def browser_idle():
    with WebSession() as s:
        shares = idle_windows(s, lambda: proc_cpu.Meter(proc_cpu.group(s.browser.proc.pid)), menu_left, match_left)
        if s.page.eval("document.hidden"):
            raise RuntimeError("the page was hidden")
        return shares


def idle_part():
    print("\n== idle: the menu and a match left alone, %d windows of %.0f s each" % (args.windows, args.idle))
    native, browser = native_idle(), browser_idle()
    for screen in ("menu", "match"):
        print("  %-5s native (game + Xvfb), cores: %s" % (screen, spread(native[screen])))
        print("  %-5s browser (Chromium), cores:    %s" % (screen, spread(browser[screen])))
        row("idle %s, cores" % screen, statistics.median(native[screen]), statistics.median(browser[screen]),
            "cores", 0.15)
    where_it_goes("the idle menu", WebSession, menu_left)
    where_it_goes("an idle match", WebSession, lambda s: (menu_left(s), match_left(s)))


def load_part():
    """One server for every run, as a host serves every player; a fresh
    browser profile for each, with nothing cached."""
    print("\n== page load to the intro's first frame, local host, %d loads" % args.runs)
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
    print("  seconds: " + spread(times, "%.2f"))
    row("page load to the intro's first frame, s", None, statistics.median(times), "s", 2.0)
    row("bytes a page load transfers (gzip), MB", None, transferred / 1e6, "MB", 2.5)


# Each frame put on the canvas while armed: its time and a checksum of the
# canvas round one fruit; and the time of the last pointer's release (its
# event's time stamp: when the browser received it, not when the page's
# throttled thread got to it).
TAP_WATCH = """(function (box) {
  var ctx = Module.ctx2d;
  function sum() {
    var d = ctx.getImageData(box[0], box[1], box[2], box[3]).data, h = 0;
    for (var i = 0; i < d.length; i++) h = (h * 31 + d[i]) | 0;
    return h;
  }
  window.tapLog = { before: sum(), frames: [], up: null, sum: sum };
  Module.onFrameShown = function () { window.tapLog.frames.push([performance.now(), sum()]); };
  if (!window.tapListening) {
    window.tapListening = true;
    window.addEventListener('pointerup', function (e) { if (window.tapLog) window.tapLog.up = e.timeStamp; }, true);
  }
  return true;
})(%s)"""
TAP_READ = "(function(){var l=window.tapLog;Module.onFrameShown=null;return [l.before,l.sum(),l.up,l.frames]})()"
DOUBLE_TAP_MS = 300  # the game's wait after a finger's release for its second tap


def tap_once(s, slot):
    """Taps the fruit in slot: ms from the tap's release to its result on
    the canvas (the fruit selected, or put back)."""
    x, y = LEVEL_3[slot]
    s.page.eval(TAP_WATCH % [x - 14, y - 12, 28, 24])
    s.page.tap(*s.at(x, y), hold=0.05)
    time.sleep(1.5)
    before, after, up, frames = s.page.eval(TAP_READ)
    if after == before:
        raise RuntimeError("the tap on slot %d changed nothing on the canvas" % slot)
    return next(t for t, h in frames if t >= up and h == after) - up


def phone_part():
    print("\n== a phone: CPU throttled %dx, the tests' phone emulation" % PHONE_RATE)
    # The frame, throttled and not, rounds alternating on one page.
    plain, slow = [], []
    with bench_page(phone=True) as page:
        for i in range(max(3, args.rounds // 3)):
            for rate in ((1, PHONE_RATE) if i % 2 == 0 else (PHONE_RATE, 1)):
                page.send("Emulation.setCPUThrottlingRate", rate=rate)
                (slow if rate > 1 else plain).append(browser_round(page))
        page.send("Emulation.setCPUThrottlingRate", rate=1)
    print("  level-3 frame throttled, ms:   " + spread(slow))
    print("  the same page unthrottled, ms: " + spread(plain))
    row("phone: level-3 frame, ms", None, statistics.median(slow), "ms")

    taps = []
    with PhoneSession(progress="3") as s:
        to_menu(s)
        s.click(*LEVEL_BUTTONS[3], after=1.0)
        s.page.send("Emulation.setCPUThrottlingRate", rate=PHONE_RATE)
        time.sleep(1.0)
        for slot in (20, 0, 10, 5, 15, 2)[:args.taps]:
            for _ in ("select", "put back"):
                taps.append(tap_once(s, slot))
        s.page.send("Emulation.setCPUThrottlingRate", rate=1)
    print("  a tap's release to its result on the canvas, ms: " + spread(taps, "%.0f"))
    print("    of which the game's wait for a double tap:     %d" % DOUBLE_TAP_MS)
    row("phone: tap to the selected fruit, beyond the %d ms wait, ms" % DOUBLE_TAP_MS, None,
        statistics.median(taps) - DOUBLE_TAP_MS, "ms", 100)

    phone = {}
    with PhoneSession() as s:
        for screen, reach in (("menu", to_menu), ("match", lambda s: s.click(*PLAY, after=0.5))):
            reach(s)
            s.page.send("Emulation.setCPUThrottlingRate", rate=PHONE_RATE)
            time.sleep(3.0)
            phone[screen] = [phone_share(s) for _ in range(args.windows)]
            s.page.send("Emulation.setCPUThrottlingRate", rate=1)
    for screen in ("menu", "match"):
        print("  idle %-5s in a phone's cores: %s" % (screen, ", ".join(
            "%.3f (main thread %.3f, the rest %.3f x %d)" % w for w in phone[screen])))
        row("phone: idle %s, phone cores" % screen, None, statistics.median(w[0] for w in phone[screen]), "cores", 0.15)
    where_it_goes("the idle menu, throttled", PhoneSession, to_menu, rate=PHONE_RATE)
    where_it_goes("an idle match, throttled", PhoneSession, lambda s: (to_menu(s), s.click(*PLAY, after=0.5)),
                  rate=PHONE_RATE)


def phone_share(s):
    """The share of a phone's core the page takes over the next window, its
    main thread throttled: (in all, the main thread's, the rest's here).

    Chromium throttles the main thread by stopping it 150 of every 200 us
    in a busy loop (its signal handler spins), whether the thread has work or
    not: its CPU time here says nothing. What it says is the share of the
    time the thread was busy, from V8's sampler (1 ms): on a phone that slow
    its core would be busy as long. Chromium's other threads are not slowed:
    their CPU here, times the rate, leaving out the throttling's own thread."""
    meter, t0 = proc_cpu.ThreadMeter(proc_cpu.group(s.browser.proc.pid)), time.monotonic()
    busy = profile_of(s.page, lambda: time.sleep(args.idle), top=0, interval_us=1000)
    threads, took = meter.read(), time.monotonic() - t0
    throttled = {pid for (pid, tid), (k, name, sec) in threads.items() if name.startswith("CPUThrottling")}
    rest = sum(sec for (pid, tid), (k, name, sec) in threads.items()
               if not name.startswith("CPUThrottling") and not (pid in throttled and tid == pid)) / took
    return busy + PHONE_RATE * rest, busy, rest, PHONE_RATE


def table(load_start):
    load_end = os.getloadavg()
    print("\n%-58s %10s %10s %8s %8s  %s" % ("figure", "native", "browser", "ratio", "target", "holds"))
    for figure, native, browser, ratio, target, unit, holds in rows:
        cell = lambda v: "" if v is None else ("%10.3f" % v)
        print("%-58s %10s %10s %8s %8s  %s" % (figure, cell(native), cell(browser),
                                               "" if ratio is None else "%.2fx" % ratio,
                                               "" if target is None else "< %g" % target,
                                               {None: "", True: "yes", False: "NO"}[holds]))
    print("load average (1, 5, 15 min): at the start %.2f %.2f %.2f, at the end %.2f %.2f %.2f"
          % (load_start + load_end))


def main():
    load_start = os.getloadavg()
    print("load average at the start: %.2f %.2f %.2f" % load_start)
    build()
    parts = {"frame": frame_part, "changed": changed_part, "idle": idle_part, "load": load_part, "phone": phone_part}
    for name in args.parts.split(","):
        parts[name]()
    table(load_start)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
