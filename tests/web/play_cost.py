"""A page left alone: what it costs, how fast it answers, and that the
game's own times hold from there.

While the game says it waits on the player alone (the menu, a match with
nothing to decide and nobody else to move), the page's platform lets it
sleep until the next input: no turn, no frame, no timer. What the sleep
must not cost: an answer slower than an active page gives (a key on the
desktop under 50 ms to the changed picture, a click or tap under 100 ms
beyond the wait for its second press), nor any of the game's times (the
mouse's 120 ms and a finger's 300 ms for a double press, the computer's
one-second panel, the intro's 100 ms frames).

The cost is the CPU time of the browser's whole process group (Chromium's
renderer, GPU process and browser; Firefox's content and parent processes;
WebKit's web, network and browser processes with their driver, and the X
server WebKit draws on), read from /proc over several seconds (bench/
proc_cpu.py: each live process's own time): time the machine's other work
takes is not counted. Over the same seconds the page must stay visible and
the game asleep throughout, showing no frame: a hidden page, or a game
stalled awake, would cost little too. After them an input must wake it."""
import contextlib
import os
import statistics
import sys
import time
import unittest

import session  # noqa: F401 (first: it puts tests/e2e on the path)

from players import Player, driver  # noqa: E402
from screens import PLAY  # noqa: E402
from test_match import NOWHERE, Match, fruit_shown, zone_centres  # noqa: E402
from test_menu import to_menu  # noqa: E402

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "bench"))
import proc_cpu  # noqa: E402

SECONDS = 6.0
RULES = (337, 470)
# Each engine's bound sits between what the page asleep takes and what it
# took awake, showing no frame (0.14 to 0.22 in Chromium, 0.21 to 0.32 in
# Firefox, 0.13 to 0.24 in WebKit with its X server), measured on the
# 2-core development machine shared with other work. Asleep, Chromium's
# group takes 0.02 to 0.03, most of it its browser's polling of gamepads,
# which runs for any page that listens for one.
BOUND = {"chromium": 0.07, "firefox": 0.12, "webkit": 0.07}


def browser_processes(s):
    """Who the session's browser is: each driver starts it in a process
    group of its own (WebKit's is its driver's), and WebKit draws on an X
    server of its own."""
    b = s.browser
    group = b.proc.pid if hasattr(b, "proc") else b.driver.pid
    display = b.xvfb.pid if getattr(b, "xvfb", None) else None
    return proc_cpu.group(group, display)


def at_rest(s, timeout=5.0):
    """Waits until the game sleeps: the last input's frames shown, its click
    sound over, nothing to decide."""
    s.page.wait_for("Module.alAsleep === true", timeout)


# Over the measured seconds: whether the page was ever hidden, how many
# turns the game took and frames it showed, whether it slept throughout (the
# sleep that began before them still on at their end) and whether its sound
# is running at the end (it sleeps after two silent seconds).
WATCH = """(function () {
  window.costHidden = document.hidden;
  document.addEventListener('visibilitychange', function () { if (document.hidden) window.costHidden = true; });
  Module.turnWork = [];
  window.costFrames = Module.framesShown;
  window.costSleep = Module.alAsleep ? Module.alSleeps : -1;
})()"""
WATCHED = ("[window.costHidden || document.hidden, Module.turnWork.length, Module.framesShown - window.costFrames,"
           " Module.alAsleep && Module.alSleeps === window.costSleep,"
           " !!Module.audioCtx && Module.audioCtx.state === 'running']")


@contextlib.contextmanager
def asleep_throughout(s):
    """Whatever the block measures, the page stays visible and the game
    asleep throughout, showing nothing, its sound asleep (the page is asked
    before the block and after it, never during)."""
    s.page.eval(WATCH)
    yield
    hidden, turns, shown, slept, sounding = s.page.eval(WATCHED)
    assert not hidden, "the page was hidden"
    assert not sounding, "the sound did not sleep"
    assert slept and turns == 0 and shown == 0, \
        "the game did not sleep throughout: %d turns, %d frames shown" % (turns, shown)


def cores_taken(s, seconds=SECONDS):
    """The share of one core the browser took over the next seconds, the
    page visible and the game asleep throughout, showing nothing:
    (cores, processes that ended meanwhile, not counted)."""
    with asleep_throughout(s):
        meter, t0 = proc_cpu.Meter(browser_processes(s)), time.monotonic()
        time.sleep(seconds)
        cores = meter.read()[0] / (time.monotonic() - t0)
    return cores, meter.ended


def idle_menu(s):
    to_menu(s)
    s.move(700, 300)


def idle_match(s):
    to_menu(s)
    s.click(*PLAY, after=0.5)
    s.move(*NOWHERE)


class Idle(unittest.TestCase):
    CASES = (("menu", idle_menu), ("match", idle_match))

    def test_a_page_left_alone_takes_little_cpu(self):
        for name, reach in self.CASES:
            with self.subTest(screen=name), Player() as s:
                reach(s)
                time.sleep(3.0)  # its click sound over, and the browser's audio with it
                at_rest(s)
                cores, ended = cores_taken(s)
                print("idle %s: %.3f of a core in %.0f s, asleep throughout%s"
                      % (name, cores, SECONDS, "; ended meanwhile, not counted: %s" % ended if ended else ""))
                self.assertLess(cores, BOUND[driver()])
                self.assertTrue(s.alive())

    def test_the_sound_sleeps_while_silent_and_a_click_is_still_heard(self):
        with Player() as s:
            idle_menu(s)
            time.sleep(3.0)
            self.assertEqual(s.page.eval("Module.audioCtx.state"), "suspended")
            s.page.eval("Module.pcmCapture = []")
            s.click(*RULES, after=0.5)
            self.assertEqual(s.page.eval("Module.audioCtx.state"), "running")
            self.assertTrue(heard(s), "the click was not heard")

    def test_a_voice_wakes_the_sleeping_sound_with_no_click_or_key(self):
        """The click on Rules comes while the page holds the game (as its
        start card does): the page's input wakes no sound for a game that
        is not running, and the click reaches the game once it is let go.
        Only the voice the game then starts can wake the sound."""
        with Player() as s:
            idle_menu(s)
            time.sleep(3.0)
            self.assertEqual(s.page.eval("Module.audioCtx.state"), "suspended")
            s.page.eval("(Module.pcmCapture = [], Module.holdTurns = new Promise(function (go) { window.letGameGo = go; }),"
                        " true)")
            s.click(*RULES, after=0.5)
            self.assertEqual(s.page.eval("Module.audioCtx.state"), "suspended")
            s.page.eval("(Module.holdTurns = null, window.letGameGo(), true)")
            time.sleep(0.5)
            self.assertEqual(s.page.eval("Module.audioCtx.state"), "running")
            self.assertTrue(heard(s), "the click was not heard")


# From now on: each frame put on the canvas, its time and a checksum of the
# canvas in box (game pixels: left, top, width, height); and each key press
# and pointer press or release, its time as the browser stamped the event
# (when it got it; as the page got it where the stamp is of another clock).
FRAMES_LOG = """(function (box) {
  var ctx = Module.ctx2d;
  function sum() {
    var d = ctx.getImageData(box[0], box[1], box[2], box[3]).data, h = 0;
    for (var i = 0; i < d.length; i++) h = (h * 31 + d[i]) | 0;
    return h;
  }
  window.restLog = { before: sum(), frames: [], inputs: [] };
  Module.onFrameShown = function () { restLog.frames.push([performance.now(), sum()]); };
  if (!window.restListening) {
    window.restListening = true;
    ['keydown', 'pointerdown', 'pointerup'].forEach(function (t) {
      addEventListener(t, function (e) {
        var now = performance.now();
        var at = e.timeStamp > 0 && e.timeStamp <= now && now - e.timeStamp < 1000 ? e.timeStamp : now;
        if (window.restLog) restLog.inputs.push([t, at]);
      }, true);
    });
  }
  return true;
})(%s)"""


class Frames:
    """The frames the page shows from now on, and the input it gets."""

    def __init__(self, s, box=(0, 0, 800, 600)):
        self.s = s
        s.page.eval(FRAMES_LOG % list(box))

    def read(self):
        """(the box's checksum before, [(ms, checksum)] of the frames shown,
        [(kind, ms)] of the input)."""
        return self.s.page.eval("[restLog.before, restLog.frames, restLog.inputs]")

    def answer(self, kind):
        """ms from the last input of kind to the first frame after it that
        shows the box as it is now, which must differ from before."""
        before, frames, inputs = self.read()
        at = [t for k, t in inputs if k == kind][-1]
        if not frames or frames[-1][1] == before:
            raise AssertionError("the box shows no change after the %s" % kind)
        return next(t for t, h in frames if t >= at and h == frames[-1][1]) - at

    def away(self):
        """ms from the box's first change to the first frame that shows it
        as it was before again (None while it has not come back)."""
        before, frames, _ = self.read()
        changed = next((t for t, h in frames if h != before), None)
        back = next((t for t, h in frames if changed is not None and t > changed and h == before), None)
        return None if back is None else back - changed


def cell(slot, level=1):
    """A fruit's cell on the canvas (left, top, width, height)."""
    x, y = zone_centres(level)[slot]
    return x - 30, y - 25, 60, 50


PANEL = (250, 220, 300, 80)  # where the computer's move shows, above the tree
KEY_ANSWER_MS = 50    # a key to the changed picture, as an active page answers
PRESS_ANSWER_MS = 100  # a click or tap to its result, beyond the wait for a second press
MOUSE_WINDOW_MS, FINGER_WINDOW_MS = 120, 300


def keyed_match(s):
    """A match whose keys' focus a first digit has shown."""
    idle_match(s)
    s.key("1", after=0.3)


class Wake(unittest.TestCase):
    """From rest, input wakes the page at once: the picture answers as fast
    as an active page's. Each figure is the median of a few presses, each
    from rest: a loaded machine delays a page's answer now and then, asleep
    or not."""

    def test_a_key_wakes_the_menu_and_the_match(self):
        """Down shows the focus on the menu, then Up and Down move it; in a
        match 2 and 1 in turn choose the top fruit."""
        for screen, reach, keys in (("menu", idle_menu, ("Down", "Down", "Up", "Down", "Up")),
                                    ("match", keyed_match, ("2", "1", "2", "1", "2"))):
            with self.subTest(screen=screen), Player() as s:
                reach(s)
                answers = []
                for key in keys:
                    at_rest(s)
                    frames = Frames(s)
                    s.key(key, after=0.3)
                    answers.append(frames.answer("keydown"))
                print("%s: a key from rest to the changed picture, ms: %s" % (screen, ["%.0f" % a for a in answers]))
                self.assertLess(statistics.median(answers), KEY_ANSWER_MS)

    def test_a_press_wakes_a_match_and_its_wait_for_a_second_press_holds(self):
        """A click (a tap, for a finger) on a fruit from rest, three times:
        the fruit shows selected, put back, selected, each once the wait for
        a second press has passed, never sooner, and soon after."""
        touch = driver() != "webkit"  # its WebDriver's touch is a mouse's (see SKIPS)
        for finger in ((False, True) if touch else (False,)):
            with self.subTest(finger=finger), Player(touch=finger) as s:
                idle_match(s)
                x, y = zone_centres(1)[9]
                if not finger:
                    s.move(x, y)  # the arrow and the fruit's pointed-at look first
                window = FINGER_WINDOW_MS if finger else MOUSE_WINDOW_MS
                answers = []
                for _ in range(3):
                    at_rest(s)
                    frames = Frames(s, cell(9))
                    s.down_up(x, y, 0.05)
                    time.sleep(0.6)
                    answers.append(frames.answer("pointerup"))
                print("%s from rest: its release to its result, ms: %s (the wait %d)"
                      % ("a tap" if finger else "a click", ["%.0f" % a for a in answers], window))
                self.assertEqual(fruit_shown(s.shot(), 1, 9), "selected")
                self.assertGreaterEqual(min(answers), window, "decided before the wait for a second press was over")
                self.assertLess(statistics.median(answers) - window, PRESS_ANSWER_MS)


class Timings(unittest.TestCase):
    """The game's own times, from rest."""

    def test_a_double_press_takes_and_the_computers_panel_keeps_its_second(self):
        """A fruit chosen, then at rest a double click (a finger's double
        tap) on the tree takes it: the computer's panel shows a second, then
        its take; two presses further apart than the wait are two single
        presses."""
        touch = driver() != "webkit"
        for finger in ((False, True) if touch else (False,)):
            with self.subTest(finger=finger), Player(touch=finger) as s:
                idle_match(s)
                m = Match(self, s, 1)
                centres = zone_centres(1)
                window = (FINGER_WINDOW_MS if finger else MOUSE_WINDOW_MS) / 1000
                # Further apart than the wait: two fruit chosen one by one.
                at_rest(s)
                s.down_up(*centres[9], 0.05)
                time.sleep(window + 0.08)
                s.down_up(*centres[8], 0.05)
                time.sleep(window + 0.3)
                shot = s.shot()
                self.assertEqual((fruit_shown(shot, 1, 9), fruit_shown(shot, 1, 8)), ("selected", "selected"),
                                 "two presses further apart than the wait were not two single presses")
                at_rest(s)
                frames = Frames(s, PANEL)
                s.double_click(*NOWHERE)
                time.sleep(1.8)
                m.on_tree -= {8, 9}
                panel_ms = frames.away()
                print("the computer's panel after a double %s from rest: shown %s ms"
                      % ("tap" if finger else "click", panel_ms))
                self.assertIsNotNone(panel_ms, "the double press took nothing, or the panel did not go")
                # Never shorter; longer only by what a loaded machine delays a
                # page's timer (a panel kept until the next input would stay).
                self.assertGreaterEqual(panel_ms, 1000 - 17)
                self.assertLess(panel_ms, 1000 + 300)
                m.computer_moves()

    def test_the_intro_from_the_start_card_keeps_its_pace(self):
        """The card holds the game a while (the page at rest before the
        game), then the intro shows a frame every 100 ms."""
        with Player() as s:
            s.load()
            s.wait_held_by_card()
            time.sleep(2.0)
            s.begin()
            frames = Frames(s)
            time.sleep(2.0)
            shown = [t for t, _ in frames.read()[1]]
            gaps = sorted(b - a for a, b in zip(shown, shown[1:]))
            print("the intro's frames from the card: %d in 2 s, gaps %.0f to %.0f ms, median %.0f"
                  % (len(shown), gaps[0], gaps[-1], gaps[len(gaps) // 2]))
            # The pace is the median gap: a loaded machine stretches a gap
            # now and then; an intro paused or hurried moves the median.
            self.assertGreaterEqual(len(shown), 8, "the intro stalled")
            self.assertTrue(95 <= gaps[len(gaps) // 2] <= 130, gaps)


def heard(s):
    """Whether any block mixed since Module.pcmCapture was emptied is loud."""
    return s.page.eval("Module.pcmCapture.filter(function (b) { return b.some(function (v) { return v; }); }).length") > 0


if __name__ == "__main__":
    unittest.main()
