"""What the page adds around the game: the web
link opened in a new tab once per press, the progress kept in the browser's
storage across a reload and a restart (and a game that plays on where
storage is blocked), a hidden tab, the picture's scale and the fullscreen
control, and the start-up failures' line."""
import math
import os
import shutil
import sys
import tempfile
import time
import unittest

import numpy

from session import VIEWPORT  # first: it puts tests/e2e on the path

import look  # noqa: E402
from harness import GAME_DIR, Session  # noqa: E402
from players import Player  # noqa: E402
from test_match import NOWHERE, Match  # noqa: E402
from test_menu import to_menu  # noqa: E402
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "packaging", "web"))
import pack  # noqa: E402
from test_web import (MATCH_LINK, MENU_LINK, PLAY, REFUSED_ADDRESSES, REFUSED_LINE,  # noqa: E402
                      TAKEN_ADDRESSES)

SHOTS = os.environ.get("LASTCHERRY_SHOTS")  # a folder to keep the page's screenshots in


def keep_screenshot(s, name):
    if SHOTS:
        s.screenshot(os.path.join(SHOTS, name + ".png"))


class WebLink(unittest.TestCase):
    # Every part a browser keeps as given: a query of several fields, escapes, a fragment.
    ADDRESS = "https://x.example/a/b?q=1&r=%22two%22&s=3;4,5#part"

    def test_opens_a_new_tab_once_per_press_with_the_address_whole(self):
        with Player(files={"lastcherry.cfg": "[game]\nweb_address = %s\n" % self.ADDRESS}) as s:
            to_menu(s)
            page = s.page

            s.press(*MENU_LINK, 1.0)  # many frames with the button down
            self.assertEqual(s.new_tabs(), [self.ADDRESS])
            s.press(*MENU_LINK, 0.1)
            self.assertEqual(s.new_tabs(), [self.ADDRESS])
            self.assertEqual(page.eval("location.pathname"), "/index.html", "the game's own tab went elsewhere")
            s.click(*PLAY, after=0.5)
            total = 0
            for _ in range(4):
                s.press(*MATCH_LINK, 1.0)
                n = len(s.new_tabs())
                self.assertLessEqual(n, 1)
                total += n
            self.assertGreater(total, 0, "no press on the match's link opened it")
            self.assertEqual(page.eval("window.lastcherryLinksOpened"), 2 + total)
            self.assertTrue(s.alive())


class Storage(unittest.TestCase):
    def win_level_one(self, s):
        to_menu(s)
        s.click(*PLAY, after=0.5)
        Match(self, s, 1).win()
        time.sleep(2.8)  # the level-won panel, then the save
        self.assertEqual(s.progress(), "2")

    def test_progress_survives_a_reload(self):
        with Player() as s:
            self.win_level_one(s)
            s.load()
            to_menu(s)
            self.assertEqual(look.locked_levels(s.shot()), {3})
            self.assertTrue(s.page.eval("document.getElementById('notice').hidden"))

    def test_progress_survives_a_browser_restart(self):
        with Player() as s:
            self.win_level_one(s)
            s.close_browser()  # and start the browser again with the same profile
            to_menu(s)
            self.assertEqual(look.locked_levels(s.shot()), {3})
            self.assertEqual(s.progress(), "2")
            self.assertTrue(s.page.eval("document.getElementById('notice').hidden"))

    def test_blocked_storage_plays_on_and_says_so(self):
        with Player(block_storage=True) as s:
            to_menu(s)
            self.assertFalse(s.page.eval("document.getElementById('notice').hidden"))
            keep_screenshot(s, "storage-blocked")
            s.click(*PLAY, after=0.5)
            Match(self, s, 1).win()
            time.sleep(2.8)
            self.assertEqual(Match(self, s, 2).numbers(), (2, 15, 0))
            self.assertEqual(s.page.eval("Module.FS.readFile('/images/test.txt', {encoding: 'utf8'})"), "2")
            self.assertTrue(s.alive())


class HiddenTab(unittest.TestCase):
    def test_hidden_ten_seconds_then_shown_goes_on_without_a_burst(self):
        with Player() as s:
            to_menu(s)
            s.click(*PLAY, after=0.5)
            page = s.page
            state = "[Module.alTimerMs, performance.now()]"
            page.eval("(document.addEventListener('visibilitychange', function () {"
                      " if (!document.hidden) window.shownAt = performance.now(); }), 0)")
            other = s.hide_page()
            hidden = page.eval(state)
            time.sleep(10)
            during = page.eval(state)
            s.show_page(other)
            shown = page.eval(state)
            time.sleep(1.0)
            # The match waits on the player: asleep, the game takes the
            # time since at its next turn, which the pointer's move brings.
            s.move(*NOWHERE)
            after = page.eval(state)
            print("timer ms delivered, page ms: hidden %s, 10 s later %s, shown %s, 1 s later %s"
                  % (hidden, during, shown, after))
            self.assertLess(during[0] - hidden[0], 50, "the timer ran while hidden")
            self.assertGreater(after[0] - shown[0], 500, "the game did not go on")
            # Since it was hidden, the timer counted the time shown and one frame more at most.
            shown_at = page.eval("window.shownAt")
            self.assertLess(after[0] - hidden[0], after[1] - shown_at + 17 + 5, "a burst of ticks")
            self.assertEqual(look.number_at(s.shot(), 742, 347), 1)  # still the match, level 1


class Frames(unittest.TestCase):
    def test_pauses_keep_their_lengths_and_the_menu_runs_once_a_frame(self):
        """The intro's 100 ms frames stay 100 ms; the match's 10 ms pause stays
        a pause; the menu, which draws with no pause, gives the page a turn
        once per animation frame (60 a second here), not as fast as it can.
        All while awake: a gamepad the browser shows keeps the game polling
        it (a pad sends no events to wake it), where alone it would sleep."""
        def rate(page, seconds=2.0):
            """Turns, frames shown and the browser's animation frames a
            second, counted over the same span (a loaded machine's animation
            frames come slower than 60)."""
            page.eval("""(function () {
                if (window.animationFrames === undefined) {
                    window.animationFrames = 0;
                    (function count() { window.animationFrames++; requestAnimationFrame(count); })();
                }
                Module.turnWork = []; window.framesAt = Module.framesShown; window.animationAt = animationFrames;
            })()""")
            time.sleep(seconds)
            turns, frames, animation = page.eval(
                "[Module.turnWork.length, Module.framesShown - framesAt, animationFrames - animationAt]")
            return turns / seconds, frames / seconds, animation / seconds

        with Player() as s:
            s.attach_pad()
            s.start()
            time.sleep(0.5)
            intro_turns, intro_frames, _ = rate(s.page)
            s.pad("X", after=0.5)  # ends the intro; the browser shows the pad from now on
            s.move(700, 300)
            menu_turns, _, fps = rate(s.page)
            s.click(*PLAY, after=0.5)
            s.move(*NOWHERE)
            match_turns, _, _ = rate(s.page)
        print("turns a second: intro %.0f (frames %.1f), menu %.0f, match %.0f; animation frames %.0f"
              % (intro_turns, intro_frames, menu_turns, match_turns, fps))
        self.assertTrue(8 <= intro_frames <= 10.5, intro_frames)
        self.assertTrue(0.8 * fps <= menu_turns <= 1.1 * fps, (menu_turns, fps))
        self.assertTrue(50 <= match_turns <= 101, match_turns)


def crisp_blocks(test, s, rect, dpr):
    """Each game pixel is shown as a block of device pixels of its own colour
    (rect: the picture's place on the page, in CSS pixels)."""
    k = int(rect[2] / 800 * dpr)
    shown = numpy.asarray(s.device_shot(rect), dtype=numpy.int16)
    test.assertEqual(shown.shape[:2], (600 * k, 800 * k))
    game = numpy.asarray(s.shot(), dtype=numpy.int16)
    for dy in range(k):
        for dx in range(k):
            test.assertEqual(int(numpy.abs(shown[dy::k, dx::k] - game).max()), 0,
                             "device pixel (%d, %d) of each block is smoothed" % (dx, dy))


class Size(unittest.TestCase):
    """The picture as large as the window allows at 4:3, drawn without
    smoothing at a whole number of device pixels a game pixel, the pointer on
    the game pixel under it at every scale; the fullscreen control fills the
    screen and leaves it again."""
    POINT = (413, 251)  # clear of the menu's buttons
    RULES, BACK = (337, 470), (640, 540)
    # viewport, device pixels per CSS pixel, the picture's CSS size, drawn whole
    SIZES = (((1700, 1300), 1, (1600, 1200), True),
             ((1000, 500), 1, (608, 456), False),
             ((1000, 700), 2, (800, 600), True))

    def stage(self, page):
        return page.eval("(function(){var r=document.getElementById('stage').getBoundingClientRect();"
                         "return [r.left, r.top, r.width, r.height, innerWidth, innerHeight]})()")

    def point(self, rect, x, y):
        """The page position over game pixel (x, y) at the picture's scale:
        a whole CSS pixel inside it where it has one (WebDriver's pointer
        takes whole CSS pixels), else its middle."""
        scale = rect[2] / 800

        def inside(origin, v):
            low, high = origin + v * scale, origin + (v + 1) * scale
            return math.ceil(low) if math.ceil(low) < high else (low + high) / 2
        return inside(rect[0], x), inside(rect[1], y)

    def reference(self, s):
        """The menu with the pointer on POINT, at scale 1."""
        to_menu(s)
        s.move(*self.POINT)
        time.sleep(0.2)
        return s.shot()

    def check_pointer_and_clicks(self, s, rect, reference):
        page = s.page
        page.move(*self.point(rect, *self.POINT))
        time.sleep(0.2)
        shot = s.shot()
        self.assertEqual(look.difference(shot, reference, (0, 0, 800, 600)), 0, "the pointer is elsewhere")
        page.press(*self.point(rect, *self.RULES))
        time.sleep(0.3)
        page.move(*self.point(rect, 790, 10))
        time.sleep(0.2)
        self.assertTrue(look.matches(s.shot(), look.archive_picture("RULES_SCREEN"), (0, 0, 780, 600)))
        page.press(*self.point(rect, *self.BACK))
        time.sleep(0.3)
        self.assertTrue(look.matches(s.shot(), look.archive_picture("MENU_BACKGROUND"), look.MENU_TOP))

    def test_fits_at_4_3_crisp_with_the_pointer_exact(self):
        with Player() as s:
            reference = self.reference(s)
            page = s.page
            controls = page.eval("document.getElementById('controls').offsetHeight")
            for (w, h), dpr, (cw, ch), whole in self.SIZES:
                with self.subTest(viewport=(w, h), dpr=dpr):
                    s.set_viewport(w, h, dpr)
                    page.wait_for("document.getElementById('stage').getBoundingClientRect().width === %d" % cw, 5)
                    rect = self.stage(page)
                    self.assertEqual(rect[2:4], [cw, ch])
                    # Centred in the window above the page's controls.
                    self.assertLessEqual(abs(2 * rect[0] + cw - w), 1)
                    self.assertLessEqual(abs(2 * rect[1] + ch - (h - controls)), 1)
                    self.assertEqual(page.eval("document.getElementById('stage').classList.contains('whole')"), whole)
                    if whole:
                        crisp_blocks(self, s, rect, dpr)
                    self.check_pointer_and_clicks(s, rect, reference)
                    s.move(*self.POINT)  # where the reference has it, for the next size
            s.set_viewport(*VIEWPORT)
            self.assertTrue(s.alive())

    def test_the_fullscreen_control_fills_the_screen_and_leaves_it(self):
        with Player() as s:
            reference = self.reference(s)
            page = s.page
            controls = page.eval("document.getElementById('controls').offsetHeight")
            x, y = s.element_centre("fullscreen")
            page.press(x, y)
            page.wait_for("document.fullscreenElement === document.documentElement", 5)
            rect = self.stage(page)
            # Still the largest 4:3 picture that fits the (now full) window.
            scale = min(rect[4] / 800, (rect[5] - controls) / 600)
            self.assertGreaterEqual(rect[2], int(800 * scale * 0.85))
            self.assertLessEqual(rect[2], 800 * scale + 1)
            self.assertEqual(rect[2] * 3, rect[3] * 4)
            self.check_pointer_and_clicks(s, rect, reference)
            x, y = s.element_centre("fullscreen")
            page.press(x, y)
            page.wait_for("document.fullscreenElement === null", 5)
            self.assertTrue(s.alive())

    def test_no_fullscreen_button_where_the_browser_has_no_fullscreen(self):
        """As on an iPhone's Safari: a button that could do nothing is not shown."""
        with Player() as s:
            s.first_script("delete Element.prototype.requestFullscreen;"
                           "delete Element.prototype.webkitRequestFullscreen;")
            page = s.load()
            self.assertTrue(page.eval("document.getElementById('fullscreen').hidden"))
            self.assertEqual(page.eval("document.getElementById('fullscreen').getBoundingClientRect().width"), 0)
            s.begin()
            s.page_key("Any key", after=0.5)
            self.assertTrue(look.matches(s.shot(), look.archive_picture("MENU_BACKGROUND"), look.MENU_TOP))


def damage_archive(path):
    """Zeroes 64 bytes of the archive's first object's header."""
    with open(path, "rb") as f:
        data = bytearray(f.read())
    data[8:72] = bytes(64)
    return bytes(data)


class Failures(unittest.TestCase):
    def desktop_line(self, prepare):
        with Session(wine=None, prepare=prepare) as s:
            s.start(wait_window=False)
            self.assertEqual(s.wait_exit(10), 1)
            return s.stderr().strip().splitlines()[-1]

    def test_damaged_archive_shows_the_desktops_line(self):
        archive = os.path.join(GAME_DIR, "images", "tolvane.dat")
        damaged = damage_archive(archive)

        def prepare_desktop(folder):
            with open(os.path.join(folder, "images", "tolvane.dat"), "wb") as f:
                f.write(damaged)

        def prepare_site(folder):
            # The game's folder with the damaged archive, packed as the build
            # packs it (a damaged archive travels as it is).
            with tempfile.TemporaryDirectory() as tmp:
                images = os.path.join(tmp, "images")
                shutil.copytree(os.path.join(GAME_DIR, "images"), images)
                with open(os.path.join(images, "tolvane.dat"), "wb") as f:
                    f.write(damaged)
                data = pack.pack(images, look.PASSWORD.encode("latin-1"))
            os.remove(os.path.join(folder, "lastcherry.data"))
            with open(os.path.join(folder, "lastcherry.data"), "wb") as f:
                f.write(data)

        line = self.desktop_line(prepare_desktop)
        self.assertTrue(line.startswith("lastcherry: "), line)
        with Player(prepare=prepare_site) as s:
            s.start(wait_window=False)
            self.assertEqual(s.wait_exit(10), 1)
            self.assertEqual(s.failure_line(), line)
            keep_screenshot(s, "failure-damaged-archive")

    def test_a_web_address_of_another_kind_shows_the_desktops_line(self):
        """Settings beside the page are read by the desktop's rules: each
        refused address of the shared table shows the desktop's line, and
        with each taken one the game starts."""
        def prepare_desktop(folder):
            with open(os.path.join(folder, "lastcherry.cfg"), "w") as f:
                f.write("[game]\nweb_address = %s\n" % REFUSED_ADDRESSES[0])

        line = self.desktop_line(prepare_desktop)
        self.assertEqual(line, REFUSED_LINE)
        with Player() as s:
            for address in REFUSED_ADDRESSES + TAKEN_ADDRESSES:
                with self.subTest(address=address):
                    # Fetched afresh at each load (no-cache).
                    with open(os.path.join(s.site, "lastcherry.cfg"), "w") as f:
                        f.write("[game]\nweb_address = %s\n" % address)
                    if address in REFUSED_ADDRESSES:
                        s.load(wait_card="failure")
                        self.assertEqual(s.failure_line(), line)
                    else:
                        s.start()
                        self.assertTrue(s.alive(), s.card())

    def test_missing_data_and_no_webassembly_show_a_line(self):
        cases = {"missing data": (lambda d: os.remove(os.path.join(d, "lastcherry.data")), None,
                                  "lastcherry: cannot load lastcherry.data (File not found)"),
                 "no WebAssembly": (None, "delete window.WebAssembly;",
                                    "lastcherry: this browser cannot run WebAssembly")}
        for name, (prepare, script, line) in cases.items():
            with self.subTest(name), Player(prepare=prepare, may_throw=prepare is not None) as s:
                if script:
                    s.first_script(script)
                s.load(wait_card="failure")
                self.assertEqual(s.failure_line(), line)
                self.assertTrue(s.page.eval("document.getElementById('failure-line').getBoundingClientRect().height > 10"))
                keep_screenshot(s, "failure-" + name.replace(" ", "-"))


class PageErrors(unittest.TestCase):
    def test_an_error_the_page_throws_fails_the_scenario(self):
        """Thrown in a timer before a reload, and a promise rejected
        unhandled: both fail the scenario, whatever the browser's way of
        telling them."""
        with self.assertRaises(AssertionError) as caught:
            with Player() as s:
                s.load()
                s.page.eval("(setTimeout(function () { throw new Error('thrown in a timer'); }, 0), 0)")
                time.sleep(0.2)
                s.load()
                s.page.eval("(Promise.reject(new Error('rejected unhandled')), 0)")
                time.sleep(0.2)
        self.assertIn("the page threw", str(caught.exception))
        for what in ("thrown in a timer", "rejected unhandled"):
            self.assertIn(what, str(caught.exception))


if __name__ == "__main__":
    unittest.main()
