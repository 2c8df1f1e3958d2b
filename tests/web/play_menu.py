"""The main menu in the browser, with the desktop's scenarios
(tests/e2e/test_menu.py: padlocks from stored progress, the two information
screens, Esc held over from the screen before), and leaving, which ends in
the page's end card."""
import os
import time
import unittest

from session import WebSession  # first: it puts tests/e2e on the path

import look  # noqa: E402
import test_menu  # noqa: E402
from test_menu import to_menu  # noqa: E402

SHOTS = os.environ.get("LASTCHERRY_SHOTS")  # a folder to keep the page's screenshots in


class Menu(test_menu.Menu):
    session = WebSession

    def test_leaving_shows_the_end_card_and_play_again_restarts(self):
        for how in ("exit button", "escape"):
            with self.subTest(how=how), self.session() as s:
                to_menu(s)
                if how == "exit button":
                    s.click(375, 570)
                else:
                    s.key("Escape")
                self.assertEqual(s.wait_exit(5), 0)
                if SHOTS:
                    s.screenshot(os.path.join(SHOTS, "end-card.png"))
                # Play again: the game starts anew (its intro), no second start card.
                # The page loads anew: the old one, marked, may answer a while
                # yet. Then past the first frame, shown before the pictures are
                # decoded.
                s.page.eval("window.leftBehind = true")
                s.page.press(*s.element_centre("again-button"))
                s.page.wait_for("!window.leftBehind && window.Module && Module.framesShown > 1", 20)
                time.sleep(0.5)
                self.assertIsNone(s.card())
                self.assertTrue(look.matches(s.shot(), look.picture("i.gif").convert("RGB"), (0, 200, 800, 600)))


if __name__ == "__main__":
    unittest.main()
