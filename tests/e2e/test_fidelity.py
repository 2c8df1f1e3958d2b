"""Every other platform shows what the Linux build shows: the same screens
played the same way on both, compared pixel by pixel (under Wine inside
the 800 x 600 client area, whose window frame lies outside it; in a page,
the canvas's own pixels).

LASTCHERRY_HOST_BUILD is the Linux build (default build/). The figures are
printed; LASTCHERRY_KEEP=1 keeps the screenshots."""
import os
import tempfile
import time
import unittest

import numpy as np

from harness import Session
from players import Player, driver
from screens import LEVEL_BUTTONS, PLAY
from test_match import NOWHERE, Match
from test_menu import to_menu

BACK = (717, 517)  # the match screen's Back button
HOST_BUILD = os.environ.get("LASTCHERRY_HOST_BUILD",
                            os.path.join(os.path.dirname(__file__), "..", "..", "build"))


def play_screens(test, s):
    """The menu, a level-3 tree with two fruit selected and the pointer on a
    third, and the level-1 lost panel, in one session with every level open."""
    shots = {}
    to_menu(s)
    s.move(*PLAY)
    time.sleep(0.3)
    shots["menu"] = s.shot()
    s.click(*LEVEL_BUTTONS[3], after=0.6)
    m = Match(test, s, 3)
    for slot in sorted(m.on_tree)[-2:]:
        s.click(*m.centres[slot], after=0.3)
    s.move(*m.centres[0])
    time.sleep(0.3)
    shots["level 3, fruit selected"] = s.shot()
    s.click(*BACK, after=0.5)  # to the menu
    s.click(*LEVEL_BUTTONS[1], after=0.6)
    m = Match(test, s, 1)
    while m.on_tree:
        m.take(1)
        m.computer_moves()
    s.move(*NOWHERE)
    time.sleep(0.3)
    shots["lost panel"] = s.shot()
    return shots


def compare(a, b):
    """Pixels that differ at all, pixels that differ in 5-6-5 (the game's own
    colours), the largest channel difference, and the box around the
    differing pixels."""
    x, y = np.asarray(a, dtype=np.int16), np.asarray(b, dtype=np.int16)
    diff = np.abs(x - y)
    mask565 = np.array([0xF8, 0xFC, 0xF8], dtype=np.int16)
    differ = diff.max(axis=2) > 0
    differ565 = ((x & mask565) != (y & mask565)).any(axis=2)
    ys, xs = np.nonzero(differ)
    box = (int(xs.min()), int(ys.min()), int(xs.max()) + 1, int(ys.max()) + 1) if len(xs) else None
    return int(differ.sum()), int(differ565.sum()), int(diff.max()), box


class Fidelity(unittest.TestCase):
    def test_same_screens_as_linux(self):
        """Under Wine the colours may differ below 5-6-5 (Windows widens
        them its own way); a page's canvas is converted as the X server
        does, to the last bit."""
        shots = {}
        with Session(progress="3", wine=None, game=os.path.join(HOST_BUILD, "game")) as s:
            shots["linux"] = play_screens(self, s)
        with Player(progress="3") as s:
            shots[driver()] = play_screens(self, s)
        exact = driver() != "wine"
        keep = os.environ.get("LASTCHERRY_KEEP") and tempfile.mkdtemp(prefix="lastcherry-fidelity-")
        for name in shots["linux"]:
            linux, other = shots["linux"][name], shots[driver()][name]
            self.assertEqual(linux.size, other.size)
            differ, differ565, largest, box = compare(linux, other)
            print("%-24s %d of %d pixels differ (%d in 5-6-5), largest channel difference %d, within %s"
                  % (name, differ, linux.size[0] * linux.size[1], differ565, largest, box))
            if keep:
                for platform in shots:
                    shots[platform][name].save(os.path.join(keep, "%s-%s.png" % (
                        name.replace(" ", "-").replace(",", ""), platform)))
            with self.subTest(screen=name):
                self.assertEqual(differ if exact else differ565, 0,
                                 "%s differs in %d pixels within %s" % (name, differ if exact else differ565, box))
        if keep:
            print("kept", keep)

if __name__ == "__main__":
    unittest.main()
