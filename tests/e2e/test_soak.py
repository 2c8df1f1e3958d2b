"""Minutes of random play in the menu, its screens and the match: the game
stays alive, its memory stays flat, and it still quits cleanly.

LASTCHERRY_SOAK_SECONDS sets the length (default 240). The sanitizer build
runs it short and sets LASTCHERRY_SANITIZED, which drops the memory bound:
AddressSanitizer holds freed memory back on purpose."""
import os
import random
import time
import unittest

import look
from harness import Session

SECONDS = float(os.environ.get("LASTCHERRY_SOAK_SECONDS", "240"))
SANITIZED = bool(os.environ.get("LASTCHERRY_SANITIZED"))
RSS_GROWTH_KB = 5 * 1024
EXIT_BUTTON = (305, 550, 445, 590)  # a margin round x 311..439, y 556..584
TREE = (200, 230, 600, 560)
# The buttons of every screen; on the other screens each lands on nothing
# or on the tree. A stream of random points alone stays on one screen.
BUTTONS = ((337, 432), (563, 428), (563, 467), (563, 506),  # Play, levels 1 to 3
           (337, 468), (337, 505), (640, 538), (515, 527),  # Rules, Info, their backs
           (714, 414), (717, 517), (717, 517),              # match: restart, back
           (700, 570), (528, 581))                          # web links
KEYS = ("r", "Return", "s", "space", "a", "1")
SCREENS = ("MENU_BACKGROUND", "GAME_BACKGROUND", "RULES_SCREEN", "INFO_SCREEN")
BAND = (0, 0, 800, 200)  # above the panels and the tree

# Stands in for xdg-open, so the web links can be clicked too.
def rss_kb(pid):
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    raise RuntimeError("no VmRSS for %d" % pid)


def on_exit_button(x, y):
    left, top, right, bottom = EXIT_BUTTON
    return left <= x <= right and top <= y <= bottom


class Soak(unittest.TestCase):
    def test_random_play_for_minutes(self):
        seed = int(os.environ.get("LASTCHERRY_SOAK_SEED", random.randrange(1 << 30)))
        rng = random.Random(seed)
        with Session(progress="3") as s:  # every level open
            bin_dir, _ = s.stand_in_browser()
            s.start(path_extra=bin_dir)
            time.sleep(0.3)
            s.key("space")
            time.sleep(0.5)
            first = peak = rss_kb(s.proc.pid)
            pictures = {name: look.archive_picture(name) for name in SCREENS}
            seen = dict.fromkeys(SCREENS, 0)
            events = 0
            end = time.time() + SECONDS
            while time.time() < end:
                self.assertTrue(s.alive(), "died after %d events (seed %d): %s"
                                % (events, seed, s.stderr()))
                roll = rng.random()
                if roll < 0.15:
                    s.key(rng.choice(KEYS), hold=0.06, after=0.05)
                elif roll < 0.35:
                    s.click(*rng.choice(BUTTONS), after=0.2)
                else:
                    area = TREE if roll < 0.8 else (0, 0, 799, 599)
                    x, y = rng.randint(area[0], area[2]), rng.randint(area[1], area[3])
                    if on_exit_button(x, y):
                        continue
                    if roll < 0.5:
                        s.double_click(x, y)
                    else:
                        s.click(x, y, after=rng.choice((0.02, 0.1, 0.3)))
                events += 1
                if events % 50 == 0:
                    peak = max(peak, rss_kb(s.proc.pid))
                if events % 5 == 0:
                    seen[look.closest(s.shot(), pictures, BAND)] += 1
            last = rss_kb(s.proc.pid)
            peak = max(peak, last)
            print("soak: %d events in %.0f s (seed %d), screens seen %s; VmRSS %d kB after the "
                  "menu, %d kB at the end, %d kB at most" % (events, SECONDS, seed, seen, first, last, peak))
            if SECONDS >= 120:  # long enough to have gone back and forth
                self.assertTrue(seen["MENU_BACKGROUND"] and seen["GAME_BACKGROUND"], seen)
            if not SANITIZED:
                self.assertLessEqual(last - first, RSS_GROWTH_KB, "seed %d" % seed)
            # Esc leaves any screen for the menu, and from the menu quits.
            for _ in range(4):
                s.key("Escape", hold=0.1, after=0.3)
                if s.wait_exit(3) is not None:
                    break
            self.assertEqual(s.wait_exit(10), 0, s.stderr())
            lines = [l for l in s.stderr().splitlines() if l and not l.startswith("ALSA lib")]
            self.assertEqual(lines, [], "seed %d" % seed)


if __name__ == "__main__":
    unittest.main()
