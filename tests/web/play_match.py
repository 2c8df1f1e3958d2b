"""Whole matches in the browser, played with the mouse as on the desktop
(tests/e2e/test_match.py, whose scenarios the lost panel, the fruit states
and the ways to restart are played here as they are): the progress the wins
store, kept in the page's storage rather than a file."""
import time
import unittest

from session import WebSession  # first: it puts tests/e2e on the path

import look  # noqa: E402
import test_match  # noqa: E402
from test_match import TOTALS, Match  # noqa: E402
from test_menu import to_menu  # noqa: E402


class Playthrough(test_match.Playthrough):
    session = WebSession

    def test_level_one_to_final_win_and_again(self):
        with self.session() as s:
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


if __name__ == "__main__":
    unittest.main()
