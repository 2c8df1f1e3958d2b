"""What a page left waiting costs: the CPU that all of the browser's
processes take while the menu, or a match, sits with nobody touching it. On
a phone the battery pays for it. The game still draws every frame into its
back buffer and copies it to the screen (its loops do so on the desktop
too); the page must not convert and upload a picture that did not change.

The measure is the CPU time of the browser's whole process group (Chromium's
renderer, GPU process and browser; Firefox's content and parent processes;
WebKit's web, network and browser processes with their driver, and the X
server WebKit draws on), read from /proc over several seconds: time the
machine's other work takes is not counted, so a shared, loaded machine
makes the figure smaller if anything, never larger. Over the same seconds
the page must stay visible, the game must take its turns and show no frame:
a hidden or throttled page, or a stalled game, would cost little and show
nothing."""
import os
import time
import unittest

import session  # noqa: F401 (first: it puts tests/e2e on the path)

from players import Player, driver  # noqa: E402
from screens import PLAY  # noqa: E402
from test_match import NOWHERE  # noqa: E402
from test_menu import to_menu  # noqa: E402

SECONDS = 6.0
RULES = (337, 470)
# Each engine's bound sits between what the idle page takes, showing no
# frame, and what it took converting and putting every frame on the canvas,
# measured on the 2-core development machine, shared with other work: the
# idle figure grows with the machine's load (Chromium's menu 0.15 on a quiet
# day, 0.17 to 0.22 under a load of 6 to 8). Chromium 0.14 to 0.22 against
# 0.45 to 0.47, Firefox 0.21 to 0.32 against 0.49 to 0.64, WebKit 0.13 to
# 0.24 against 0.39 to 0.52 (its X server included; it then shows 8 frames
# a second, not 60). Frames shown unchanged, and sound left running, are
# caught directly, below.
BOUND = {"chromium": 0.30, "firefox": 0.40, "webkit": 0.30}
# The menu runs once an animation frame (60 a second), a match every 10 ms;
# a hidden page's timers run once a second.
TURNS_PER_SECOND = 20


def process_cpu_seconds(wanted):
    """User and system CPU of the processes wanted(pid, pgid) picks, those
    they reaped included, in seconds."""
    tick = os.sysconf("SC_CLK_TCK")
    total = 0.0
    for pid in os.listdir("/proc"):
        if not pid.isdigit():
            continue
        try:
            with open("/proc/%s/stat" % pid) as f:
                fields = f.read().rsplit(")", 1)[1].split()
        except OSError:
            continue
        if wanted(int(pid), int(fields[2])):
            total += sum(int(v) for v in fields[11:15]) / tick
    return total


def browser_processes(s):
    """Who the session's browser is: each driver starts it in a process
    group of its own (WebKit's is its driver's), and WebKit draws on an X
    server of its own."""
    b = s.browser
    group = b.proc.pid if hasattr(b, "proc") else b.driver.pid
    display = b.xvfb.pid if getattr(b, "xvfb", None) else None
    return lambda pid, pgid: pgid == group or pid == display


# Over the measured seconds: whether the page was ever hidden, how many
# turns the game took and frames it showed, and whether its sound is
# running at the end (it sleeps after two silent seconds).
WATCH = """(function () {
  window.costHidden = document.hidden;
  document.addEventListener('visibilitychange', function () { if (document.hidden) window.costHidden = true; });
  Module.turnWork = [];
  window.costFrames = Module.framesShown;
})()"""
WATCHED = ("[window.costHidden || document.hidden, Module.turnWork.length, Module.framesShown - window.costFrames,"
           " !!Module.audioCtx && Module.audioCtx.state === 'running']")


def cores_taken(s, seconds=SECONDS):
    """The share of one core the browser took over the next seconds, the
    page visible and the game taking its turns: (cores, turns, frames shown)."""
    wanted = browser_processes(s)
    s.page.eval(WATCH)
    c0, t0 = process_cpu_seconds(wanted), time.monotonic()
    time.sleep(seconds)
    cores = (process_cpu_seconds(wanted) - c0) / (time.monotonic() - t0)
    hidden, turns, shown, sounding = s.page.eval(WATCHED)
    assert not hidden, "the page was hidden"
    assert not sounding, "the sound did not sleep"
    return cores, turns, shown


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
                time.sleep(3.0)  # the last input's frames shown, its click sound over
                cores, turns, shown = cores_taken(s)
                print("idle %s: %.3f of a core, %d turns, %d frames shown in %.0f s"
                      % (name, cores, turns, shown, SECONDS))
                self.assertGreaterEqual(turns, TURNS_PER_SECOND * SECONDS, "the game hardly ran")
                self.assertEqual(shown, 0)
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


def heard(s):
    """Whether any block mixed since Module.pcmCapture was emptied is loud."""
    return s.page.eval("Module.pcmCapture.filter(function (b) { return b.some(function (v) { return v; }); }).length") > 0


if __name__ == "__main__":
    unittest.main()
