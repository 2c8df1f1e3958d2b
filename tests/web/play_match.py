"""Whole matches in the browser, played with the mouse as on the desktop
(tests/e2e/test_match.py's Match): the progress the wins store, the lost
panel, each fruit state's picture and every way to restart."""
import time
import unittest

from session import WebSession  # first: it puts tests/e2e on the path

import look  # noqa: E402
from test_match import NOWHERE, TOTALS, Match, fruit_shown  # noqa: E402
from test_menu import to_menu  # noqa: E402


class Playthrough(unittest.TestCase):
    def test_level_one_to_final_win_and_again(self):
        with WebSession() as s:
            to_menu(s)
            self.assertIsNone(s.progress())
            s.click(337, 432, after=0.5)  # Play
            for level, stored in ((1, "2"), (2, "3")):
                Match(self, s, level).win()
                time.sleep(0.6)
                self.assertTrue(look.shows(s.shot(), look.picture("win.gif"), 200, 220))
                time.sleep(2.0)  # the level-won panel stays two seconds
                self.assertEqual(s.progress(), stored)
                self.assertEqual(Match(self, s, level + 1).numbers(), (level + 1, TOTALS[level + 1], 0))
            Match(self, s, 3).win()
            time.sleep(0.5)
            self.assertTrue(look.shows(s.shot(), look.picture("finalwin.gif"), 200, 220))
            time.sleep(1.0)
            self.assertTrue(look.shows(s.shot(), look.picture("finalwin.gif"), 200, 220))
            self.assertEqual(s.progress(), "3")
            s.key("s", after=0.3)
            self.assertEqual(Match(self, s, 1).numbers(), (1, 10, 0))
            self.assertFalse(look.shows(s.shot(), look.picture("finalwin.gif"), 200, 220))
            self.assertEqual(s.progress(), "3")
            self.assertEqual(s.exceptions(), [])

    def test_lost_panel_stays_until_restart(self):
        with WebSession(progress="1") as s:
            to_menu(s)
            s.click(337, 432, after=0.5)
            m = Match(self, s, 1)
            while m.on_tree:
                m.take(1)  # never the winning take: the computer takes the last fruit
                m.computer_moves()
            lose = look.picture("lose.gif")
            for _ in range(2):
                self.assertTrue(look.shows(s.shot(), lose, 200, 220))
                time.sleep(0.7)
            s.key("r", after=0.3)
            self.assertFalse(look.shows(s.shot(), lose, 200, 220))
            self.assertEqual(m.numbers(), (1, 10, 0))
            self.assertEqual(s.progress(), "1")

    def test_fruit_show_their_state(self):
        """On the tree, under the pointer, selected: each state its own picture."""
        with WebSession() as s:
            to_menu(s)
            s.click(337, 432, after=0.5)
            m = Match(self, s, 1)
            s.click(*m.centres[5], after=0.3)  # selects slot 5
            s.move(*m.centres[2])
            time.sleep(0.2)
            shot = s.shot()
            expected = {0: "tree", 2: "hover", 5: "selected", 9: "tree"}
            self.assertEqual({k: fruit_shown(shot, 1, k) for k in expected}, expected)
            s.move(*m.centres[5])  # a selected fruit stays selected under the pointer
            time.sleep(0.2)
            shot = s.shot()
            self.assertEqual((fruit_shown(shot, 1, 5), fruit_shown(shot, 1, 2)), ("selected", "tree"))
            s.click(*m.centres[5], after=0.3)  # and goes back to the tree
            self.assertEqual(fruit_shown(s.shot(), 1, 5), "hover")

    def test_every_way_to_restart(self):
        """R, Enter, keypad Enter and the restart button set the level up afresh."""
        with WebSession() as s:
            to_menu(s)
            s.click(337, 432, after=0.5)
            ways = {"R": lambda: s.key("r", after=0.3), "Enter": lambda: s.key("Return", after=0.3),
                    "keypad Enter": lambda: s.key("KP_Enter", after=0.3),
                    "restart button": lambda: s.click(714, 414, after=0.4)}
            for name, restart in ways.items():
                with self.subTest(name):
                    m = Match(self, s, 1)
                    m.take(1)
                    m.computer_moves()
                    self.assertLess(m.numbers()[1], 10)
                    restart()
                    s.move(*NOWHERE)
                    self.assertEqual(m.numbers(), (1, 10, 0))


if __name__ == "__main__":
    unittest.main()
