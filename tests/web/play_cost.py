"""What a page left waiting costs: the CPU that all of Chromium's processes
take while the menu, or a match, sits with nobody touching it. On a phone
the battery pays for it. The game still draws every frame into its back
buffer and copies it to the screen (its loops do so on the desktop too);
the page must not convert and upload a picture that did not change.

The measure is the CPU time of the browser's whole process group (the
renderer, the GPU process, the browser itself), read from /proc over
several seconds: time the machine's other work takes is not counted, so a
shared, loaded machine makes the figure smaller if anything, never larger."""
import os
import time
import unittest

from session import WebSession  # first: it puts tests/e2e on the path

from players import Player  # noqa: E402
from screens import PLAY  # noqa: E402
from test_match import NOWHERE  # noqa: E402
from test_menu import to_menu  # noqa: E402

SECONDS = 6.0
RULES = (337, 470)
# A fifth of a core: the page converting and uploading every frame took 0.22
# to 0.29 here, and with only the game's own drawing left it takes about half
# that. The bound sits between the two, with room for a slow machine's
# compositor.
BOUND = 0.20


def group_cpu_seconds(pgid):
    """User and system CPU of every process in the group, those they reaped
    included, in seconds."""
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
        if int(fields[2]) == pgid:
            total += sum(int(v) for v in fields[11:15]) / tick
    return total


def cores_taken(s, seconds=SECONDS):
    """The share of one core the browser took over the next seconds."""
    pgid = s.browser.proc.pid  # Browser starts it in a session, a group, of its own
    c0, t0 = group_cpu_seconds(pgid), time.monotonic()
    time.sleep(seconds)
    return (group_cpu_seconds(pgid) - c0) / (time.monotonic() - t0)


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
            with self.subTest(screen=name), WebSession() as s:
                reach(s)
                time.sleep(3.0)  # the last input's frames shown, its click sound over
                frames = s.page.eval("Module.framesShown")
                cores = cores_taken(s)
                shown = s.page.eval("Module.framesShown") - frames
                print("idle %s: %.3f of a core, %d frames shown in %.0f s" % (name, cores, shown, SECONDS))
                self.assertLess(cores, BOUND)
                self.assertTrue(s.alive())

    def test_the_sound_sleeps_while_silent_and_a_click_is_still_heard(self):
        with Player() as s:
            idle_menu(s)
            time.sleep(3.0)
            self.assertEqual(s.page.eval("Module.audioCtx.state"), "suspended")
            s.page.eval("Module.pcmCapture = []")
            s.click(*RULES, after=0.5)
            self.assertEqual(s.page.eval("Module.audioCtx.state"), "running")
            loud = "Module.pcmCapture.filter(function (b) { return b.some(function (v) { return v; }); }).length"
            self.assertGreater(s.page.eval(loud), 0, "the click was not heard")


if __name__ == "__main__":
    unittest.main()
