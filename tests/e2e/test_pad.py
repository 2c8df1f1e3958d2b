"""The game played with a gamepad alone, as a player with only a pad in
hand: any button ends the intro, the D-pad shows and moves the focus, A
presses, Up and Down choose one more or one fewer (the left stick too), A
takes, Start plays the level afresh, B goes back."""
import time
import unittest

import look
from players import Player
from test_keys import PLAY, focused
from test_match import TOTALS, Match


class PadMatch(Match):
    """A match played with the pad: Up once a fruit, then A; the first take
    of a match with the left stick."""

    def take(self, k):
        picks = sorted(self.on_tree)[-k:] if k else []
        up = "StickUp" if len(self.on_tree) == TOTALS[self.level] else "Up"
        for _ in range(k):
            self.s.pad(up)
        self.s.pad("A")
        self.on_tree -= set(picks)


class Gamepad(unittest.TestCase):
    def test_from_the_intro_to_level_two_with_the_pad_alone(self):
        with Player() as s:
            s.attach_pad()
            s.start()
            time.sleep(1.0)
            self.assertIsNone(look.locked_levels(s.shot()), "the intro still plays")
            s.pad("X", after=0.6)  # a button that means nothing else ends it
            shot = s.shot()
            self.assertIsNotNone(look.locked_levels(shot), "the menu after a pad's button")
            self.assertFalse(focused(shot, PLAY), "no focus yet")
            s.pad("Down", after=0.3)  # the first move shows where the focus is
            self.assertTrue(focused(s.shot(), PLAY))
            s.pad("A", after=0.8)
            m = PadMatch(self, s, 1)
            self.assertEqual(m.numbers(), (1, 10, 0))
            self.assertEqual(look.hint(s.shot()), "hint-pad.gif")
            m.win()
            time.sleep(0.6)
            self.assertTrue(look.shows(s.shot(), look.picture("win.gif"), 200, 220))
            self.assertEqual(s.progress(), "2")
            time.sleep(2.0)
            m = PadMatch(self, s, 2)
            self.assertEqual(m.numbers(), (2, 15, 0))
            m.take(3)
            m.computer_moves()
            s.pad("Start", after=0.4)  # the level afresh
            self.assertEqual(m.numbers(), (2, TOTALS[2], 0))
            s.pad("B", after=0.5)  # back to the menu
            self.assertIsNotNone(look.locked_levels(s.shot()))


if __name__ == "__main__":
    unittest.main()
