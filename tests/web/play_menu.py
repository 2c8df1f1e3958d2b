"""The main menu in the browser: padlocks from stored progress, the two
information screens, and leaving, which ends in the page's end card."""
import os
import time
import unittest

from session import WebSession  # first: it puts tests/e2e on the path

import look  # noqa: E402
from test_menu import to_menu  # noqa: E402

TOP = look.MENU_TOP
SHOTS = os.environ.get("LASTCHERRY_SHOTS")  # a folder to keep the page's screenshots in


class Menu(unittest.TestCase):
    def test_padlocks_follow_progress(self):
        for progress, locked in (("0", {2, 3}), ("2", {3}), ("3", set()), ("4", {2, 3})):
            with self.subTest(progress=progress), WebSession(progress=progress) as s:
                to_menu(s)
                self.assertEqual(look.locked_levels(s.shot()), locked)
                self.assertEqual(s.exceptions(), [])

    def test_rules_and_info_open_and_close(self):
        screens = (("RULES_SCREEN", (337, 470), (640, 540)), ("INFO_SCREEN", (337, 505), (515, 530)))
        with WebSession() as s:
            to_menu(s)
            menu = look.archive_picture("MENU_BACKGROUND")
            for name, button, back in screens:
                with self.subTest(screen=name):
                    s.click(*button, after=0.3)
                    s.move(790, 10)
                    self.assertTrue(look.matches(s.shot(), look.archive_picture(name), (0, 0, 780, 600)))
                    s.click(*back, after=0.3)
                    s.move(790, 10)
                    self.assertTrue(look.matches(s.shot(), menu, TOP))
            self.assertTrue(s.alive())

    def test_esc_held_from_the_screen_before_does_not_quit(self):
        """Esc held 300 ms to skip the intro, to leave a match and to leave the
        rules screen: each time the menu shows and stays; a fresh Esc then
        ends the game, in the end card."""
        menu = look.archive_picture("MENU_BACKGROUND")
        ways = {"intro": [], "match": [(337, 432)], "rules screen": [(337, 470)]}
        for where, steps in ways.items():
            with self.subTest(back_from=where), WebSession() as s:
                if steps:
                    to_menu(s)
                else:
                    s.start()
                    time.sleep(0.5)
                for xy in steps:
                    s.click(*xy, after=0.5)
                s.key("Escape", hold=0.3, after=0.5)
                self.assertTrue(s.alive(), "Esc from the %s ended the game" % where)
                self.assertTrue(look.matches(s.shot(), menu, TOP), where)
                s.key("Escape")
                self.assertEqual(s.wait_exit(5), 0)

    def test_leaving_shows_the_end_card_and_play_again_restarts(self):
        for how in ("exit button", "escape"):
            with self.subTest(how=how), WebSession() as s:
                to_menu(s)
                if how == "exit button":
                    s.click(375, 570)
                else:
                    s.key("Escape")
                self.assertEqual(s.wait_exit(5), 0)
                if SHOTS:
                    s.screenshot(os.path.join(SHOTS, "end-card.png"))
                # Play again: the game starts anew (its intro), no second start card.
                s.page.press(*s.element_centre("again-button"))
                s.page.wait_for("window.Module && Module.framesShown > 0", 20)
                time.sleep(0.5)
                self.assertIsNone(s.card())
                self.assertTrue(look.matches(s.shot(), look.picture("i.gif").convert("RGB"), (0, 200, 800, 600)))
                self.assertEqual(s.exceptions(), [])


if __name__ == "__main__":
    unittest.main()
