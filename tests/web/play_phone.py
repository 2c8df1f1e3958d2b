"""The game on a phone (Chromium's mobile emulation, touch): the page's
layout sideways and upright, and fingers playing: double taps in the
phone's 300 ms, taps beside a target, nothing left where a finger was, the
rules kept by a tap. One page load serves several checks where a fault in
one cannot hide another."""
import os
import time
import unittest

from phone import SIDEWAYS, UPRIGHT, PhoneSession  # first: session puts tests/e2e on the path

import look  # noqa: E402
from test_match import NOWHERE, Match, fruit_shown, zone_centres  # noqa: E402
from test_web import PLAY  # noqa: E402

RULES_AREA = (73, 358)                    # the match's rules area, its middle
BELOW_SLOT_1 = (345, 536)                 # 6 px below the bottom of level 1's second fruit
BESIDE_BUTTONS = {                        # a few pixels off, and what each opens
    "Rules": ((337, 486), "rules"),       # 5 below Rules
    "back": ((640, 556), "menu"),         # 5 below the rules screen's Back
    "Level 1": ((627, 428), "match"),     # 5 right of Level 1
}


def background_at(shot, picture, x, y):
    """Whether shot shows only the full-window picture in the arrow's box at (x, y)."""
    return look.matches(shot, look.archive_picture(picture), (x, y, x + 20, y + 24))


def screen_of(shot):
    if look.locked_levels(shot) is not None:
        return "menu"
    if look.matches(shot, look.archive_picture("RULES_SCREEN"), look.MENU_TOP):
        return "rules"
    if look.matches(shot, look.archive_picture("GAME_BACKGROUND"), (0, 0, 800, 200)):
        return "match"
    return None


class Page(unittest.TestCase):
    def check_buttons(self, s):
        """At least 44 CSS px tall, 8 px apart, inside the page and off the picture."""
        buttons = s.page_buttons()
        self.assertTrue(buttons)
        stage = s.rect("stage")
        for label, left, top, width, height in buttons:
            self.assertGreaterEqual(height, 44, label)
            self.assertTrue(0 <= left and left + width <= s.size[0] and 0 <= top and top + height <= s.size[1], label)
            overlap = (min(left + width, stage[0] + stage[2]) > max(left, stage[0])
                       and min(top + height, stage[1] + stage[3]) > max(top, stage[1]))
            self.assertFalse(overlap, "%s covers the picture" % label)
        for a in buttons:
            for b in buttons:
                if a is not b:
                    apart = max(b[1] - (a[1] + a[3]), a[1] - (b[1] + b[3]), b[2] - (a[2] + a[4]), a[2] - (b[2] + b[4]))
                    self.assertGreaterEqual(apart, 8, "%s and %s" % (a[0], b[0]))

    def through_the_screens(self, s, check):
        """The start card, the intro, the menu and a match, each with its own
        page keys: check(s, screen) on each, and a screenshot of the page
        (kept with LASTCHERRY_KEEP=1)."""
        def look_at(screen):
            s.screenshot(os.path.join(s.tmp, "phone-%dx%d-%s.png" % (s.size + (screen,))))
            self.check_buttons(s)
            check(s, screen)
        look_at("card")
        s.begin()
        time.sleep(0.5)
        look_at("intro")
        s.page_key("Any key", after=0.6)
        self.assertEqual(screen_of(s.shot()), "menu")
        look_at("menu")
        s.click(*PLAY, after=0.6)
        self.assertEqual(screen_of(s.shot()), "match")
        look_at("match")

    def test_sideways_the_picture_takes_the_height(self):
        """The buttons in a column beside it, which leaves the picture where
        it is as they come and go."""
        with PhoneSession(SIDEWAYS) as s:
            s.load()
            self.assertGreaterEqual(s.scale, 0.65)
            self.assertFalse(s.page.eval("document.getElementById('turn-hint').offsetParent !== null"))
            first = s.rect("stage")
            self.through_the_screens(s, lambda s, screen: self.assertEqual(s.rect("stage"), first, screen))

    def test_upright_asks_to_turn_and_still_plays(self):
        """The buttons in rows below the picture, which stands in the middle
        of the room they leave, on every screen."""
        with PhoneSession(UPRIGHT) as s:
            s.load()
            hints = s.page.eval("Array.from(document.querySelectorAll('.turn')).filter(function(e)"
                                "{return e.offsetParent !== null}).map(function(e){return e.id || 'card'})")
            self.assertEqual(sorted(hints), ["card", "turn-hint"])

            def centred(s, screen):
                stage, controls = s.rect("stage"), s.rect("controls")
                self.assertLessEqual(abs(2 * stage[1] + stage[3] - controls[1]), 1, (screen, stage, controls))
            self.through_the_screens(s, centred)


class Fingers(unittest.TestCase):
    def test_taps_beside_buttons_and_fruit_double_taps_and_rules(self):
        with PhoneSession(SIDEWAYS) as s:
            s.start()
            time.sleep(0.5)
            s.page_key("Any key", after=0.6)
            for name, (at, opens) in BESIDE_BUTTONS.items():
                s.click(*at, after=0.6)
                self.assertEqual(screen_of(s.shot()), opens, "a tap beside %s" % name)
            m = Match(self, s, 1)
            centres = zone_centres(1)

            # Beside a fruit: it is selected; where the finger was, no arrow.
            s.click(*BELOW_SLOT_1)
            shot = s.shot()
            self.assertEqual(fruit_shown(shot, 1, 1), "selected")
            self.assertTrue(background_at(shot, "GAME_BACKGROUND", *BELOW_SLOT_1), "an arrow stayed")
            self.assertEqual(m.numbers(), (1, 10, 0))

            # 200 ms from release to press: a double tap takes the selection.
            s.tap_gap(NOWHERE, NOWHERE, 0.2)
            m.on_tree.discard(1)
            m.computer_moves()

            # 400 ms: two single taps, each selecting its fruit.
            a, b = sorted(m.on_tree)[-2:]
            s.tap_gap(centres[a], centres[b], 0.4)
            time.sleep(0.5)
            shot = s.shot()
            self.assertEqual((fruit_shown(shot, 1, a), fruit_shown(shot, 1, b)), ("selected", "selected"))
            self.assertEqual(m.numbers()[1], len(m.on_tree))

            # The mouse keeps its 120 ms: 200 ms apart are two single clicks
            # (they put both fruit back).
            s.page.press(*s.at(*centres[a]), hold=0.05)
            time.sleep(0.2)
            s.page.press(*s.at(*centres[b]), hold=0.05)
            time.sleep(0.4)
            shot = s.shot()   # the mouse's arrow stays on b, in its pointed-at look
            self.assertEqual((fruit_shown(shot, 1, a), fruit_shown(shot, 1, b)), ("tree", "hover"))
            self.assertEqual(m.numbers()[1], len(m.on_tree))

            # A tap on Rules keeps them up; the next tap only puts them away.
            s.click(*RULES_AREA, after=0.8)
            self.assertEqual(screen_of(s.shot()), "rules")
            s.click(*centres[a])
            shot = s.shot()
            self.assertEqual(screen_of(shot), "match")
            self.assertEqual(fruit_shown(shot, 1, a), "tree")
            s.screenshot(os.path.join(s.tmp, "phone-match.png"))

    def test_a_fingers_pace_on_two_fruit_and_how_far_a_tap_reaches(self):
        """A tap 25 game pixels below a fruit (16 CSS px at this scale, within
        the finger's 22) acts on it; one 40 below does not. Two fruit tapped
        250 ms apart are two taps, both selected; a tap on a fruit and a
        double tap on the empty tree 250 ms later take what was chosen. The hint says
        taps, and a mouse moved afterwards (a laptop with a touch screen)
        has its arrow back."""
        with PhoneSession(SIDEWAYS) as s:
            s.start()
            time.sleep(0.5)
            s.page_key("Any key", after=0.6)
            s.click(*PLAY, after=0.6)
            m = Match(self, s, 1)
            centres = zone_centres(1)
            shot = s.shot()
            self.assertEqual(look.hint(shot), "hint-tap.gif", "the taps' hint")
            self.assertTrue(look.shows(shot, look.picture("rules-tap.gif"), 31, 364),
                            "Rules says \"(tap)\" to a finger, not \"(hover)\"")
            # below the bottom row's first fruit (its cell ends at y 530), far
            # from every button
            x = centres[0][0]
            s.click(x, 530 + 40)
            self.assertEqual(fruit_shown(s.shot(), 1, 0), "tree", "a tap 40 px off acted")
            s.click(x, 530 + 25)
            self.assertEqual(fruit_shown(s.shot(), 1, 0), "selected", "a tap 25 px off did not act")
            s.click(*centres[0])
            self.assertEqual(fruit_shown(s.shot(), 1, 0), "tree")

            s.tap_gap(centres[9], centres[8], 0.25)
            time.sleep(0.5)
            shot = s.shot()
            self.assertEqual((fruit_shown(shot, 1, 9), fruit_shown(shot, 1, 8)), ("selected", "selected"))
            # 8 back on the tree (9 stays chosen), then a double tap on the
            # empty tree, its first tap 250 ms after the fruit's
            s.tap_gap(centres[8], NOWHERE, 0.25)
            time.sleep(0.1)
            s.page.tap(*s.at(*NOWHERE), hold=0.05)
            m.on_tree.discard(9)
            m.computer_moves()
            self.assertEqual(fruit_shown(s.shot(), 1, 8), "tree")  # the computer takes the lowest

            s.page.move(*s.at(300, 200))
            time.sleep(0.4)
            shot = s.shot()
            self.assertTrue(look.shows(shot, look.picture("cursor.gif"), 300, 200), "no arrow for the mouse")
            self.assertIsNone(look.hint(shot), "the taps' hint stayed")

    def test_level_one_won_by_taps_and_the_page_buttons(self):
        with PhoneSession(SIDEWAYS) as s:
            s.start()
            time.sleep(0.5)
            s.page_key("Any key", after=0.6)
            s.click(*PLAY, after=0.6)
            m = Match(self, s, 1)
            m.take(1)
            m.computer_moves()
            s.page_key("R", after=0.4)   # the page's R: the level afresh
            m = Match(self, s, 1)
            self.assertEqual(m.numbers(), (1, 10, 0))
            m.win()
            time.sleep(0.6)
            self.assertTrue(look.shows(s.shot(), look.picture("win.gif"), 200, 220))
            time.sleep(2.2)
            self.assertEqual(s.progress(), "2")


if __name__ == "__main__":
    unittest.main()
