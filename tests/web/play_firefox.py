"""Firefox ESR, headless, driven over WebDriver BiDi (its own remote
protocol): the page loads and level 1 is won as in Chromium, and the page
throws nothing."""
import base64
import io
import os
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

from session import HERE, KEYS, SITE, VIEWPORT  # first: it puts tests/e2e on the path

from PIL import Image  # noqa: E402

import look  # noqa: E402
from bidi import Firefox  # noqa: E402
from play_page import crisp_blocks  # noqa: E402
from test_match import Match  # noqa: E402
from test_web import PLAY  # noqa: E402

# WebDriver's codes for keys without a character of their own.
SPECIAL = {"Escape": "\ue00c", "Return": "\ue007", "KP_Enter": "\ue007"}


class FirefoxSession:
    """The desktop scenarios' Session methods, in Firefox."""

    def __init__(self):
        self.tmp = tempfile.mkdtemp(prefix="lastcherry-firefox-")
        self.server = subprocess.Popen([sys.executable, os.path.join(HERE, "serve.py"), SITE, "0"],
                                       stdout=subprocess.PIPE, text=True)
        self.url = "http://127.0.0.1:%s/index.html" % self.server.stdout.readline().strip()
        self.ff = None
        try:
            self.ff = Firefox(os.path.join(self.tmp, "profile"))
        except BaseException:
            self.close()
            raise

    def start(self):
        self.ff.goto(self.url)
        self.ff.wait_for("(function(){var c=document.getElementById('start');return c&&!c.hidden})()", 30)
        rect = self.stage()
        assert rect[2:] == [800, 600], rect
        self.origin = (int(rect[0]), int(rect[1]))
        x, y = self.ff.eval("(function(){var r=document.getElementById('start-button').getBoundingClientRect();"
                            "return [Math.round(r.left + r.width / 2), Math.round(r.top + r.height / 2)]})()")
        self.ff.pointer(self.press_actions(x, y))
        self.ff.wait_for("Module.framesShown > 0", 30)

    @staticmethod
    def press_actions(x, y, hold=60):
        return [{"type": "pointerMove", "x": x, "y": y, "origin": "viewport"},
                {"type": "pointerDown", "button": 0}, {"type": "pause", "duration": hold},
                {"type": "pointerUp", "button": 0}]

    def at(self, x, y):
        return self.origin[0] + x, self.origin[1] + y

    def move(self, x, y):
        x, y = self.at(x, y)
        self.ff.pointer([{"type": "pointerMove", "x": x, "y": y, "origin": "viewport"}])
        time.sleep(0.05)

    def click(self, x, y, hold=0.06, after=0.1):
        self.ff.pointer(self.press_actions(*self.at(x, y), hold=int(hold * 1000)))
        time.sleep(after)

    def double_click(self, x, y):
        x, y = self.at(x, y)
        self.ff.pointer(self.press_actions(x, y, 50) + [{"type": "pause", "duration": 30}] +
                        self.press_actions(x, y, 50)[1:])
        time.sleep(0.1)

    def key(self, name, hold=0.08, after=0.1):
        value = SPECIAL.get(name, KEYS[name][1])
        self.ff.keys([{"type": "keyDown", "value": value}, {"type": "pause", "duration": int(hold * 1000)},
                      {"type": "keyUp", "value": value}])
        time.sleep(after)

    def shot(self):
        data = self.ff.eval("Module.canvas.toDataURL('image/png')")
        with Image.open(io.BytesIO(base64.b64decode(data.split(",", 1)[1]))) as img:
            return img.convert("RGB")

    def stage(self):
        """The picture's place on the page, CSS pixels: left, top, width, height."""
        return self.ff.eval("(function(){var r=document.getElementById('stage').getBoundingClientRect();"
                            "return [r.left, r.top, r.width, r.height]})()")

    def device_shot(self, rect):
        """The page's device pixels in rect (CSS pixels)."""
        data = self.ff.send("browsingContext.captureScreenshot", context=self.ff.context, origin="viewport",
                            clip={"type": "box", "x": rect[0], "y": rect[1], "width": rect[2],
                                  "height": rect[3]})["data"]
        with Image.open(io.BytesIO(base64.b64decode(data))) as img:
            return img.convert("RGB")

    def progress(self):
        return self.ff.eval("""new Promise(function (resolve) {
            var r = indexedDB.open('lastcherry', 1);
            r.onsuccess = function () {
                var g = r.result.transaction('files').objectStore('files').get('images/test.txt');
                g.onsuccess = function () { r.result.close(); resolve(g.result === undefined ? null : g.result); };
            };
            r.onerror = function () { resolve(null); };
        })""")

    def close(self):
        if self.ff:
            self.ff.close()
        self.server.terminate()
        self.server.wait()
        self.server.stdout.close()
        shutil.rmtree(self.tmp, ignore_errors=True)

    def __enter__(self):
        return self

    def __exit__(self, exc_type, *exc):
        # Whatever the scenario played, the page must not have thrown.
        try:
            thrown = self.ff.errors() if exc_type is None else []
            if thrown:
                raise AssertionError("the page threw: %s" % thrown)
        finally:
            self.close()


class InFirefox(unittest.TestCase):
    def test_loads_and_wins_level_one(self):
        with FirefoxSession() as s:
            s.start()
            time.sleep(0.5)
            s.key("space", after=0.6)
            self.assertEqual(look.locked_levels(s.shot()), {2, 3})
            s.click(*PLAY, after=0.6)
            Match(self, s, 1).win()
            time.sleep(0.6)
            self.assertTrue(look.shows(s.shot(), look.picture("win.gif"), 200, 220))
            time.sleep(2.2)
            self.assertEqual(s.progress(), "2")
            print("sound in Firefox through", s.ff.eval("Module.audioPath || 'none'"))

    def test_size_and_crispness_follow_the_pixel_density(self):
        """A window moved to a screen of another density: Firefox sends no
        resize, yet the picture's size and its crisp or smooth drawing follow."""
        # device pixels per CSS pixel, the picture's CSS width, drawn whole
        densities = ((1.5, 875, False), (3, 800, True), (1.25, 875, False), (1, 800, True))
        with FirefoxSession() as s:
            s.start()
            s.key("space", after=0.6)  # the menu: a still picture
            s.ff.eval("window.resizes = 0; addEventListener('resize', function () { resizes++; }); 0")
            for dpr, width, whole in densities:
                with self.subTest(dpr=dpr):
                    s.ff.send("browsingContext.setViewport", context=s.ff.context,
                              viewport={"width": VIEWPORT[0], "height": VIEWPORT[1]}, devicePixelRatio=dpr)
                    s.ff.wait_for("devicePixelRatio === %s" % dpr, 5)
                    time.sleep(0.3)
                    rect = s.stage()
                    self.assertEqual(rect[2], width)
                    self.assertLessEqual(abs(rect[3] - width * 3 / 4), 1)
                    self.assertEqual(s.ff.eval("document.getElementById('stage').classList.contains('whole')"), whole)
                    if whole:
                        crisp_blocks(self, s, rect, dpr)
            self.assertEqual(s.ff.eval("resizes"), 0, "a resize came: this tells nothing about the density")


if __name__ == "__main__":
    unittest.main()
