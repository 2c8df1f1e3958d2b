"""The web links: whatever the configured address holds reaches the browser
launcher as one literal argument, and a held button launches it once."""
import json
import os
import subprocess
import time
import unittest

from harness import Session

MENU_LINK = (700, 570)   # inside x 633..762, y 566..574
MATCH_LINK = (528, 581)  # inside x 457..600, y 574..588
PLAY = (337, 432)


def to_menu_with_browser(s, address=None):
    """Starts the game with a stand-in browser first on its PATH (and address
    in lastcherry.cfg) and goes on to the menu; returns the file the browser
    records its arguments in."""
    bin_dir, record = s.stand_in_browser()
    if address is not None:
        with open(os.path.join(s.game_dir, "lastcherry.cfg"), "w") as f:
            f.write("[game]\nweb_address = %s\n" % address)
    s.start(path_extra=bin_dir)
    time.sleep(0.3)
    s.key("space")
    time.sleep(0.4)
    return record


def web_addresses():
    """What web_address may hold, and what not: tests/web_addresses.tsv, the
    table the unit tests and every platform's scenarios play. Returns the
    taken addresses and the refused ones."""
    table = {"taken": [], "refused": []}
    with open(os.path.join(os.path.dirname(__file__), "..", "web_addresses.tsv"), encoding="utf-8") as f:
        for line in f.read().splitlines():
            if line and not line.startswith("#"):
                kind, address = line.split("\t", 1)
                table[kind].append(address)
    return tuple(table["taken"]), tuple(table["refused"])


TAKEN_ADDRESSES, REFUSED_ADDRESSES = web_addresses()
REFUSED_LINE = "lastcherry: web_address is not an http:// or https:// address in lastcherry.cfg"


class WebLink(unittest.TestCase):
    def launches(self, record):
        time.sleep(0.5)  # the launcher runs on its own
        if not os.path.exists(record):
            return []
        with open(record) as f:
            return [json.loads(line) for line in f]

    def test_hostile_address_is_one_argument_once_per_press(self):
        with Session() as s:
            marks = [os.path.join(s.tmp, "pwned%d" % i) for i in range(4)]
            address = ("http://x.example/?a=1&b=2 $(touch %s); touch %s | touch %s "
                       "`touch %s` \"double\" 'single' > out" % tuple(marks))
            record = to_menu_with_browser(s, address)

            s.press(*MENU_LINK, 1.0)  # many frames with the button down
            self.assertEqual(self.launches(record), [[address]])
            s.press(*MENU_LINK, 0.1)
            self.assertEqual(self.launches(record), [[address]] * 2)

            # On the match screen the link lies in the click zone, whose input
            # step waits for the release: a press that starts after the frame
            # has sampled the button is the tree's, not the link's. So each
            # press launches at most once, and some press launches.
            s.click(*PLAY, after=0.5)
            counts = [2]
            for _ in range(6):
                s.press(*MATCH_LINK, 1.0)
                counts.append(len(self.launches(record)))
                self.assertLessEqual(counts[-1] - counts[-2], 1, counts)
            self.assertGreater(counts[-1], 2, "no press on the match's link launched")
            self.assertEqual(self.launches(record), [[address]] * counts[-1])

            self.assertTrue(s.alive())
            for mark in marks:
                self.assertFalse(os.path.exists(mark), "a shell ran: %s exists" % mark)
            self.assertFalse(os.path.exists(os.path.join(s.game_dir, "out")))

    def test_only_web_addresses_are_opened(self):
        """web_address names what the link opens: anything but an http or
        https page (a program, a local file, another protocol) ends start-up
        with one line; a web address, in any case and with spaces or quotes,
        arrives whole."""
        for address in REFUSED_ADDRESSES + TAKEN_ADDRESSES:
            with self.subTest(address=address), Session() as s:
                if address in REFUSED_ADDRESSES:
                    with open(os.path.join(s.game_dir, "lastcherry.cfg"), "w") as f:
                        f.write("[game]\nweb_address = %s\n" % address)
                    s.start(wait_window=False)
                    self.assertEqual(s.wait_exit(5), 1)
                    lines = [l for l in s.stderr().splitlines() if l.startswith("lastcherry:")]
                    self.assertEqual(lines, [REFUSED_LINE])
                    continue
                record = to_menu_with_browser(s, address)
                s.press(*MENU_LINK, 0.1)
                self.assertEqual(self.launches(record), [[address]])
                s.key("Escape")
                self.assertEqual(s.wait_exit(5), 0)

    def test_browsers_that_exit_are_collected(self):
        """The game waits for the browsers it starts, so none is left a
        zombie; it waits for no other child."""
        with Session() as s:
            record = to_menu_with_browser(s)
            for _ in range(5):
                s.press(*MENU_LINK, 0.1)
            self.assertEqual(len(self.launches(record)), 5)
            time.sleep(1.0)
            children = subprocess.run(["ps", "-o", "pid=,stat=,args=", "--ppid", str(s.proc.pid)],
                                      capture_output=True, text=True).stdout.splitlines()
            self.assertEqual([c for c in children if c.split()[1].startswith("Z")], [], children)
            self.assertTrue(s.alive())


if __name__ == "__main__":
    unittest.main()
