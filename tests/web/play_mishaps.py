"""What the page withstands around the game: a pointer's release that never
comes, entries in its storage that it did not write, a host's frame that
allows no full screen, and a save the browser refuses. (A change of the
screen's pixel density is played in Firefox, play_density.py.)"""
import time
import unittest

from session import VIEWPORT, WebSession  # first: it puts tests/e2e on the path

import look  # noqa: E402
from players import Player  # noqa: E402
from test_match import TOTALS, Match  # noqa: E402
from test_menu import to_menu  # noqa: E402
from test_web import MENU_LINK, PLAY  # noqa: E402


class LostRelease(unittest.TestCase):
    ADDRESS = "https://x.example/nim"

    def test_a_press_never_released_outside_the_picture_leaves_the_link_working(self):
        with Player(files={"lastcherry.cfg": "[game]\nweb_address = %s\n" % self.ADDRESS}) as s:
            to_menu(s)
            # A right press beside the picture: its release goes to the
            # context menu it opens, and the page never sees it.
            s.hold_button(20, 20, "right")
            time.sleep(0.1)
            for _ in range(2):
                s.press(*MENU_LINK, 0.1)
                self.assertEqual(s.new_tabs(), [self.ADDRESS])
            self.assertTrue(s.alive())


class StoredEntries(unittest.TestCase):
    """Entries another version of the page, or a player editing site data,
    left in the page's storage: the game starts, only a sane images/test.txt
    reaches it, and the rest stays where it is."""
    GOOD = {"images/test.txt": "2"}
    # entries, the levels the menu then shows locked
    CASES = {"a number": ({"images/test.txt": 2}, {2, 3}),
             "a folder's name": (dict(GOOD, images="3"), {3}),
             "a bare name": (dict(GOOD, **{"test.txt": "3"}), {3}),
             "another of the game's files": (dict(GOOD, **{"images/i.gif": "GIF89a"}), {3}),
             "an over-long text": ({"images/test.txt": "3" + " " * 100000}, {2, 3})}

    def test_only_a_sane_progress_text_is_restored(self):
        with Player() as s:
            s.open_browser()
            for name, (entries, locked) in self.CASES.items():
                with self.subTest(name):
                    s.store_entries(entries)
                    to_menu(s)
                    self.assertIsNone(s.card(), s.failure_line())
                    self.assertEqual(look.locked_levels(s.shot()), locked)
                    self.assertEqual(s.stored_entries(), entries, "the page changed entries it does not use")


class HostFrame(unittest.TestCase):
    """The page in a frame of a host of its own (another origin, as a games
    site embeds it): a Full screen button only where the frame allows it."""
    # The host is the same server under another name, localhost.
    HOST = ('<!doctype html><style>html, body { margin: 0 } iframe { border: 0; width: %dpx; height: %dpx }</style>'
            '<script>document.write(\'<iframe %%s src="http://127.0.0.1:\' + location.port + \'/index.html">'
            '</iframe>\');</script>' % VIEWPORT)

    def test_the_full_screen_button_only_where_the_frame_allows_it(self):
        for allow, shown in (("", False), ('allow="fullscreen"', True)):
            # One process for both origins: the frame's script is then this page's to read.
            with self.subTest(allow=allow), WebSession(files={"host.html": self.HOST % allow},
                                                       browser_args=["--disable-site-isolation-trials"]) as s:
                page = s.open_browser()
                page.goto(s.url.replace("127.0.0.1", "localhost") + "host.html")
                origin = s.url.rstrip("/")
                deadline = time.time() + 30
                while True:
                    frame = page.frame_context(origin)
                    started = "(function(){var c=document.getElementById('start');return !!c && !c.hidden})()"
                    if frame and page.eval(started, context=frame):
                        break
                    self.assertLess(time.time(), deadline, "no start card in the frame")
                    time.sleep(0.1)
                button = "document.getElementById('fullscreen')"
                self.assertEqual(page.eval("!%s.hidden" % button, context=frame), shown)
                self.assertEqual(page.eval("%s.getBoundingClientRect().width > 0" % button, context=frame), shown)
                # A click with no gesture behind it (a host's script's) is refused, quietly.
                page.eval(button + ".click()", context=frame)
                centre = ("(function(){var r=%s.getBoundingClientRect();"
                          "return [r.left + r.width / 2, r.top + r.height / 2]})()")
                page.press(*page.eval(centre % "document.getElementById('start-button')", context=frame))
                page.wait_for("Module.framesShown > 0", 20, context=frame)
                if shown:
                    x, y = page.eval(centre % button, context=frame)
                    page.press(x, y)
                    page.wait_for("document.fullscreenElement !== null", 5, context=frame)
                    page.press(x, y)
                    page.wait_for("document.fullscreenElement === null", 5, context=frame)
                # The game still takes its turns in the frame.
                turn = page.eval("Module.turnEnded", context=frame)
                page.wait_for("Module.turnEnded > %r" % turn, 2, context=frame)


def after_the_save(test, s, kept, text):
    """Waits for the save of a win, made while its panel shows (kept: text
    stored; not kept: the notice shown), then for the next level's match."""
    if kept:
        end = time.time() + 10
        while s.progress() != text and time.time() < end:
            time.sleep(0.1)
    else:
        s.page.wait_for("!document.getElementById('notice').hidden", 10)
    level = int(text)
    m, end = Match(test, s, level), time.time() + 10
    while m.numbers() != (level, TOTALS[level], 0) and time.time() < end:  # the panel first
        time.sleep(0.1)
    return m


class FailedSave(unittest.TestCase):
    """A save the browser does not keep (storage full, or refused) tells the
    player as blocked storage does, and the game plays on; the first kept
    save asks the browser to keep the progress, once (and its "no" changes
    nothing); a save not kept asks nothing."""
    # WebKitGTK's browser has no StorageManager: there a stand-in, so that
    # the page's question can be counted all the same.
    SPY = ("if (!navigator.storage) Object.defineProperty(navigator, 'storage', {value: {"
           " persisted: function () { return Promise.resolve(false); }}});"
           "navigator.storage.persist = function () {"
           " window.persistAsked = (window.persistAsked || 0) + 1; return Promise.resolve(false); };")
    # what the browser does with the page's writes, the save kept
    CASES = {"kept": ("", True),
             "full": ("IDBObjectStore.prototype.put = function () {"
                      " throw new DOMException('full', 'QuotaExceededError'); };", False),
             "refused": ("var put = IDBObjectStore.prototype.put; IDBObjectStore.prototype.put = function (v, k) {"
                         " var r = put.call(this, v, k); this.transaction.abort(); return r; };", False)}

    def test_a_save_not_kept_says_so_and_a_kept_one_asks_to_stay(self):
        for name, (script, kept) in self.CASES.items():
            with self.subTest(name), Player() as s:
                s.first_script(self.SPY + script)
                to_menu(s)
                page = s.page
                self.assertTrue(page.eval("document.getElementById('notice').hidden"))
                s.click(*PLAY, after=0.5)
                Match(self, s, 1).win()
                m = after_the_save(self, s, kept, "2")
                self.assertEqual(page.eval("document.getElementById('notice').hidden"), kept)
                self.assertEqual(s.progress(), "2" if kept else None)
                self.assertEqual(page.eval("window.persistAsked || 0"), 1 if kept else 0)
                self.assertEqual(m.numbers(), (2, 15, 0))
                if kept:
                    # A second save kept: the browser was asked already.
                    m.win()
                    after_the_save(self, s, kept, "3")
                    self.assertEqual(s.progress(), "3")
                    self.assertEqual(page.eval("window.persistAsked || 0"), 1)
                self.assertTrue(s.alive())

if __name__ == "__main__":
    unittest.main()
