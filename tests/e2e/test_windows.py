"""What only the Windows build has, played under Wine: the start-up failure's
message box, and the web link through the shell (ShellExecute, which Wine
hands to the host's xdg-open through its winebrowser).

Run with LASTCHERRY_WINEPREFIX and LASTCHERRY_BUILD set for Wine, as the
other Wine scenarios; LASTCHERRY_MESSAGE_BOX is tests/wine/message_box.exe
of the Windows build."""
import json
import os
import subprocess
import time
import unittest
import urllib.parse

from harness import BUILD, Session
from test_web import (MATCH_LINK, MENU_LINK, PLAY, REFUSED_ADDRESSES, REFUSED_LINE, TAKEN_ADDRESSES,
                      to_menu_with_browser)

MESSAGE_BOX = os.environ.get("LASTCHERRY_MESSAGE_BOX", os.path.join(BUILD, "tests", "wine", "message_box.exe"))


def read_box(s, caption="Last Cherry"):
    """What the message box (or other dialog) with that caption shows:
    {"text": [...], "edit": [...], "button": [(text, x, y)], "icon": ...,
    "foreground": ...}."""
    out = os.path.join(s.tmp, "message_box.txt")
    # Into a file, not a pipe: Wine's helper processes, when this is the
    # first Wine program of the session, would hold a pipe open.
    with open(out, "w") as f:
        done = subprocess.run(["wine", MESSAGE_BOX, caption], env=s.env, stdout=f,
                              stderr=subprocess.DEVNULL, timeout=60)
    if done.returncode != 0:
        raise AssertionError("no message box %r appeared" % caption)
    box = {"text": [], "edit": [], "button": []}
    with open(out, encoding="utf-8") as f:
        for line in f.read().splitlines():
            kind, _, rest = line.partition(" ")
            if kind == "button":
                text, x, y = rest.rsplit(" ", 2)
                box["button"].append((text, int(x), int(y)))
            elif kind in ("text", "edit"):
                box[kind].append(rest)
            else:
                box[kind] = rest
    return box


def canonical(address):
    """An address as the shell hands it on: scheme and host in lower case,
    "/" for an empty path, and no user name or password (Wine's shell drops
    them)."""
    parts = urllib.parse.urlsplit(address)
    return urllib.parse.urlunsplit((parts.scheme.lower(), parts.netloc.rpartition("@")[2].lower(), parts.path or "/",
                                    parts.query, parts.fragment))


def close_box(s, box):
    """Clicks the box's only button, as a player does."""
    _, x, y = box["button"][0]
    s.xdo("mousemove", x, y)  # screen coordinates are the X screen's
    time.sleep(0.1)
    s.xdo("mousedown", 1)
    time.sleep(s.hold)
    s.xdo("mouseup", 1)


def long_address(d):
    with open(os.path.join(d, "lastcherry.cfg"), "w") as f:
        f.write("[game]\nweb_address = http://x.example/%s\n" % ("a" * 1100))


# Each start-up failure, and the file it names: one before the window
# opens (settings are read first), two after it.
FAILURES = {
    "address too long": (long_address, "lastcherry.cfg"),
    "missing picture": (lambda d: os.remove(os.path.join(d, "images", "lock.gif")), "images/lock.gif"),
    "missing archive": (lambda d: os.remove(os.path.join(d, "images", "tolvane.dat")), "images/tolvane.dat"),
}


class StartupFailure(unittest.TestCase):
    def test_message_box_shows_the_line_until_closed(self):
        """A GUI program has no console: the one-line message appears in a
        message box in front, and the game ends with status 1 only when the
        player closes it."""
        for name, (prepare, culprit) in FAILURES.items():
            with self.subTest(failure=name), Session(prepare=prepare) as s:
                s.start(wait_window=False)
                box = read_box(s)
                lines = [line for line in s.stderr().splitlines() if line.startswith("lastcherry:")]
                self.assertEqual(len(lines), 1, s.stderr())
                self.assertIn(culprit, lines[0])
                self.assertEqual(box["text"], lines, "the box shows the line written to stderr")
                self.assertEqual((box["icon"], box["foreground"]), ("error", "yes"))
                self.assertEqual([b[0] for b in box["button"]], ["OK"])
                time.sleep(0.5)
                self.assertTrue(s.alive(), "the game must wait for the box to be closed")
                close_box(s, box)
                self.assertEqual(s.wait_exit(10), 1)


# Shell-hostile characters; Wine's winebrowser percent-encodes spaces, |, `
# and >, and leaves the rest: the argument the host's xdg-open gets.
HOSTILE = ("http://x.example/?a=1&b=2 $(touch {0}); touch {1} | touch {2} `touch {3}` 'single' > out",
           "http://x.example/?a=1&b=2%20$(touch%20{0});%20touch%20{1}%20%7C%20touch%20{2}%20%60touch%20{3}%60"
           "%20'single'%20%3E%20out")
# Addresses that must arrive whole, up to percent-encoding: UTF-8 from
# lastcherry.cfg, and double quotes, spaces and tabs, which would end the
# address early in a command line such as "browser.exe" "%1" (or with %1
# unquoted) and start arguments of their own.
WHOLE = {
    "UTF-8": "https://fr.example.org/wiki/Cerise_\u00e0_noyau?q=\u65e5\u672c",
    "double quotes": 'http://x.example/a" http://evil.example/ "b',
    "spaces and a tab": "http://x.example/a b\tc  --new-window http://evil.example/",
}


def launches(record, at_least, timeout=10):
    """The launches the stand-in browser recorded once at least that many
    came (winebrowser starts in about a second) and no more came for 1.5 s."""
    end = time.time() + timeout
    seen, settled = [], None
    while time.time() < end:
        if os.path.exists(record):
            with open(record) as f:
                now = [json.loads(line) for line in f]
            if now != seen:
                seen, settled = now, time.time()
        if len(seen) >= at_least and time.time() - (settled or 0) > 1.5:
            break
        time.sleep(0.1)
    return seen


class WebLink(unittest.TestCase):
    def test_hostile_address_is_one_argument_once_per_press(self):
        with Session() as s:
            marks = [os.path.join(s.tmp, "pwned%d" % i) for i in range(4)]
            address, expected = (h.format(*marks) for h in HOSTILE)
            record = to_menu_with_browser(s, address)

            s.press(*MENU_LINK, 1.0)  # many frames with the button down
            self.assertEqual(launches(record, 1), [[expected]])
            self.assertEqual(urllib.parse.unquote(expected), address)
            s.press(*MENU_LINK, s.hold)
            self.assertEqual(launches(record, 2), [[expected]] * 2)

            # The match's link lies in the click zone, whose input step may
            # take a press for the tree (test_web says why): each press
            # launches at most once, and some press launches.
            s.click(*PLAY, after=0.5)
            counts = [2]
            for _ in range(3):
                s.press(*MATCH_LINK, 1.0)
                counts.append(len(launches(record, counts[-1], timeout=3)))
                self.assertLessEqual(counts[-1] - counts[-2], 1, counts)
            self.assertGreater(counts[-1], 2, "no press on the match's link launched")
            self.assertEqual(launches(record, counts[-1]), [[expected]] * counts[-1])

            self.assertTrue(s.alive())
            for mark in marks:
                self.assertFalse(os.path.exists(mark), "a shell ran: %s exists" % mark)
            self.assertFalse(os.path.exists(os.path.join(s.game_dir, "out")))

    def test_address_arrives_whole(self):
        """Quotes and all, percent-encoded at most (as browsers take them),
        with no quote, space or control character left as it was."""
        for name, address in WHOLE.items():
            with self.subTest(address=name), Session() as s:
                record = to_menu_with_browser(s, address)
                s.press(*MENU_LINK, 0.1)  # an ordinary click
                launched = launches(record, 1)
                self.assertEqual(len(launched), 1, launched)
                self.assertEqual([urllib.parse.unquote(a) for a in launched[0]], [address])
                self.assertNotRegex(launched[0][0], r'[\x00-\x20"\x7f]')

    def test_only_web_addresses_are_opened(self):
        """test_web's table on Windows: anything but an http or https page
        ends start-up with its line in a message box; a web address, in any
        case and with spaces or quotes, arrives whole (percent-encoded)."""
        for address in REFUSED_ADDRESSES + TAKEN_ADDRESSES:
            with self.subTest(address=address), Session() as s:
                if address in REFUSED_ADDRESSES:
                    with open(os.path.join(s.game_dir, "lastcherry.cfg"), "w") as f:
                        f.write("[game]\nweb_address = %s\n" % address)
                    s.start(wait_window=False)
                    box = read_box(s)
                    self.assertEqual(box["text"], [REFUSED_LINE])
                    close_box(s, box)
                    self.assertEqual(s.wait_exit(10), 1)
                    self.assertEqual([l for l in s.stderr().splitlines() if l.startswith("lastcherry:")],
                                     [REFUSED_LINE])
                    continue
                record = to_menu_with_browser(s, address)
                s.press(*MENU_LINK, 0.1)
                launched = launches(record, 1)
                # The shell hands on the address canonical ("HTTPS://x" opens
                # https://x/).
                self.assertEqual([[canonical(urllib.parse.unquote(a)) for a in args] for args in launched],
                                 [[canonical(address)]])
                s.key("Escape")
                self.assertEqual(s.wait_exit(10), 0)


if __name__ == "__main__":
    unittest.main()
