"""The page's cards and the player's keys: Space, Enter or a click on the
start card starts the game at its intro (the key that started it does not
also end the intro); on the failure card no key and no click hides the card
or its line; the end card's Play again starts the game anew."""
import time
import unittest

import session  # noqa: F401 (first: it puts tests/e2e on the path)

import look  # noqa: E402
from players import Player  # noqa: E402
from test_menu import to_menu  # noqa: E402

BELOW_BIRDS = (0, 200, 800, 600)


class StartCard(unittest.TestCase):
    def test_space_enter_and_a_click_start_at_the_intro(self):
        intro = look.picture("i.gif").convert("RGB")
        with Player() as s:
            # the page's own keys do not show on the card (Any key would
            # end the intro the click after it starts)
            for how in ("space", "Return", "click", "no page key, a click"):
                with self.subTest(how=how):
                    s.load()
                    time.sleep(0.5)  # the game has loaded behind the card
                    if how.startswith("no page key"):
                        shown = s.page.eval("Array.from(document.querySelectorAll('#controls button[data-code]'))"
                                            ".filter(function (b) { return b.getBoundingClientRect().width > 0; })"
                                            ".length")
                        self.assertEqual(shown, 0, "the page's keys show on the start card")
                    if how.endswith("click"):
                        s.begin(wait_window=False)
                    else:
                        s.key(how)
                    s.page.wait_for("Module.framesShown > 0", 20)
                    time.sleep(1.0)
                    self.assertIsNone(s.card())
                    self.assertTrue(look.matches(s.shot(), intro, BELOW_BIRDS), "the intro was skipped")


class FailureCard(unittest.TestCase):
    def test_keys_and_clicks_leave_the_card_and_its_line(self):
        # A wrong archive password: the game fails behind the start card.
        with Player(files={"lastcherry.cfg": "[game]\narchive_password = wrong\n"}) as s:
            s.load(wait_card="failure")
            line = s.failure_line()
            self.assertTrue(line.startswith("lastcherry: "), line)
            for how in ("Return", "space", "Escape", "click"):
                with self.subTest(how=how):
                    if how == "click":
                        s.click(400, 300)
                        s.click(2, 2)  # the card's corner, where nothing is
                    else:
                        s.key(how, after=0.3)
                    self.assertEqual(s.card(), "failure")
                    self.assertEqual(s.failure_line(), line)
                    self.assertTrue(s.page.eval(
                        "document.getElementById('failure-line').getBoundingClientRect().height > 10"))


class EndCard(unittest.TestCase):
    def test_play_again_starts_the_game_anew(self):
        with Player() as s:
            to_menu(s)
            s.key("Escape")
            self.assertEqual(s.wait_exit(5), 0)
            # The game starts anew (its intro), no second start card. The
            # page loads anew: the old one, marked, may answer a while yet.
            # Then past the first frame, shown before the pictures are decoded.
            s.page.eval("window.leftBehind = true")
            s.click_element("again-button")
            s.page.wait_for("!window.leftBehind && window.Module && Module.framesShown > 1", 20)
            time.sleep(0.5)
            self.assertIsNone(s.card())
            self.assertTrue(look.matches(s.shot(), look.picture("i.gif").convert("RGB"), BELOW_BIRDS))


if __name__ == "__main__":
    unittest.main()
