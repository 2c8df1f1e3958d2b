"""The page's own keys, for a player without a keyboard: each shows only on
the screens where it does what its label says, and does it there (Any key
ends the intro, Esc goes back or quits, R restarts a match, S plays again
after the final win, Sound turns the sound off and on); none before the
start card is left or once the game has ended. Full screen shows wherever
the browser allows it. (On a phone their column or row stays tidy as they
come and go: play_phone.Page.)"""
import time
import unittest

import session  # noqa: F401  first: it puts tests/e2e on the path

import look  # noqa: E402
from players import Player  # noqa: E402
from test_keys import INFO_BUTTON, MUTED_AT, RULES_BUTTON  # noqa: E402
from test_match import Match  # noqa: E402
from test_web import PLAY  # noqa: E402

LEVEL3 = (563, 506)
# The keys each screen shows, as the game names its screens to the page.
SHOWN = {"card": set(), "intro": {"Any key", "Esc", "Sound"}, "menu": {"Esc", "Sound"},
         "rules": {"Esc", "Sound"}, "info": {"Esc", "Sound"}, "match": {"Esc", "R", "Sound"},
         "finale": {"Esc", "S", "Sound"}, "end": set()}


def centre(box):
    return (box[0] + box[2]) // 2, (box[1] + box[3]) // 2


class Buttons(unittest.TestCase):
    def shows(self, s, screen):
        """The page's keys shown are the screen's, each named for what it
        does; Full screen shows wherever the browser allows it."""
        shown = s.page.eval("Array.from(document.querySelectorAll('#controls button')).filter(function (b) {"
                            " return b.getBoundingClientRect().width > 0; }).map(function (b) {"
                            " return b.textContent; })")
        full = s.page.eval("!!(document.fullscreenEnabled || document.webkitFullscreenEnabled)")
        self.assertEqual(set(shown), SHOWN[screen] | ({"Full screen"} if full else set()), "on the %s" % screen)
        for label in SHOWN[screen]:
            role, name = s.accessible_button(label)
            self.assertEqual(role, "button", label)
            self.assertGreater(len(name), len(label), "%s says what it does" % label)

    def muted(self, s):
        time.sleep(0.3)
        return look.shows(s.shot(), look.picture("muted.gif"), *MUTED_AT)

    def test_each_key_shows_only_where_it_does_what_it_says(self):
        with Player() as s:
            s.load()
            self.shows(s, "card")
            s.begin()
            time.sleep(0.5)
            self.shows(s, "intro")
            s.page_key("Any key", after=0.6)
            self.assertIsNotNone(look.locked_levels(s.shot()), "Any key did not end the intro")
            self.shows(s, "menu")
            s.page_key("Sound")
            self.assertTrue(self.muted(s), "Sound did not turn the sound off")
            s.page_key("Sound")
            self.assertFalse(self.muted(s), "Sound did not turn the sound on")
            for screen, button, picture in (("rules", RULES_BUTTON, "RULES_SCREEN"), ("info", INFO_BUTTON, "INFO_SCREEN")):
                s.click(*centre(button), after=0.5)
                self.assertTrue(look.matches(s.shot(), look.archive_picture(picture), look.MENU_TOP), screen)
                self.shows(s, screen)
                s.page_key("Esc", after=0.5)
                self.assertIsNotNone(look.locked_levels(s.shot()), "Esc did not leave the %s" % screen)
            s.click(*PLAY, after=0.6)
            m = Match(self, s, 1)
            self.shows(s, "match")
            m.take(1)
            m.computer_moves()
            s.page_key("R", after=0.5)
            self.assertEqual(Match(self, s, 1).numbers(), (1, 10, 0), "R did not restart the level")
            self.shows(s, "match")
            s.page_key("Esc", after=0.5)
            self.assertIsNotNone(look.locked_levels(s.shot()), "Esc did not leave the match")
            s.page_key("Esc")
            self.assertEqual(s.wait_exit(), 0, "Esc did not quit from the menu")
            self.shows(s, "end")

    def test_s_shows_after_the_final_win_and_plays_again(self):
        with Player(progress="3") as s:
            s.start()
            time.sleep(0.5)
            s.page_key("Any key", after=0.6)
            s.click(*LEVEL3, after=0.6)
            m = Match(self, s, 3)
            self.assertEqual(m.numbers(), (3, 21, 0))
            self.shows(s, "match")
            m.win()
            time.sleep(0.6)
            self.assertTrue(look.shows(s.shot(), look.picture("finalwin.gif"), 200, 220))
            self.shows(s, "finale")
            s.page_key("S", after=0.5)
            self.assertEqual(Match(self, s, 1).numbers(), (1, 10, 0), "S did not play again from level 1")
            self.shows(s, "match")


if __name__ == "__main__":
    unittest.main()
