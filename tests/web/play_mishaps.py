"""What the page withstands around the game: a pointer's release that never
comes, entries in its storage that it did not write, a host's frame that
allows no full screen, and a save the browser refuses. (A change of the
screen's pixel density is played in Firefox, play_firefox.py.)"""
import time
import unittest

from session import VIEWPORT, WebSession  # first: it puts tests/e2e on the path

import look  # noqa: E402
from test_match import Match  # noqa: E402
from test_menu import to_menu  # noqa: E402
from test_web import MENU_LINK, PLAY  # noqa: E402


class LostRelease(unittest.TestCase):
    ADDRESS = "https://x.example/nim"

    def test_a_press_never_released_outside_the_picture_leaves_the_link_working(self):
        with WebSession(files={"lastcherry.cfg": "[game]\nweb_address = %s\n" % self.ADDRESS}) as s:
            page = s.open_browser()
            page.send("Target.setDiscoverTargets", discover=True)
            to_menu(s)
            # A right press beside the picture: its release goes to the
            # context menu it opens, and the page never sees it.
            page.mouse("mousePressed", 20, 20, "right", 2, 1)
            time.sleep(0.1)
            for _ in range(2):
                s.press(*MENU_LINK, 0.1)
                self.assertEqual(s.new_tabs(), [self.ADDRESS])
            self.assertTrue(s.alive())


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
                time.sleep(0.5)
                self.assertTrue(page.eval("Module.framesShown > 0", context=frame))


if __name__ == "__main__":
    unittest.main()
