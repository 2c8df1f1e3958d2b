"""The page for players who do not use a mouse or do not see the picture: a
screen reader hears the game's sentences through the browser's
accessibility tree (the live region beside the canvas, the canvas's and the
buttons' names), each screen's as that screen appears; a gamepad starts the
game from the start card (test_pad plays a level with it), and the sound
goes quiet while the tab is hidden."""
import time
import unittest

import session  # noqa: F401  first: it puts tests/e2e on the path

import look  # noqa: E402
from players import Player  # noqa: E402
from test_keys import KeyMatch  # noqa: E402

BELOW_BIRDS = (0, 200, 800, 600)   # the intro, clear of the flock


class Gamepad(unittest.TestCase):
    def test_a_pad_button_on_the_start_card_starts_the_game_and_the_sound_follows(self):
        """The pad's press and release on the card start the intro (which
        the same press does not end); no pad, no polling. The browser may
        not count the pad as a gesture for the sound: then the next click
        starts it."""
        with Player() as s:
            s.attach_pad()
            s.load()
            s.wait_held_by_card()
            s.page.eval("Module.pcmCapture = []")
            asked = s.page.eval("padAsked")
            time.sleep(1.0)
            self.assertEqual(s.page.eval("padAsked"), asked, "the card looks for a pad no browser has shown")
            s.pad("A", hold=0.15, after=0.3)
            s.page.wait_for("Module.framesShown > 1", 20)
            self.assertIsNone(s.card())
            time.sleep(1.0)
            self.assertTrue(look.matches(s.shot(), look.picture("i.gif").convert("RGB"), BELOW_BIRDS),
                            "the intro was skipped")
            print("the sound after the pad's press: %s" % s.page.eval("Module.audioCtx.state"))
            s.click(400, 300)  # a click on the intro, which does not end it
            s.page.wait_for("Module.audioCtx.state === 'running'", 10)
            time.sleep(1.0)
            (left, right), _ = s.heard()
            self.assertGreater(abs(left).max(initial=0), 0.01, "no sound")


class ScreenReader(unittest.TestCase):
    def test_the_game_told_through_the_accessibility_tree(self):
        """The canvas is an application named for the game, the page's
        buttons have names, and the live region says the screen, the focus,
        the level, each choice and take, and the win; each screen's
        sentence as that screen appears (the intro's once the start card
        is left, not behind it)."""
        with Player() as s:
            s.load()
            s.wait_held_by_card()
            self.assertEqual(s.told(), [], "said behind the start card")
            s.begin()
            self.assertEqual(s.accessible("canvas"), ("application", "Last Cherry"))

            def names(*labels):
                for label in labels:
                    role, name = s.accessible_button(label)
                    self.assertEqual(role, "button", label)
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

            listen("Last Cherry. Press any key to begin.")
            names("Any key")
            s.key("space", after=0.4)
            listen("Main menu. Levels 2 and 3 are locked.")
            names("Esc", "Sound")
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
            names("R")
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
            s.key("Tab")  # the rules over the match: their words, as on the rules screen
            listen("Rules. You and the computer take turns picking cherries from the tree")


def growing(s, seconds=0.5):
    """How much sound the game mixes over the next seconds, in seconds."""
    before = s.mixed_seconds()
    time.sleep(seconds)
    return s.mixed_seconds() - before


class HiddenSound(unittest.TestCase):
    def test_quiet_within_two_seconds_of_hiding_and_back_when_shown(self):
        """What the game's sound puts out (the capture the output is fed
        from): it stops within two seconds of the tab hidden, stays stopped,
        and plays on within two seconds of the tab shown, the intro's music
        heard again."""
        with Player() as s:
            s.listen()
            s.start()
            self.assertGreater(growing(s), 0.25, "the intro's music is not playing")
            other = s.hide_page()
            hidden = time.time()
            while growing(s, 0.3) > 0:
                self.assertLess(time.time() - hidden, 2.0, "still playing")
            self.assertEqual(growing(s, 1.0), 0, "playing again while hidden")
            s.show_page(other)
            shown, before = time.time(), s.mixed_seconds()
            while growing(s, 0.1) == 0:
                self.assertLess(time.time() - shown, 2.0, "the sound did not come back")
            time.sleep(0.5)
            (left, _), rate = s.heard()
            self.assertGreater(abs(left[int(before * rate):]).max(initial=0), 0.01, "back, but silent")


if __name__ == "__main__":
    unittest.main()
