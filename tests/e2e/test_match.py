"""Whole matches played with the mouse, as a player would."""
import itertools
import time
import unittest

import look
from players import Player
from test_menu import to_menu

LEVEL_AT, LEFT_AT, TOOK_AT = (742, 347), (76, 518), (76, 432)
LEVEL_ONE, BACK = (563, 428), (717, 517)  # the menu's level 1 button, the match's back button
NOWHERE = (210, 240)  # inside the click zone, on no fruit
TOTALS = {1: 10, 2: 15, 3: 21}


def zone_centres(level):
    """Centre of each fruit's hit zone, by slot."""
    n = level + 3
    w = float(320 // n)
    h = w * 75 / 80
    v = h * 35 / 100
    out = []
    for r in range(1, n + 1):
        for c in range(r, n + 1):
            x = (c - 1) * w + 265 - r * w / 2
            y = (530 - h) - (r - 1) * h + (r - 1) * v
            out.append((int(x + w / 2), int(y + (v + h) / 2)))
    return out


class Match:
    """The tree as the player knows it: the computer always takes the lowest slots."""

    def __init__(self, test, s, level):
        self.t, self.s, self.level = test, s, level
        self.on_tree = set(range(TOTALS[level]))
        self.centres = zone_centres(level)

    def numbers(self):
        shot = self.s.shot()
        return tuple(look.number_at(shot, *at) for at in (LEVEL_AT, LEFT_AT, TOOK_AT))

    def take(self, k):
        """Selects the k highest fruit one click at a time, then confirms."""
        picks = sorted(self.on_tree)[-k:] if k else []
        for slot in picks:
            self.select(slot)
        self.confirm()
        self.on_tree -= set(picks)

    def select(self, slot):
        self.s.click(*self.centres[slot], after=0.3)

    def confirm(self):
        self.s.double_click(*NOWHERE)

    def computer_moves(self):
        """Waits out the computer's one-second panel and reads its take.

        Reads again until the numbers agree with a move of 1 to level + 1
        fruit: a loaded machine can show the screen a few frames late."""
        time.sleep(1.3)
        end = time.time() + 6
        while True:
            level, left, took = self.numbers()
            if (level == self.level and 1 <= took <= self.level + 1
                    and left == len(self.on_tree) - took) or time.time() > end:
                break
            time.sleep(0.3)
        taken_to = len(self.on_tree)
        self.on_tree -= set(sorted(self.on_tree)[:took])
        self.t.assertEqual((level, left), (self.level, len(self.on_tree)),
                           "after taking to %d the screen showed %d left, the computer's take %d"
                           % (taken_to, left, took))
        return took

    def win(self):
        """Always leaves the computer a multiple of level + 2."""
        while True:
            self.take(len(self.on_tree) % (self.level + 2))
            if not self.on_tree:
                return
            self.computer_moves()


def cell_box(level, slot):
    """The part of a fruit's cell that no other row draws over."""
    n = level + 3
    w = float(320 // n)
    h = w * 75 / 80
    v = h * 35 / 100
    r, c = next((r, c) for i, (r, c) in enumerate((r, c) for r in range(1, n + 1) for c in range(r, n + 1))
                if i == slot)
    x = (c - 1) * w + 265 - r * w / 2
    y = (530 - h) - (r - 1) * h + (r - 1) * v
    return int(x), int(y), int(w), int(h), int(v) + 1


def fruit_shown(shot, level, slot):
    """Which fruit picture the screenshot shows in slot's cell: "tree",
    "hover" or "selected"."""
    x, y, w, h, v = cell_box(level, slot)
    pictures = {"tree": "cherry.gif", "hover": "cherry2.gif", "selected": "big.gif"}
    drawn = {k: look.compose(shot, (look.picture(f).resize((w, h)), x, y)) for k, f in pictures.items()}
    return look.closest(shot, drawn, (x, y + v, x + w, y + h))


class Playthrough(unittest.TestCase):
    def test_level_one_won_and_kept(self):
        """From no progress at all: the win is kept while its panel shows,
        and level 2 follows."""
        with Player() as s:
            self.assertIsNone(s.progress())
            to_menu(s)
            s.click(337, 432, after=0.5)  # Play
            self.win_and_go_on(s, 1)

    def test_levels_two_and_three_to_the_final_win_and_again(self):
        with Player(progress="2") as s:
            to_menu(s)
            s.click(563, 467, after=0.5)  # level 2's button
            self.win_and_go_on(s, 2)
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

    def win_and_go_on(self, s, level):
        Match(self, s, level).win()
        time.sleep(0.6)
        self.assertTrue(look.shows(s.shot(), look.picture("win.gif"), 200, 220))
        # Saved while the panel shows: closing now keeps the win.
        self.assertEqual(s.progress(), str(level + 1))
        time.sleep(2.0)  # the level-won panel stays two seconds
        self.assertEqual(Match(self, s, level + 1).numbers(), (level + 1, TOTALS[level + 1], 0))

    def test_lost_panel_stays_until_restart(self):
        with Player(progress="1") as s:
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
        with Player() as s:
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
        with Player() as s:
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

    def test_empty_confirm_takes_nothing(self):
        with Player() as s:
            to_menu(s)
            s.click(337, 432, after=0.5)
            m = Match(self, s, 1)
            m.take(1)
            self.assertGreater(m.computer_moves(), 0)
            m.take(0)
            time.sleep(0.5)
            self.assertEqual(m.numbers(), (1, len(m.on_tree), 0))


def panel_within(s, name, seconds):
    """Whether the panel shows within seconds. Under Wine on a busy machine
    it came up to 0.6 s after the last click of the take."""
    end = time.time() + seconds
    while not look.shows(s.shot(), look.picture(name), 200, 220):
        if time.time() > end:
            return False
        time.sleep(0.05)
    return True


class QuickMatch(Match):
    """A quick hand: each press held 40, 50 or 60 ms in turn, the two of a
    double click 30 ms apart."""

    HOLDS = (0.04, 0.05, 0.06)

    def __init__(self, test, s, level, holds):
        super().__init__(test, s, level)
        self.holds = holds

    def select(self, slot):
        self.s.click(*self.centres[slot], hold=next(self.holds), after=0.3)

    def confirm(self):
        self.s.double_click(*NOWHERE, hold=next(self.holds), gap=0.03)


class Repeated(unittest.TestCase):
    """Under Wine a press reaches the game through several threads (X's,
    the window's, DirectInput's, the Wine server's) and Allegro's hold-back
    of button changes (wmhold.c): a late one turns a double click into two
    single clicks, and the take goes missing. Ten levels in a row with a
    quick hand show it where one level rarely does."""

    RUNS = 10
    longMessage = False  # each run's failure in one line of its own

    def test_level_one_won_ten_times_in_a_row_by_a_quick_hand(self):
        """Each run starts from the menu's level 1 button and leaves the
        match by its back button once level 2 shows. A take the game loses
        fails that run; the next run still plays, so one session tells how
        many of ten failed and which."""
        holds = itertools.cycle(QuickMatch.HOLDS)
        failed = []
        with Player() as s:
            to_menu(s)
            for run in range(1, self.RUNS + 1):
                s.click(*LEVEL_ONE, hold=next(holds), after=0.5)
                m = QuickMatch(self, s, 1, holds)
                try:
                    shown = m.numbers()
                    self.assertEqual(shown, (1, 10, 0), "level 1 did not start: %s" % (shown,))
                    m.win()
                    self.assertTrue(panel_within(s, "win.gif", 1.5), "no win panel: %s" % (m.numbers(),))
                    time.sleep(2.5)  # the panel's two seconds, from about when it showed
                    shown = m.numbers()
                    self.assertEqual(shown, (2, 15, 0), "level 2 did not follow: %s" % (shown,))
                except AssertionError as e:
                    failed.append("run %d: %s" % (run, e))
                    time.sleep(1.5)  # a computer's move under way ends first
                s.click(*BACK, hold=next(holds), after=0.5)
        self.assertFalse(failed, "%d of %d runs failed:\n%s" % (len(failed), self.RUNS, "\n".join(failed)))


if __name__ == "__main__":
    unittest.main()
