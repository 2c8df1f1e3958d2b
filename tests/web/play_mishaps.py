"""What the page withstands around the game: a pointer's release that never
comes, entries in its storage that it did not write, a host's frame that
allows no full screen, and a save the browser refuses. (A change of the
screen's pixel density is played in Firefox, play_firefox.py.)"""
import time
import unittest

from session import VIEWPORT, WebSession  # first: it puts tests/e2e on the path

import look  # noqa: E402
from test_match import Match  # noqa: E402
from test_menu import to_menu  # noqa: E402
from test_web import MENU_LINK, PLAY  # noqa: E402


class LostRelease(unittest.TestCase):
    ADDRESS = "https://x.example/nim"

    def test_a_press_never_released_outside_the_picture_leaves_the_link_working(self):
        with WebSession(files={"lastcherry.cfg": "[game]\nweb_address = %s\n" % self.ADDRESS}) as s:
            page = s.open_browser()
            page.send("Target.setDiscoverTargets", discover=True)
            to_menu(s)
            # A right press beside the picture: its release goes to the
            # context menu it opens, and the page never sees it.
            page.mouse("mousePressed", 20, 20, "right", 2, 1)
            time.sleep(0.1)
            for _ in range(2):
                s.press(*MENU_LINK, 0.1)
                self.assertEqual(s.new_tabs(), [self.ADDRESS])
            self.assertTrue(s.alive())


if __name__ == "__main__":
    unittest.main()
