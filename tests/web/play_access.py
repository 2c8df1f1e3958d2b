"""The page for players who do not use a mouse or do not see the picture: a
screen reader hears the game's sentences through the browser's
accessibility tree (the live region beside the canvas, the canvas's and the
buttons' names), a gamepad plays a level through the Gamepad API, and the
sound goes quiet while the tab is hidden."""
import time
import unittest

import session  # noqa: F401  first: it puts tests/e2e on the path

import look  # noqa: E402
from players import Player  # noqa: E402
from test_keys import HINT_AT, KeyMatch  # noqa: E402
from test_match import Match, TOTALS  # noqa: E402
from test_menu import to_menu  # noqa: E402

# A standard-mapping pad the test holds the buttons of, put in place of the
# browser's before the page's own scripts run.
FAKE_PAD = """(function () {
  var pad = {id: 'Test pad (STANDARD GAMEPAD)', index: 0, connected: true, mapping: 'standard',
             timestamp: 0, axes: [0, 0, 0, 0], buttons: []};
  for (var i = 0; i < 17; i++) pad.buttons.push({pressed: false, touched: false, value: 0});
  window.testPad = pad;
  navigator.getGamepads = function () { return [pad, null, null, null]; };
})();"""
A, B, START, UP, DOWN, LEFT, RIGHT = 0, 1, 9, 12, 13, 14, 15


def press_pad(s, button, hold=0.12, after=0.15):
    """Holds a button of the test's pad for a few frames."""
    s.page.eval("testPad.buttons[%d].pressed = true, testPad.buttons[%d].value = 1" % (button, button))
    time.sleep(hold)
    s.page.eval("testPad.buttons[%d].pressed = false, testPad.buttons[%d].value = 0" % (button, button))
    time.sleep(after)


class PadMatch(Match):
    """A match played with the pad: Up once a fruit, then A."""

    def take(self, k):
        picks = sorted(self.on_tree)[-k:] if k else []
        for _ in range(k):
            press_pad(self.s, UP)
        press_pad(self.s, A)
        self.on_tree -= set(picks)


class Gamepad(unittest.TestCase):
    def test_level_one_won_by_the_gamepad(self):
        with Player() as s:
            s.first_script(FAKE_PAD)
            s.start()
            time.sleep(0.5)
            s.key("space", after=0.6)  # the intro ends on a key (a pad has none for it)
            press_pad(s, DOWN)  # shows the focus on Play
            press_pad(s, A, after=0.8)
            m = PadMatch(self, s, 1)
            self.assertEqual(m.numbers(), (1, 10, 0))
            self.assertTrue(look.shows(s.shot(), look.picture("hint-pad.gif"), *HINT_AT))
            m.win()
            time.sleep(0.6)
            self.assertTrue(look.shows(s.shot(), look.picture("win.gif"), 200, 220))
            self.assertEqual(s.progress(), "2")
            time.sleep(2.0)
            m = PadMatch(self, s, 2)
            self.assertEqual(m.numbers(), (2, 15, 0))
            m.take(3)
            m.computer_moves()
            press_pad(s, START, after=0.4)  # the level afresh
            self.assertEqual(m.numbers(), (2, TOTALS[2], 0))
            press_pad(s, B, after=0.5)  # back to the menu
            self.assertIsNotNone(look.locked_levels(s.shot()))


class ScreenReader(unittest.TestCase):
    def test_the_game_told_through_the_accessibility_tree(self):
        """The canvas is an application named for the game, the page's
        buttons have names, and the live region says the screen, the focus,
        the level, each choice and take, and the win."""
        with Player() as s:
            to_menu(s)
            self.assertEqual(s.accessible("canvas"), ("application", "Last Cherry"))
            for label in ("Any key", "Esc", "R", "S", "Sound"):
                role, name = s.accessible_button(label)
                self.assertEqual(role, "button")
                self.assertGreater(len(name), len(label), "%s says what it does" % label)
            heard, shown = [], []

            def listen(expected, timeout=5):
                """Waits for a sentence among the region's new lines (each
                line one frame's sentences; the region keeps its last four)."""
                end = time.time() + timeout
                while True:
                    lines = s.told()
                    kept = next(n for n in range(min(len(shown), len(lines)), -1, -1)
                                if shown[len(shown) - n:] == lines[:n])
                    heard.extend(lines[kept:])
                    shown[:] = lines
                    if any(expected in line for line in heard):
                        del heard[:next(i for i, line in enumerate(heard) if expected in line) + 1]
                        return
                    if time.time() > end:
                        self.fail("never told %r; told %r" % (expected, heard))
                    time.sleep(0.1)

            listen("Main menu. Levels 2 and 3 are locked.")
            s.key("Right")
            listen("Play")
            s.key("Down")
            listen("Rules")
            s.key("Right")
            listen("Level 2, locked")
            s.key("Up")
            s.key("Left")
            s.key("space")
            listen("Level 1. 10 cherries on the tree. Take 1 to 2. The cherry tree")
            m = KeyMatch(self, s, 1)
            s.key("1")
            listen("1 selected.")
            s.key("space")
            listen("You took 1. 9 cherries left.")
            m.on_tree.discard(9)
            took = m.computer_moves()
            listen("The computer took %d. %d cherries left. Take 1 to 2." % (took, len(m.on_tree)))
            m.win()
            listen("It was the last cherry: level 1 won!", timeout=8)
            listen("Level 2. 15 cherries on the tree. Take 1 to 3.")


class HiddenSound(unittest.TestCase):
    def test_quiet_within_two_seconds_of_hiding_and_back_when_shown(self):
        with Player() as s:
            s.start()
            s.page.wait_for("Module.audioCtx && Module.audioCtx.state === 'running'", 10)  # the intro's music
            other = s.hide_page()
            hidden = time.time()
            s.page.wait_for("Module.audioCtx.state !== 'running'", 5)
            self.assertLess(time.time() - hidden, 2.0, "still playing")
            s.show_page(other)
            shown = time.time()
            s.page.wait_for("Module.audioCtx.state === 'running'", 5)
            self.assertLess(time.time() - shown, 2.0, "the sound did not come back")


if __name__ == "__main__":
    unittest.main()
