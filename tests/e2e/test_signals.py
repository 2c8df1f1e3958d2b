"""Ctrl+C, a closed terminal and kill, wherever the game is: it leaves
through its normal shutdown and ends as killed by that same signal, so a
shell or a desktop sees why. Never a crash, never a hang, the window gone
and the progress file whole.

Each place is tried with SIGINT, SIGTERM and SIGHUP, LASTCHERRY_SIGNAL_ROUNDS
times each (default 2); every test prints its table of runs, crashes, hangs
and the slowest exit."""
import os
import signal
import subprocess
import time
import unittest

import look
from harness import BUILD, Session
from test_match import Match
from test_menu import to_menu

ROUNDS = int(os.environ.get("LASTCHERRY_SIGNAL_ROUNDS", "2"))
SIGNALS = (signal.SIGINT, signal.SIGTERM, signal.SIGHUP)
PLAY = (337, 432)
LIMIT = 1.0  # seconds from the signal to the end, where no pause is running


def to_match(s):
    to_menu(s)
    s.click(*PLAY, after=0.5)
    return Match(unittest.TestCase(), s, 1)


def wait_for(s, picture, x, y, timeout=8):
    """Waits until the screen shows picture at (x, y); the moment it does."""
    end = time.time() + timeout
    while time.time() < end:
        if look.shows(s.shot(), picture, x, y):
            return time.time()
        time.sleep(0.02)
    raise AssertionError("%s never showed" % picture)


def intro(s):
    s.start()
    time.sleep(0.8)


def menu(s):
    to_menu(s)


def rules_screen(s):
    to_menu(s)
    s.click(337, 470, after=0.4)


def info_screen(s):
    to_menu(s)
    s.click(337, 505, after=0.4)


def match(s):
    to_match(s)


def button_held_on_a_fruit(s):
    """The input step waits for the release, the whole game frozen."""
    m = to_match(s)
    s.move(*m.centres[4])
    s.xdo("mousedown", 1)
    time.sleep(0.3)


def computer_moving(s):
    """The computer's choice shows for a second before it takes."""
    m = to_match(s)
    m.take(1)
    return wait_for(s, look.picture("sel1.gif"), 250, 220)


def level_won_panel(s):
    """The level-won panel shows for two seconds, then the progress is saved."""
    m = to_match(s)
    while len(m.on_tree) > 2:  # leave a winning last take
        m.take(len(m.on_tree) % 3)
        m.computer_moves()
    m.take(len(m.on_tree))
    return wait_for(s, look.picture("win.gif"), 200, 220)


class Signals(unittest.TestCase):
    def run_table(self, places, pause=0.0, progress_after=None):
        """Sends each signal at each place; pause is how long the pause in
        progress there can still run once the signal has come."""
        table = {}
        for place in places:
            for sig in SIGNALS:
                for _ in range(ROUNDS):
                    with Session(progress="1") as s:
                        shown = place(s)
                        sent = time.time()
                        s.proc.send_signal(sig)
                        status = s.wait_exit(pause + 10)
                        took = time.time() - sent
                        s.xdo("mouseup", 1, check=False)
                        window = s.xdo("search", "--name", "^Last Cherry$", check=False).split()
                        progress = s.progress()
                        stderr = s.stderr()
                    row = table.setdefault((place.__name__, sig.name), [0, 0, 0, 0.0])
                    row[0] += 1
                    row[1] += status is not None and status < 0 and status != -sig
                    row[2] += status is None
                    row[3] = max(row[3], took)
                    where = "%s, %s" % (place.__name__, sig.name)
                    self.assertIsNotNone(status, "hung: " + where)
                    self.assertEqual(status, -sig, "%s: ended with %s\n%s" % (where, status, stderr))
                    # A pause runs on to its end; then a frame or two.
                    budget = LIMIT + (pause - (sent - shown) if shown else 0)
                    self.assertLess(took, budget, where)
                    self.assertEqual(window, [], "window left: " + where)
                    self.assertEqual(progress, progress_after or "1", where)
        print("\n%-24s %-8s %5s %8s %6s %8s" % ("place", "signal", "runs", "crashes", "hangs", "slowest"))
        for (place, sig), (runs, crashes, hangs, slowest) in sorted(table.items()):
            print("%-24s %-8s %5d %8d %6d %7.2fs" % (place, sig, runs, crashes, hangs, slowest))

    def test_every_screen_and_the_held_button(self):
        self.run_table((intro, menu, rules_screen, info_screen, match, button_held_on_a_fruit))

    def test_during_the_computers_move(self):
        self.run_table((computer_moving,), pause=1.0)

    def test_during_the_level_won_panel_the_win_is_saved(self):
        self.run_table((level_won_panel,), pause=2.0, progress_after="2")

    def test_a_signal_started_ignored_stays_ignored(self):
        """nohup starts the game with SIGHUP ignored, so that closing the
        terminal leaves it running, and a shell starts its background jobs
        with SIGINT ignored (Allegro would put its own handler in); SIGTERM
        still ends it."""
        for ignored in (signal.SIGHUP, signal.SIGINT):
            with self.subTest(ignored=ignored.name), Session() as s:
                s.start(ignore=(ignored,))
                time.sleep(0.3)
                s.key("space", after=0.4)
                s.proc.send_signal(ignored)
                time.sleep(0.5)
                self.assertTrue(s.alive())
                self.assertTrue(look.matches(s.shot(), look.archive_picture("MENU_BACKGROUND"), (0, 0, 800, 280)))
                s.proc.send_signal(signal.SIGTERM)
                self.assertEqual(s.wait_exit(3), -signal.SIGTERM)

    def test_the_close_button_after_a_signal_does_not_hide_it(self):
        """A signal during the computer's second-long move, then the window's
        close button before the game gets to close: it still ends by the
        signal, the first reason it was given."""
        close = os.environ.get("LASTCHERRY_CLOSE_WINDOW", os.path.join(BUILD, "tests", "close_window"))
        with Session(progress="1") as s:
            computer_moving(s)
            s.proc.send_signal(signal.SIGTERM)
            subprocess.run([close, s.wid], env=s.env, check=True)
            self.assertEqual(s.wait_exit(5), -signal.SIGTERM)


if __name__ == "__main__":
    unittest.main()
