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
         pointer moved between the top fruit and a bottom one (the arrow
         moves, the highlight follows), so that every frame differs. The
         native game under Xvfb draws, converts its screen to the X window's
         32 bits and puts it (counted by build/bench/libcount_puts.so,
         preloaded); the page draws, compares, converts the rows that
         changed and puts the canvas with putImageData (Module.framesShown).
         CPU per frame shown, from /proc (bench/proc_cpu.py: each live
         process's own time), over windows of the same length: the game's
         process and Xvfb's, against all of Chromium's processes (headless:
         no display server; its compositing is in its own GPU process).
         Both sides get the same input: an outside program moves the pointer
         every 5 ms through the platform's own input path, xdotool through
         the X server natively, this script through DevTools
         (Input.dispatchMouseEvent) in the page. What the path costs is
         counted on both sides as a player's mouse would be (Xvfb's handling
         of xdotool's requests and Allegro's input thread; Chromium's
         browser process routing each event to the page), the sender's own
         CPU on neither (xdotool's process, this script). The frames shown
         are read before and after each window, nothing is asked meanwhile.
         What still differs: Xvfb shows the frames it is sent on no screen;
         Chromium composites them in its GPU process. Target: the browser
         under 2x the native game.
idle     The menu and a match left alone. The native game and Xvfb, each
         window with the game alive and putting no frame on its window, then
         where the match's time goes thread by thread (the main thread's
         frames, Allegro's timer and background threads told by how often
         they wake), and the match again with no sound driver (what ALSA's
         mixing costs). Chromium's whole process group, each window with
         tests/web/play_cost.py's guards (the page visible, the game asleep
         throughout, no frame shown, the sound asleep). Targets: the page
         at most 0.03 of a core, the native match at most 0.05, Xvfb counted.
engines  The same idle page in Firefox and WebKit (each whole process
         group, WebKit's with its X server), with the same guards.
wake     From rest (the game asleep), a key to the first frame that shows
         its change, from the event's time stamp to the putImageData, on
         the desktop: Down on the menu, digits in a match. Target under
         50 ms.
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
         - From rest, a tap on a fruit to its result on the canvas (selected,
           or put back), from the release's event time to the putImageData
           of the first frame showing it (the screen shows it at the compositor's
           next frame, up to 17 ms later). A finger's tap is decided only
           once the 300 ms the game waits after its release for a second tap
           (a double tap) have passed: the target, under 100 ms, is for the
           time beyond that wait.
         - The idle menu and match in cores of a phone 4 times slower: the
           main thread's busy share of the time, throttled (V8's sampler,
           1 ms: its CPU time here is the throttling's busy loop), plus the
           CPU of all of Chromium's other threads here times 4 (they are not
           slowed; the throttling's own thread is left out), with the idle
           part's guards. Target at most 0.10.
         The start card and the intro's first frame on slow 4G are in
         bench/web_loading.py.

Profiles: after the changed frames, the idle screens and the phone's idle
screens, a page of the game linked again with its function names
(build-web/bench/named, the same code) shows the CPU of each kind of
Chromium process over a few seconds, then where the page's main thread goes
(V8's sampler every 0.1 ms, whose own cost is in the profile, not in the
figures). The changed frames' profile moves the pointer by an event
dispatched in the page at each turn, so that the profiler's is the only
DevTools traffic; the idle ones keep the guards of their figures.

Only the native and browser builds' own programs and Chromium run while a
figure is taken; a machine busy with other work slows both sides of a round
alike, but not the same way (two cores, several processes in Chromium): take
the figures on a quiet machine (the load averages are printed).

    /usr/bin/python3 bench/web_timing.py [--parts frame,changed,idle,engines,wake,load,phone]
        [--build DIR] [--web-build DIR] [--rounds N] [--frames N] [--windows N]
"""
import argparse
import contextlib
import functools
import http.server
import json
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
parser.add_argument("--parts", default="frame,changed,idle,engines,wake,load,phone")
parser.add_argument("--rounds", type=int, default=9, help="alternating rounds of the frame")
parser.add_argument("--frames", type=int, default=300, help="timed frames in each round of the frame")
parser.add_argument("--changed-seconds", type=float, default=8.0, help="seconds of each changed-frame window")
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
from play_cost import Frames, asleep_throughout, at_rest, cores_taken  # noqa: E402

import proc_cpu  # noqa: E402

PHONE_RATE = 4
MOVE_EVERY = 0.005  # seconds between two pointer moves in the changed frames, on both sides
IDLE_PAGE, IDLE_PHONE, IDLE_NATIVE = 0.03, 0.10, 0.05  # targets, in cores (a phone's, for the phone)
KEY_MS, TAP_MS = 50, 100  # targets: a key to the changed picture; a tap, beyond the wait for a double tap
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
    browser's figure, with judge="native" for the native one, or with
    judge="ratio" for browser / native (the median of the per-round ratios
    when given, else of the two figures)."""
    if ratio is None and native and browser is not None:
        ratio = browser / native
    holds = None if target is None else {"ratio": ratio, "browser": browser, "native": native}[judge] < target
    if holds is False:
        failures.append(figure)
    rows.append((figure, native, browser, ratio, target, unit, holds))


def build():
    """What the figures need, built as bench/run.sh and scripts/web.sh build
    it (quick when nothing changed)."""
    if args.no_build:
        return
    subprocess.run(["cmake", "--build", BUILD, "-j2", "--target", "lastcherry", "frame_rounds", "count_puts",
                    "same_size_preload"],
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


def where_it_goes(title, session, reach, seconds=4.0, rate=1, asleep=False):
    """A page of the named game brought to a state by reach(s) (rate: the CPU
    throttling then): over some seconds, the CPU of each of Chromium's
    processes and its busiest threads; over the next, where the page's main
    thread goes. asleep: the game must sleep throughout (play_cost's guards)."""
    print("  where it goes, %s:" % title)
    with session(prepare=use_named) as s:
        reach(s)
        if rate > 1:
            s.page.send("Emulation.setCPUThrottlingRate", rate=rate)
        time.sleep(3.0)
        if asleep:
            at_rest(s)
        guard = asleep_throughout(s) if asleep else contextlib.nullcontext()
        with guard:
            # The CPU first: the profiler's sampling costs the page some.
            meter = proc_cpu.Meter(proc_cpu.group(s.browser.proc.pid))
            threads, t0 = proc_cpu.ThreadMeter(proc_cpu.group(s.browser.proc.pid)), time.monotonic()
            time.sleep(seconds)
            cpu, split = meter.read()
            by_thread, took = threads.read(), time.monotonic() - t0
            print("    Chromium's processes, cores: %.3f in all: %s" % (cpu / took, by_kind(split, took, "%.3f")))
            busiest = sorted(by_thread.values(), key=lambda v: -v[2])[:6]
            print("    busiest threads: " + ", ".join("%s's %s %.3f" % (k, name, sec / took)
                                                      for k, name, sec in busiest if sec > 0))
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
    """The native game's changed frames over a window of args.changed_seconds,
    the pointer moved by xdotool every 5 ms (an outside program, through the
    X server, as a player's mouse comes): frames counted before and after
    from the preloaded counter, nothing asked of the game meanwhile."""
    with Session(progress="3") as s:
        counter = os.path.join(s.tmp, "puts")
        with open(counter, "wb") as f:
            f.write(bytes(8))
        native_level_3(s, ("LD_PRELOAD=" + COUNT_PUTS, "LASTCHERRY_PUTS=" + counter))
        with open(counter, "r+b") as f:
            shown = mmap.mmap(f.fileno(), 8)
        count = lambda: int.from_bytes(shown[:8], "little")
        chain = []
        for x, y in moves(int((args.changed_seconds + 5) / MOVE_EVERY)):
            chain += ["mousemove", "--window", s.wid, str(x), str(y), "sleep", str(MOVE_EVERY)]
        mover = subprocess.Popen(["xdotool", *chain], env=s.env)
        try:
            time.sleep(0.5)
            f0 = count()
            meter, t0 = proc_cpu.Meter(proc_cpu.pids(s.proc.pid, s.xvfb.pid)), time.monotonic()
            time.sleep(args.changed_seconds)
            cpu, by_kind = meter.read()
            seconds, frames = time.monotonic() - t0, count() - f0
            if mover.poll() is not None:
                raise RuntimeError("xdotool stopped before the window's end")
        finally:
            mover.kill()
            mover.wait()
        if not s.alive() or meter.ended:
            raise RuntimeError("the game or Xvfb ended")
        shown.close()
    return cpu, by_kind, frames, int(seconds / MOVE_EVERY), seconds


def browser_level_3(s):
    """The page on level 3's match."""
    to_menu(s)
    s.click(*LEVEL_BUTTONS[3], after=0.8)
    s.move(*NOWHERE)
    time.sleep(1.0)


# For the profile of changed frames only (no figure of the table): a
# pointer event dispatched in the page at each turn, so that the profiler's
# own DevTools traffic is the only other.
MOVE_EACH_TURN = """(function (points) {
  var i = 0;
  Module.turnWork = { push: function () {
    var p = points[i++ %% points.length];
    window.dispatchEvent(new PointerEvent('pointermove', { clientX: p[0], clientY: p[1], isPrimary: true,
                                                           pointerType: 'mouse', bubbles: true }));
  } };
  return true;
})(%s)"""


def browser_level_3_moving(s):
    """The page on level 3's match, the pointer moved at each turn (the
    first move wakes the game: the match at rest sleeps)."""
    browser_level_3(s)
    points = [list(s.at(x, y)) for x, y in moves(64)]
    s.page.eval(MOVE_EACH_TURN % points)
    s.page.eval("Module.alInput()")


def browser_changed():
    """The page's changed frames over the same window, the pointer moved
    every 5 ms by this script through DevTools (Input.dispatchMouseEvent: an
    outside program, through the browser's own input path, as a player's
    mouse comes): Module.framesShown read before and after, nothing else
    asked of the page meanwhile."""
    with WebSession(progress="3") as s:
        browser_level_3(s)
        points = [s.at(x, y) for x, y in moves(64)]
        n = 0

        def move_for(seconds):
            """A move every MOVE_EVERY, sent without waiting for DevTools'
            answer (which comes once the page has taken the event: a player's
            mouse does not wait for the page either); the answers are
            collected afterwards."""
            nonlocal n
            end, tick = time.monotonic() + seconds, time.monotonic()
            while tick < end:
                x, y = points[n % len(points)]
                s.page.next_id += 1
                s.page.ws.send(json.dumps({"id": s.page.next_id, "method": "Input.dispatchMouseEvent",
                                           "params": {"type": "mouseMoved", "x": x, "y": y}}))
                n += 1
                tick += MOVE_EVERY
                time.sleep(max(0.0, tick - time.monotonic()))

        move_for(0.5)
        s.page.drain()
        f0 = s.page.eval("Module.framesShown")
        meter, n0, t0 = proc_cpu.Meter(proc_cpu.group(s.browser.proc.pid)), n, time.monotonic()
        move_for(args.changed_seconds)
        cpu, by_kind = meter.read()
        seconds, sent = time.monotonic() - t0, n - n0
        s.page.drain()
        frames = s.page.eval("Module.framesShown") - f0
        if meter.ended:
            raise RuntimeError("Chromium's processes ended meanwhile: %s" % meter.ended)
    return cpu, by_kind, frames, sent, seconds


def changed_part():
    print("\n== CPU per changed frame: level 3, the pointer moved every %.0f ms from outside; windows of %.0f s"
          % (1e3 * MOVE_EVERY, args.changed_seconds))
    results = {"native": [], "browser": []}
    for i in range(args.changed_rounds):
        order = [("native", native_changed), ("browser", browser_changed)]
        if i % 2:
            order.reverse()
        for name, run in order:
            cpu, split, frames, sent, seconds = run()
            results[name].append(cpu / frames)
            print("    %-7s %.2f ms CPU a frame: %d frames shown for %d moves sent, %.1f s, %.0f frames/s, %.2f cores; "
                  "by process, ms a frame: %s" % (name, 1e3 * cpu / frames, frames, sent, seconds, frames / seconds,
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


@contextlib.contextmanager
def native_game(preload=(), prepare=None):
    """The native game in its Xvfb, its frames put on the window counted (the
    preloaded counter), with the libraries of preload preloaded too;
    yields (session, frames put so far)."""
    with Session(prepare=prepare) as s:
        counter = os.path.join(s.tmp, "puts")
        with open(counter, "wb") as f:
            f.write(bytes(8))
        command = ("env", "LD_PRELOAD=" + ":".join((COUNT_PUTS,) + tuple(preload)), "LASTCHERRY_PUTS=" + counter,
                   "./lastcherry")
        s.start = functools.partial(Session.start, s, command=command)
        with open(counter, "r+b") as f:
            shown = mmap.mmap(f.fileno(), 8)
        try:
            yield s, lambda: int.from_bytes(shown[:8], "little")
        finally:
            shown.close()


def wakeups(pid, tid):
    """How often a thread has been switched out so far: one that sleeps
    between its runs wakes as often."""
    with open("/proc/%d/task/%d/status" % (pid, tid)) as f:
        return sum(int(line.split()[1]) for line in f if "ctxt_switches" in line)


# The game's threads, in the order they start: its main thread; Allegro's
# background thread (allegro_init: X's events and ALSA's mixing every 10 ms,
# looking every millisecond whether they are due); Allegro's timer thread
# (install_timer: here the game's 1 ms counter, so every millisecond).
GAME_THREADS = ("main thread: the frames", "Allegro's background thread: X, ALSA", "Allegro's timer thread")


def native_window(s, puts, seconds):
    """Cores the game and Xvfb take over seconds, in all and by thread
    ({label: (cores, wakes a second)}), the game alive and putting no frame
    on its window meanwhile (the match and the menu send none that did not
    change)."""
    game = s.proc.pid
    tids = sorted(int(t) for t in os.listdir("/proc/%d/task" % game))
    w0 = {t: wakeups(game, t) for t in tids}
    p0, meter, t0 = puts(), proc_cpu.ThreadMeter(proc_cpu.pids(game, s.xvfb.pid)), time.monotonic()
    time.sleep(seconds)
    threads, took = meter.read(), time.monotonic() - t0
    if not s.alive():
        raise RuntimeError("the game ended")
    if puts() != p0:
        raise RuntimeError("the idle game put %d frames on its window" % (puts() - p0))
    split = {}
    for (pid, tid, _), (k, name, sec) in threads.items():
        if pid != game:
            label, rate = k, 0.0
        else:
            at = tids.index(tid) if tid in tids else len(tids)
            label = GAME_THREADS[at] if at < len(GAME_THREADS) else "another thread of the game"
            rate = (wakeups(game, tid) - w0.get(tid, 0)) / took if tid in w0 else 0.0
        cores, wakes = split.get(label, (0.0, 0.0))
        split[label] = (cores + sec / took, wakes + rate)
    return sum(c for c, _ in split.values()), split


def native_windows(s, puts):
    """args.windows windows: ([cores], {label: [(cores, wakes a second)]})."""
    totals, by_thread = [], {}
    for _ in range(args.windows):
        total, split = native_window(s, puts, args.idle)
        totals.append(total)
        for label, v in split.items():
            by_thread.setdefault(label, []).append(v)
    return totals, by_thread


def no_sound(folder):
    """Allegro's configuration beside the game: no sound driver."""
    with open(os.path.join(folder, "allegro.cfg"), "w") as f:
        f.write("[sound]\ndigi_card = 0\nmidi_card = 0\n")


SAME_SIZE = os.path.join(BUILD, "bench", "libsame_size_preload.so")
# The idle match natively, as shipped and as it would be without what each
# proposal removes (the sound driver's mixing; the full-window pictures'
# per-pixel mask test, bench/same_size_preload.c): (name, preloaded
# libraries, prepare the game's folder).
NATIVE_VARIANTS = (
    ("as shipped", (), None),
    ("no sound driver (allegro.cfg)", (), no_sound),
    ("full-window pictures copied (blit)", (SAME_SIZE,), None),
    ("both", (SAME_SIZE,), no_sound),
)


def native_idle():
    """{screen or variant: ([cores], {thread: [(cores, wakes)]})}: the menu
    as shipped, then the match in each variant."""
    out = {}
    for name, preload, prepare in NATIVE_VARIANTS:
        with native_game(preload, prepare) as (s, puts):
            menu_left(s)
            time.sleep(3.0)  # the last input's frames shown, its click sound over
            if name == "as shipped":
                out["menu"] = native_windows(s, puts)
            match_left(s)
            time.sleep(3.0)
            out[name] = native_windows(s, puts)
    return out


def browser_idle(session=WebSession):
    """Cores the browser's processes take, window by window, on the menu and
    then a match, each window with play_cost's guards: the page visible, the
    game asleep throughout, no frame shown, the sound asleep."""
    out = {}
    with session() as s:
        for screen, reach in (("menu", menu_left), ("match", match_left)):
            reach(s)
            time.sleep(3.0)  # its click sound over, and the browser's audio with it
            at_rest(s)
            out[screen] = []
            for _ in range(args.windows):
                cores, ended = cores_taken(s, args.idle)
                if ended:
                    print("    (ended in the window, not counted: %s)" % ", ".join(ended))
                out[screen].append(cores)
    return out


def idle_part():
    print("\n== idle: the menu and a match left alone, %d windows of %.0f s each" % (args.windows, args.idle))
    native, browser = native_idle(), browser_idle()
    for screen in ("menu", "match"):
        print("  %-5s native (game + Xvfb), cores: %s" % (screen, spread(native["as shipped" if screen == "match"
                                                                              else "menu"][0])))
        print("  %-5s browser (Chromium), cores:    %s" % (screen, spread(browser[screen])))
    print("  the native idle match, where its time goes (medians of the windows, cores, and wakes a second):")
    for name, _, _ in NATIVE_VARIANTS:
        totals, by_thread = native[name]
        print("    %-46s %s" % (name, spread(totals)))
        for label, values in sorted(by_thread.items(), key=lambda kv: -statistics.median(c for c, _ in kv[1])):
            print("      %-44s %.3f, wakes %4.0f a second" % (label, statistics.median(c for c, _ in values),
                                                             statistics.median(w for _, w in values)))
    row("idle menu, cores (browser: Chromium's group)", statistics.median(native["menu"][0]),
        statistics.median(browser["menu"]), "cores", IDLE_PAGE)
    row("idle match, cores (browser: Chromium's group)", statistics.median(native["as shipped"][0]),
        statistics.median(browser["match"]), "cores", IDLE_PAGE)
    row("idle match, native game and Xvfb, cores", statistics.median(native["as shipped"][0]), None, "cores",
        IDLE_NATIVE, judge="native")
    for name, _, _ in NATIVE_VARIANTS[1:]:
        row("  with " + name, statistics.median(native[name][0]), None, "cores")
    where_it_goes("the idle menu", WebSession, menu_left, asleep=True)
    where_it_goes("an idle match", WebSession, lambda s: (menu_left(s), match_left(s)), asleep=True)


def engines_part():
    """The same idle page in Firefox and WebKit (their whole process groups;
    WebKit's with its X server), with the same guards."""
    print("\n== idle page in the other engines, %d windows of %.0f s each" % (args.windows, args.idle))
    from firefox import FirefoxSession
    from webkit import WebKitSession
    for name, session in (("Firefox", FirefoxSession), ("WebKit", WebKitSession)):
        cores = browser_idle(session)
        for screen in ("menu", "match"):
            print("  %-5s %-8s cores: %s" % (screen, name, spread(cores[screen])))
            row("idle %s, %s's group, cores" % (screen, name), None, statistics.median(cores[screen]), "cores")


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


DOUBLE_TAP_MS = 300  # the game's wait after a finger's release for its second tap


def tap_once(s, slot):
    """From rest, taps the fruit in slot: ms from the tap's release (the
    event's time stamp: when the browser got it, not when the page's
    throttled thread got to it) to its result on the canvas (the fruit
    selected, or put back)."""
    x, y = LEVEL_3[slot]
    at_rest(s)
    frames = Frames(s, (x - 14, y - 12, 28, 24))
    s.page.tap(*s.at(x, y), hold=0.05)
    time.sleep(1.5)
    return frames.answer("pointerup")


def wake_part():
    """A key from rest to the changed picture, on the desktop: Down on the
    menu (the focus shows, then moves), then 2, 1, 2 in a match (the top
    fruit chosen)."""
    print("\n== a key from rest to the changed picture (Chromium, desktop)")
    answers = {}
    with WebSession() as s:
        for screen, reach, keys in (("menu", menu_left, ("Down",) * args.windows),
                                    ("match", match_left, ("2", "1", "2", "1", "2")[:args.windows])):
            reach(s)
            answers[screen] = []
            for key in keys:
                at_rest(s)
                frames = Frames(s)
                s.key(key, after=0.4)
                answers[screen].append(frames.answer("keydown"))
    for screen in ("menu", "match"):
        print("  %-5s ms: %s" % (screen, spread(answers[screen], "%.0f")))
    row("a key from rest to the changed picture, ms", None, statistics.median(answers["menu"] + answers["match"]),
        "ms", KEY_MS)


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
    print("  from rest, a tap's release to its result on the canvas, ms: " + spread(taps, "%.0f"))
    print("    of which the game's wait for a double tap:                %d" % DOUBLE_TAP_MS)
    row("phone: tap from rest to its result, beyond the %d ms wait, ms" % DOUBLE_TAP_MS, None,
        statistics.median(taps) - DOUBLE_TAP_MS, "ms", TAP_MS)

    phone = {}
    with PhoneSession() as s:
        for screen, reach in (("menu", to_menu), ("match", lambda s: s.click(*PLAY, after=0.5))):
            reach(s)
            s.page.send("Emulation.setCPUThrottlingRate", rate=PHONE_RATE)
            time.sleep(3.0)
            at_rest(s)
            phone[screen] = []
            for _ in range(args.windows):
                with asleep_throughout(s):
                    phone[screen].append(phone_share(s))
            s.page.send("Emulation.setCPUThrottlingRate", rate=1)
    for screen in ("menu", "match"):
        print("  idle %-5s in a phone's cores: %s" % (screen, ", ".join(
            "%.3f (main thread %.3f, the rest %.3f x %d)" % w for w in phone[screen])))
        row("phone: idle %s, phone cores" % screen, None, statistics.median(w[0] for w in phone[screen]), "cores",
            IDLE_PHONE)
    where_it_goes("the idle menu, throttled", PhoneSession, to_menu, rate=PHONE_RATE, asleep=True)
    where_it_goes("an idle match, throttled", PhoneSession, lambda s: (to_menu(s), s.click(*PLAY, after=0.5)),
                  rate=PHONE_RATE, asleep=True)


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
    throttled = {pid for (pid, tid, _), (k, name, sec) in threads.items() if name.startswith("CPUThrottling")}
    rest = sum(sec for (pid, tid, _), (k, name, sec) in threads.items()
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
    parts = {"frame": frame_part, "changed": changed_part, "idle": idle_part, "engines": engines_part,
             "wake": wake_part, "load": load_part, "phone": phone_part}
    for name in args.parts.split(","):
        parts[name]()
    table(load_start)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
