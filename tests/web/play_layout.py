"""Every layout the page makes reaches the pointer: when the picture moves
or changes size though the window keeps its size (the storage notice on an
upright phone, in Chromium and in Firefox; a touch screen taking over from
the mouse), a tap and a click still land on the game pixel aimed at. (A
change of pixel density is Firefox's to make: play_density.py plays these
checks there.) And the page itself gives a finger nothing of a web page's:
no scrolling or overscroll, no long-press menu on its buttons."""
import math
import time
import unittest

from phone import UPRIGHT, PhoneSession, phone_session  # first: session puts tests/e2e on the path

import look  # noqa: E402
import play_mishaps  # noqa: E402
from players import Player  # noqa: E402
from session import WebSession  # noqa: E402
from test_match import Match  # noqa: E402
from test_menu import to_menu  # noqa: E402
from test_web import PLAY  # noqa: E402

POINT = (413, 251)  # on the menu, clear of its buttons: where the mouse's arrow is compared
# 4 px inside the top and bottom edges of the menu's Rules (its rows 457 to
# 481): Play ends 11 px above, Info starts 11 px below, so a press landing
# 9 px or more off is a finger's on the neighbour, a click's beside Rules.
RULES_EDGES = ((337, 460), (337, 478))


def page_point(s, x, y):
    """The page's position over game pixel (x, y), wherever the picture is
    now, on whole CSS pixels, as WebDriver gives them (the picture's place
    is whole CSS pixels); at a scale below 1, where a CSS pixel spans more
    than one game pixel, over the one nearest (x, y): game_pixel() names it."""
    left, top, width, height = s.rect("stage")
    scale = width / 800
    if scale >= 1:
        return left + math.ceil(x * scale), top + math.ceil(y * scale)
    return left + round((x + 0.5) * scale), top + round((y + 0.5) * scale)


def game_pixel(s, x, y):
    """The game pixel under page position (x, y), as the platform reads it."""
    left, top, width, height = s.rect("stage")
    return math.floor((x - left) * 800 / width), math.floor((y - top) * 600 / height)


def shows(s, picture, box, timeout=2.0):
    """Whether the screen shows picture, one of the archive's, in box within timeout."""
    end = time.time() + timeout
    while not look.matches(s.shot(), look.archive_picture(picture), box):
        if time.time() > end:
            return False
        time.sleep(0.05)
    return True


def arrow_reference(s):
    """The menu with the mouse's arrow on POINT (or the pixel nearest it the
    page's whole pixels reach), once the game has drawn it there."""
    point = page_point(s, *POINT)
    at = game_pixel(s, *point)
    s.page.move(*point)
    arrow, end = look.picture("cursor.gif"), time.time() + 2
    while True:
        shot = s.shot()
        if look.shows(shot, arrow, *at) or time.time() > end:
            assert look.shows(shot, arrow, *at), "no arrow where the mouse is"
            return shot
        time.sleep(0.05)


def watch_the_window(s):
    """Counts the window's resizes from now on (see resizes)."""
    s.page.eval("(window.resizes = 0, addEventListener('resize', function () { resizes++; }), 0)")


def lands_where_aimed(test, s, reference, tap_first=True):
    """On the menu: a tap and a click 4 px inside each edge of Rules open the
    rules, and the mouse's arrow is drawn on the pixel aimed at (reference:
    the menu with the arrow on POINT). The first press is the first input
    since the page moved."""
    for how in ("tap", "click") if tap_first else ("click", "tap"):
        for x, y in RULES_EDGES:
            press = s.page.tap if how == "tap" else s.page.press
            press(*page_point(s, x, y))
            test.assertTrue(shows(s, "RULES_SCREEN", (0, 0, 800, 600)), "a %s at %s missed Rules" % (how, (x, y)))
            s.key("Escape")
            test.assertTrue(shows(s, "MENU_BACKGROUND", look.MENU_TOP))
            time.sleep(0.4)  # past a finger's double tap
    s.page.move(*page_point(s, *POINT))
    end = time.time() + 2
    while look.difference(s.shot(), reference, look.MENU_TOP) and time.time() < end:
        time.sleep(0.05)
    test.assertEqual(look.difference(s.shot(), reference, look.MENU_TOP), 0, "the arrow is not where the mouse is")


class Layout(unittest.TestCase):
    def refused_save(self, s):
        """Level 1 won, its save refused: the notice makes the buttons below
        the picture taller, and the picture moves up. Back to the menu."""
        s.click(*PLAY, after=0.6)
        Match(self, s, 1).win()
        play_mishaps.after_the_save(self, s, False, "2")
        s.key("Escape", after=0.5)

    def touch_takes_over(self, s):
        """The pointer turns coarse (a laptop folded into a tablet): the page
        lays itself out for a finger."""
        s.page.send("Emulation.setTouchEmulationEnabled", enabled=True, maxTouchPoints=5)
        s.page.wait_for("document.body.classList.contains('touch')", 5)

    def lands_after(self, s, change, tap_first):
        """Plays change(s), which moves the picture in the menu, and the
        taps and clicks after it; tap_first: a tap is the first input after."""
        s.start()
        time.sleep(0.5)
        s.key("space", after=0.6)
        reference = arrow_reference(s)
        watch_the_window(s)
        before = s.rect("stage")
        change(s)
        self.assertNotEqual(s.rect("stage"), before, "the picture did not move")
        self.assertEqual(s.page.eval("resizes"), 0, "the window was resized: this shows nothing new")
        lands_where_aimed(self, s, reference, tap_first)

    def test_taps_and_clicks_land_where_aimed_after_the_storage_notice_moves_the_picture(self):
        """On an upright phone whose browser refuses the page's saves (in
        Firefox a coarse pointer by its own setting)."""
        with phone_session(UPRIGHT) as s:
            s.first_script(play_mishaps.FailedSave.CASES["refused"][0])
            self.lands_after(s, self.refused_save, True)

    def test_taps_and_clicks_land_where_aimed_after_a_touch_screen_takes_over(self):
        with WebSession() as s:
            self.lands_after(s, self.touch_takes_over, False)

    def test_upright_the_picture_stands_in_the_middle_of_the_room_left(self):
        """Above the buttons as they are shown: with a Full screen button
        they take two rows, without one (an iPhone) a single row."""
        for name, script in (("with full screen", None),
                             ("without (an iPhone)", "delete Element.prototype.requestFullscreen;"
                                                     "delete Element.prototype.webkitRequestFullscreen;")):
            with self.subTest(name), PhoneSession(UPRIGHT) as s:
                page = s.open_browser()
                if script:
                    page.send("Page.addScriptToEvaluateOnNewDocument", source=script)
                s.load()
                stage, controls = s.rect("stage"), s.rect("controls")
                self.assertLessEqual(abs(2 * stage[1] + stage[3] - controls[1]), 1, (stage, controls))


def long_press(page, x, y, until):
    """A finger held on (x, y) until the page's expression until is true,
    through Chromium's own touch emulation, which makes a long press of it
    as a phone does (the touch events of Input.dispatchTouchEvent make none)."""
    page.send("Emulation.setEmitTouchEventsForMouse", enabled=True, configuration="mobile")
    page.send("Input.emulateTouchFromMouseEvent", type="mousePressed", x=int(x), y=int(y), button="left",
              timestamp=time.time(), clickCount=1)
    try:
        page.wait_for(until, 5)
    finally:
        page.send("Input.emulateTouchFromMouseEvent", type="mouseReleased", x=int(x), y=int(y), button="left",
                  timestamp=time.time(), clickCount=1)
        page.send("Emulation.setEmitTouchEventsForMouse", enabled=False)


class Gestures(unittest.TestCase):
    def test_the_page_never_scrolls_past_its_edge(self):
        """The engine itself keeps the page from being pulled past its edge:
        no pull to reload the page (and lose the match), no bounce. (No
        driver here makes a phone's pull to reload: see the swipe below.)"""
        with Player() as s:
            s.load()
            for element in ("documentElement", "body"):
                for axis in "XY":
                    self.assertEqual(s.page.eval("getComputedStyle(document.%s).overscrollBehavior%s"
                                                 % (element, axis)), "none", element)

    def test_a_swipe_beside_the_picture_moves_nothing(self):
        """A finger drawn down, up and sideways beside the picture, in the
        menu: the page neither scrolls nor reloads nor leaves, and the
        game plays on, still in its menu."""
        with Player(touch=True) as s:
            to_menu(s)
            s.page.eval("(window.scrolls = 0, addEventListener('scroll', function () { scrolls++; }, true),"
                        " window.notReloaded = true, 0)")
            address = s.page.eval("location.href")
            left, top, width, height = s.rect("stage")
            at = (left / 2, top + height / 2)  # the middle of the room left of the picture
            self.assertGreaterEqual(left, 20, "no room beside the picture")
            self.assertEqual(s.page.eval("document.elementFromPoint(%r, %r).id" % at), "", "not beside the picture")
            for name, (dx, dy) in (("down", (0, 300)), ("up", (0, -300)), ("right", (200, 0)),
                                   ("left", (2 - at[0], 0))):
                with self.subTest(name):
                    s.swipe(at, (at[0] + dx, at[1] + dy))
                    time.sleep(0.5)
                    self.assertEqual(s.page.eval("[scrollX, scrollY, document.scrollingElement.scrollTop, scrolls]"),
                                     [0, 0, 0, 0], "the page scrolled")
                    self.assertTrue(s.page.eval("window.notReloaded === true"), "the page was loaded again")
                    self.assertEqual(s.page.eval("location.href"), address)
            self.assertIsNotNone(look.locked_levels(s.shot()), "the menu is gone")
            self.assertTrue(s.alive())

    def test_a_long_press_on_a_page_button_opens_no_menu(self):
        """The start card's button, and a key of the page's own (Sound, in
        the game's menu)."""
        with WebSession(touch=True) as s:
            page = s.load()
            page.eval("(window.menus = [], addEventListener('contextmenu', function (e) {"
                      " menus.push([e.target.id || e.target.textContent, e.defaultPrevented]); }), 0)")
            long_press(page, *s.element_centre("start-button"), "menus.length > 0")  # held until it asks for a menu
            s.begin()
            time.sleep(0.5)
            s.key("space", after=0.6)
            long_press(page, *s.control_centre("Sound"), "menus.length > 1")
            self.assertEqual(page.eval("menus"), [["start-button", True], ["Sound", True]])


if __name__ == "__main__":
    unittest.main()
