"""A window moved to a screen of another pixel density: the picture's size
and its crisp or smooth drawing follow, and a tap and a click land where
aimed, though the browser sends no resize (Firefox tells only the density's
media query)."""
import time
import unittest

import session  # noqa: F401 (first: it puts tests/e2e on the path)

from play_layout import arrow_reference, lands_where_aimed, watch_the_window  # noqa: E402
from play_page import crisp_blocks  # noqa: E402
from players import Player  # noqa: E402
from session import VIEWPORT  # noqa: E402


class Density(unittest.TestCase):
    def test_size_and_crispness_follow_the_pixel_density(self):
        # device pixels per CSS pixel, the picture's CSS width, drawn whole
        densities = ((1.5, 875, False), (3, 800, True), (1.25, 875, False), (1, 800, True))
        with Player() as s:
            s.start()
            s.key("space", after=0.6)  # the menu: a still picture
            page = s.page
            reference = arrow_reference(s)
            watch_the_window(s)
            for n, (dpr, width, whole) in enumerate(densities):
                with self.subTest(dpr=dpr):
                    page.send("browsingContext.setViewport", context=page.context,
                              viewport={"width": VIEWPORT[0], "height": VIEWPORT[1]}, devicePixelRatio=dpr)
                    page.wait_for("devicePixelRatio === %s" % dpr, 5)
                    time.sleep(0.3)
                    rect = page.eval("(function(){var r=document.getElementById('stage').getBoundingClientRect();"
                                     "return [r.left, r.top, r.width, r.height]})()")
                    self.assertEqual(rect[2], width)
                    self.assertLessEqual(abs(rect[3] - width * 3 / 4), 1)
                    self.assertEqual(page.eval("document.getElementById('stage').classList.contains('whole')"), whole)
                    if whole:
                        crisp_blocks(self, s, rect, dpr)
                    lands_where_aimed(self, s, reference, tap_first=n % 2 == 0)
            self.assertEqual(page.eval("resizes"), 0, "a resize came: this tells nothing about the density")


if __name__ == "__main__":
    unittest.main()
