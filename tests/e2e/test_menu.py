"""The main menu, its padlocks, its two information screens and leaving it
(in a page: the end card)."""
import os
import subprocess
import time
import unittest

import look
from harness import BUILD
from players import Player

TOP = (0, 0, 800, 280)  # clear of the pointer and the padlocks


def to_menu(s):
    s.start()
    time.sleep(0.3)
    s.key("space")  # ends the intro
    time.sleep(0.4)


class Menu(unittest.TestCase):
    def test_padlocks_follow_progress(self):
        lock = look.picture("lock.gif")
        menu = look.archive_picture("MENU_BACKGROUND")
        w, h = lock.size
        places = {2: (552, 454), 3: (552, 493)}
        for progress, locked in (("0", {2, 3}), ("2", {3}), ("3", set()), ("4", {2, 3})):
            with self.subTest(progress=progress), Player(progress=progress) as s:
                to_menu(s)
                shot = s.shot()
                self.assertTrue(look.matches(shot, menu, TOP))
                for lvl, (x, y) in places.items():
                    expected = look.compose(menu, (lock, x, y)) if lvl in locked else menu
                    box = (x, y, x + w, y + h)
                    self.assertTrue(look.matches(shot, expected, box),
                                    "level %d padlock with progress %s: %.1f"
                                    % (lvl, progress, look.difference(shot, expected, box)))

    def test_rules_and_info_open_and_close(self):
        screens = (("RULES_SCREEN", (337, 470), (640, 540)), ("INFO_SCREEN", (337, 505), (515, 530)))
        with Player() as s:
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

    def test_leaving(self):
        for how in ("exit button", "escape"):
            with self.subTest(how=how), Player() as s:
                to_menu(s)
                if how == "exit button":
                    s.click(375, 570)
                else:
                    s.key("Escape")
                self.assertEqual(s.wait_exit(5), 0)

    def test_esc_held_from_the_screen_before_does_not_quit(self):
        """Esc held as long as a player holds it (300 ms) to skip the intro,
        to leave a match (started with Play or a level button) and to leave
        the rules screen: each time the menu shows and stays; a fresh Esc
        then quits."""
        menu = look.archive_picture("MENU_BACKGROUND")
        ways = {  # where from: (progress, clicks in the menu)
            "intro": (None, []),
            "match from Play": (None, [(337, 432)]),
            "match from level 1": (None, [(563, 428)]),
            "match from level 3": ("3", [(563, 506)]),
            "rules screen": (None, [(337, 470)]),
        }
        for where, (progress, steps) in ways.items():
            with self.subTest(back_from=where), Player(progress=progress) as s:
                if steps:
                    to_menu(s)
                else:
                    s.start()
                    time.sleep(0.5)
                for xy in steps:
                    s.click(*xy, after=0.5)
                s.key("Escape", hold=0.3, after=0.5)
                self.assertTrue(s.alive(), "Esc from the %s quit the game" % where)
                self.assertTrue(look.matches(s.shot(), menu, (0, 0, 800, 280)), where)
                s.key("Escape")
                self.assertEqual(s.wait_exit(5), 0)

    def test_close_button_quits_from_every_screen(self):
        """The window's close button ends the game from wherever it is, with status 0."""
        close = os.environ.get("LASTCHERRY_CLOSE_WINDOW", os.path.join(BUILD, "tests", "close_window"))
        clicks = {"intro": [], "menu": None, "rules screen": [(337, 470)], "info screen": [(337, 505)],
                  "match": [(337, 432)]}
        for where, steps in clicks.items():
            with self.subTest(screen=where), Player() as s:
                if steps is None or steps:
                    to_menu(s)
                else:
                    s.start()
                    time.sleep(0.5)
                for xy in steps or []:
                    s.click(*xy, after=0.4)
                subprocess.run([close, s.wid], env=s.env, check=True)
                self.assertEqual(s.wait_exit(5), 0)

    def test_missing_archive_fails_cleanly(self):
        with Player(prepare=lambda d: os.remove(os.path.join(d, "images", "tolvane.dat"))) as s:
            s.start(wait_window=False)
            self.assertEqual(s.wait_exit(10), 1)
            err = s.stderr()
            self.assertIn("lastcherry:", err)
            self.assertIn("images/tolvane.dat", err)


if __name__ == "__main__":
    unittest.main()
