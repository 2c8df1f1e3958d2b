"""The game played by the keyboard alone, as a player who has no mouse or
cannot use one: the focus over the menu's buttons, levels won by digits and
Space, the match's buttons reached by Tab, the sound turned off with M and
kept, and nothing told by colour alone."""
import time
import unittest

import look
from players import Player
from test_match import LEFT_AT, LEVEL_AT, TOOK_AT, TOTALS, Match
from test_menu import to_menu

# The targets' boxes, left, top, right, bottom as the game tests them (x >
# left and x <= right): where the focus ring goes round them.
PLAY, LEVEL3 = (230, 420, 444, 445), (505, 491, 622, 521)
RULES_BUTTON, INFO_BUTTON = (230, 456, 444, 481), (230, 492, 444, 519)
RULES_BACK, INFO_BACK = (580, 525, 699, 551), (430, 515, 599, 539)
RESTART, BACK = (649, 399, 780, 430), (654, 504, 780, 530)
MATCH_RULES, MENU_LINK = (21, 336, 125, 380), (632, 565, 762, 574)
MUTED_AT = (762, 6)


def ring_corner():
    """The focus ring's top-left corner, as the game draws it unstretched."""
    ring = look.picture("focus.gif")
    c = ring.size[0] // 3
    return ring.crop((0, 0, c, c))


def focused(shot, box):
    """Whether the ring goes round box: its corner 5 pixels outside."""
    return look.shows(shot, ring_corner(), box[0] + 1 - 5, box[1] + 1 - 5)


class KeyMatch(Match):
    """A match played with digits and Space: each take chooses the k
    highest fruit, then takes them."""
    digits = "{}"

    def take(self, k):
        picks = sorted(self.on_tree)[-k:] if k else []
        self.s.key(self.digits.format(k), after=0.15)
        self.s.key("space", after=0.15)
        self.on_tree -= set(picks)


class KeypadMatch(KeyMatch):
    digits = "KP_{}"


class Keys(unittest.TestCase):
    def test_level_one_won_by_keys_alone(self):
        """From the menu to level 2 with no pointer at all: the first arrow
        shows the focus on Play, Space plays, the hint says the keys."""
        with Player() as s:
            to_menu(s)
            shot = s.shot()
            self.assertFalse(focused(shot, PLAY), "a focus before any key")
            s.key("Down", after=0.3)
            self.assertTrue(focused(s.shot(), PLAY))
            s.key("space", after=0.8)
            m = KeyMatch(self, s, 1)
            self.assertEqual(m.numbers(), (1, 10, 0))
            self.assertEqual(look.hint(s.shot()), "hint-keys1.gif")
            m.win()
            time.sleep(0.6)
            self.assertTrue(look.shows(s.shot(), look.picture("win.gif"), 200, 220))
            self.assertEqual(s.progress(), "2")
            time.sleep(2.0)
            self.assertEqual(KeyMatch(self, s, 2).numbers(), (2, 15, 0))
            self.assertEqual(look.hint(s.shot()), "hint-keys2.gif", "level 2's keys: 1 to 3")

    def test_the_final_win_by_keys_alone(self):
        """Level 3 reached by the arrows, won with the keypad's digits; S
        plays again from level 1."""
        with Player(progress="3") as s:
            to_menu(s)
            for k in ("Tab", "Right", "Down", "Down"):
                s.key(k, after=0.15)
            time.sleep(0.3)
            self.assertTrue(focused(s.shot(), LEVEL3))
            s.key("Return", after=0.8)
            m = KeypadMatch(self, s, 3)
            self.assertEqual(m.numbers(), (3, 21, 0))
            self.assertEqual(look.hint(s.shot()), "hint-keys3.gif", "level 3's keys: 1 to 4")
            m.win()
            time.sleep(0.6)
            self.assertTrue(look.shows(s.shot(), look.picture("finalwin.gif"), 200, 220))
            s.key("s", after=0.4)
            self.assertEqual(KeyMatch(self, s, 1).numbers(), (1, 10, 0))

    def test_screens_and_buttons_by_keys(self):
        """Rules and Info open and close by keys; in a match, Up and Down
        choose one more or one fewer, Tab reaches Rules (the rules show
        while it has the focus), Restart and Back; the mouse, moved, puts
        the screen back as it plays."""
        with Player() as s:
            to_menu(s)
            s.key("Tab")
            s.key("Tab")
            s.key("Tab", after=0.3)
            self.assertTrue(focused(s.shot(), RULES_BUTTON))
            s.key("space", after=0.4)
            shot = s.shot()
            self.assertTrue(look.matches(shot, look.archive_picture("RULES_SCREEN"), look.MENU_TOP))
            self.assertTrue(focused(shot, RULES_BACK))
            s.key("space", after=0.4)
            s.key("Down", after=0.3)
            self.assertTrue(focused(s.shot(), INFO_BUTTON))
            s.key("Return", after=0.4)
            self.assertTrue(focused(s.shot(), INFO_BACK))
            s.key("Escape", after=0.4)  # as before: Esc leaves a screen
            self.assertIsNotNone(look.locked_levels(s.shot()))
            for k in ("Up", "Up", "space"):
                s.key(k, after=0.2)
            time.sleep(0.6)
            m = Match(self, s, 1)
            s.key("Up")
            s.key("Up")
            s.key("Up", after=0.3)  # the third is over the limit of 2
            s.key("Down", after=0.3)
            shot = s.shot()
            from test_match import fruit_shown
            self.assertEqual([fruit_shown(shot, 1, slot) for slot in (9, 8)], ["selected", "tree"])
            s.key("Tab", after=0.3)
            self.assertTrue(look.matches(s.shot(), look.archive_picture("RULES_SCREEN"), look.MENU_TOP))
            s.key("Tab", after=0.3)
            shot = s.shot()
            self.assertTrue(focused(shot, RESTART))
            s.key("space", after=0.5)
            self.assertEqual(fruit_shown(s.shot(), 1, 9), "tree", "restarted")
            s.move(300, 200)
            time.sleep(0.3)
            shot = s.shot()
            self.assertFalse(focused(shot, RESTART), "the mouse put the focus away")
            self.assertIsNone(look.hint(shot), "the keys' hint stayed")
            s.key("Tab", after=0.3)  # shows the focus where it was
            self.assertTrue(focused(s.shot(), RESTART))
            s.key("Right", after=0.3)
            self.assertTrue(focused(s.shot(), BACK))
            s.key("space", after=0.5)
            self.assertIsNotNone(look.locked_levels(s.shot()))
            self.assertEqual(m.level, 1)

    def test_the_sound_off_is_kept(self):
        """M turns the sound off (its mark shows) and the next start keeps
        it off: nothing is heard, the intro's music and a click included,
        until M again."""
        with Player() as s:
            to_menu(s)
            s.key("m", after=0.3)
            self.assertTrue(look.shows(s.shot(), look.picture("muted.gif"), *MUTED_AT))
            s.key("Escape", after=0.3)
            self.assertEqual(s.wait_exit(), 0)
            s.listen()
            to_menu(s)
            self.assertTrue(look.shows(s.shot(), look.picture("muted.gif"), *MUTED_AT))
            s.click(290, 470, after=0.5)  # Rules: its click, at no volume
            s.key("Escape", after=0.3)
            s.key("m", after=0.3)
            self.assertFalse(look.shows(s.shot(), look.picture("muted.gif"), *MUTED_AT))
            s.key("Escape", after=0.3)
            self.assertEqual(s.wait_exit(), 0)
            (left, right), rate = s.heard()
            loudest = max(abs(left).max(initial=0), abs(right).max(initial=0))
            self.assertLess(loudest, 0.01, "sound while it was off")


class HeldKeys(unittest.TestCase):
    """A key held down for a second and a half, while the system repeats it:
    what it presses acts once; only the arrows and Tab move on."""

    def test_space_held_on_the_link_opens_it_once(self):
        with Player() as s:
            to_menu(s)
            for k in ("Down", "Down", "Down", "Down", "Right"):  # Play, then down to Exit, the link beside it
                s.key(k, after=0.15)
            self.assertTrue(focused(s.shot(), MENU_LINK))
            s.hold_key("space", 1.5)
            self.assertEqual(s.links_opened(1), 1)
            self.assertTrue(s.alive())

    def test_space_held_on_rules_opens_them_and_stays(self):
        with Player() as s:
            to_menu(s)
            for k in ("Tab", "Tab", "Tab"):
                s.key(k, after=0.15)
            s.hold_key("space", 1.5)
            time.sleep(0.4)
            shot = s.shot()
            self.assertTrue(look.matches(shot, look.archive_picture("RULES_SCREEN"), look.MENU_TOP))
            self.assertTrue(focused(shot, RULES_BACK))
            s.key("space", after=0.4)
            self.assertIsNotNone(look.locked_levels(s.shot()), "the next press is Back")

    def test_space_held_on_back_leaves_the_match_for_the_menu(self):
        with Player() as s:
            to_menu(s)
            s.key("Down", after=0.15)
            s.key("space", after=0.8)
            m = KeyMatch(self, s, 1)
            for k in ("Tab", "Tab", "Tab"):  # Rules, Restart, Back
                s.key(k, after=0.15)
            self.assertTrue(focused(s.shot(), BACK))
            s.hold_key("space", 1.5)
            time.sleep(0.8)
            shot = s.shot()
            self.assertIsNotNone(look.locked_levels(shot), "in the menu")
            self.assertTrue(focused(shot, PLAY), "the menu's focus as it was left")
            self.assertEqual(m.level, 1)

    def test_m_held_turns_the_sound_off_or_on_once(self):
        with Player() as s:
            to_menu(s)
            for seconds, off in ((1.5, True), (1.2, False), (1.0, True)):
                s.hold_key("m", seconds)
                time.sleep(0.3)
                self.assertEqual(look.shows(s.shot(), look.picture("muted.gif"), *MUTED_AT), off,
                                 "held %.1f s" % seconds)

    def test_rules_over_a_match_show_the_focus_and_go_by_space_or_enter(self):
        """Tab to Rules: the rules cover the match, with the focus ring and the
        keys' hint over them; Space or Enter puts them away and presses
        nothing behind them (no take, no restart); Esc still leaves."""
        with Player() as s:
            to_menu(s)
            s.key("Down", after=0.15)
            s.key("space", after=0.8)
            Match(self, s, 1)
            from test_match import fruit_shown
            s.key("2", after=0.2)
            s.key("Tab", after=0.4)
            shot = s.shot()
            rules = look.archive_picture("RULES_SCREEN")
            self.assertTrue(look.matches(shot, rules, look.MENU_TOP))
            self.assertTrue(focused(shot, MATCH_RULES))
            self.assertEqual(look.hint(shot), "hint-keys1.gif", "the keys' hint of level 1 over the rules")
            for k in ("space", "Return"):
                s.key(k, after=0.4)
                shot = s.shot()
                self.assertFalse(look.matches(shot, rules, look.MENU_TOP), "%s put the rules away" % k)
                self.assertTrue(focused(shot, MATCH_RULES))
                self.assertEqual([fruit_shown(shot, 1, slot) for slot in (9, 8)], ["selected"] * 2,
                                 "%s took or restarted nothing" % k)
                if k == "space":
                    s.key("space", after=0.4)  # and brings them back
                    self.assertTrue(look.matches(s.shot(), rules, look.MENU_TOP))
            s.key("Escape", after=0.5)
            self.assertIsNotNone(look.locked_levels(s.shot()))


def grey_difference(a, b, box):
    """The mean difference of luminance per pixel over box, both turned to
    greyscale: what tells two states apart to a player who sees no hue."""
    import numpy
    x = numpy.asarray(a.convert("L").crop(box), dtype=numpy.int16)
    y = numpy.asarray(b.convert("L").crop(box), dtype=numpy.int16)
    return float(numpy.abs(x - y).mean())


class NotByColour(unittest.TestCase):
    """Each state differs in shape or brightness as well as in hue: on the
    screen turned to greyscale, its pixels differ from the state it is told
    apart from by at least 12 of 255 on average over its box."""
    LEAST = 12

    def test_states_differ_in_greyscale(self):
        with Player(progress="2") as s:
            to_menu(s)
            plain = s.shot()
            s.key("Down", after=0.3)
            ring = (PLAY[0] - 4, PLAY[1] - 4, PLAY[2] + 5, PLAY[1] + 2)  # the ring's top edge
            self.assertGreater(grey_difference(s.shot(), plain, ring), self.LEAST, "the focus")
            # Level 3 locked: its padlock against the open button.
            lock = look.picture("lock.gif")
            box = (552, 493, 552 + lock.size[0], 493 + lock.size[1])
            self.assertGreater(grey_difference(plain, look.archive_picture("MENU_BACKGROUND"), box), self.LEAST,
                               "a locked level")
            s.key("space", after=0.8)
            m = Match(self, s, 1)
            from test_match import cell_box
            x, y, w, h, v = cell_box(1, 9)
            fruit = (x, y + v, x + w, y + h)
            before = s.shot()
            s.key("1", after=0.4)
            self.assertGreater(grey_difference(s.shot(), before, fruit), self.LEAST, "a selected fruit")
            s.key("Escape", after=0.3)
            s.move(337, 432)
            s.click(337, 432, after=0.6)
            while m.on_tree:  # never the winning take: the computer wins
                m.take(1)
                m.computer_moves()
            time.sleep(0.5)
            shot = s.shot()
            self.assertTrue(look.shows(shot, look.picture("lose.gif"), 200, 220))
            won = look.compose(shot, (look.picture("win.gif"), 200, 220))
            self.assertGreater(grey_difference(shot, won, (220, 240, 580, 290)), self.LEAST,
                               "the lost panel against the won one")


if __name__ == "__main__":
    unittest.main()
