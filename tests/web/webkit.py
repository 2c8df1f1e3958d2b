"""Plays the browser build in WebKit (WebKitGTK's MiniBrowser under its own
Xvfb, driven by WebKitWebDriver), the engine of every iPhone browser, with
the methods of session.WebSession, so that the scenarios play here as they
are.

WebDriver classic reports no page errors: the session's copy of the site
gets an index.html that records them from its first script on, and a
scenario whose page threw fails, as in Chromium.
"""
import os
import time

from w3c import W3CSession  # first: it puts tests/e2e on the path

from actions import KEYS  # noqa: E402
from webdriver import CATCHER, Browser  # noqa: E402


class WebKitSession(W3CSession):
    # WebKitGTK's driver gives the keypad's Enter as the main one: that key
    # comes from the X server's keyboard instead.
    keys = dict(KEYS, KP_Enter=None)
    driver = "webkit"

    def __init__(self, progress=None, files=None, prepare=None, touch=False, may_throw=False):
        super().__init__(progress=progress, files=files, prepare=prepare, touch=touch, may_throw=may_throw)
        self.first_script(CATCHER)

    def new_browser(self):
        return Browser(os.path.join(self.tmp, "browser"))

    def begin(self, wait_window=True):
        super().begin(wait_window)
        if wait_window:
            # The first frame shows before the game decodes its pictures,
            # which takes WebKit up to seconds on a loaded machine (Chromium
            # a fraction of one): the scenarios' keys are for the intro, as
            # a player's are, not for the loading.
            self.page.wait_for("Module.framesShown > 1", 20)
        return self

    def hide_page(self):
        # A new tab of the MiniBrowser is a window of its own, which leaves
        # the page shown: the window is minimized instead.
        rect = self.page.call("GET", "/window/rect")
        self.page.call("POST", "/window/minimize", {})
        self.page.wait_for("document.hidden", 5)
        return rect

    def show_page(self, rect):
        self.page.call("POST", "/window/rect", {"width": rect["width"], "height": rect["height"]})
        self.page.wait_for("!document.hidden", 5)

    # What a screen reader gets: WebKit's own computed role and label for an
    # element (WebDriver's), and the live region's lines as it renders them.
    ELEMENT = "element-6066-11e4-a52e-4f735466cecf"

    def _find(self, selector, within=None):
        path = "/element/%s/elements" % within if within else "/elements"
        return [e[self.ELEMENT] for e in self.page.call("POST", path, {"using": "css selector", "value": selector})]

    def _role_name(self, element):
        return (self.page.call("GET", "/element/%s/computedrole" % element),
                self.page.call("GET", "/element/%s/computedlabel" % element))

    def accessible(self, element_id):
        return self._role_name(self._find("#" + element_id)[0])

    def accessible_button(self, label):
        for b in self._find("#controls button"):
            if self.page.call("GET", "/element/%s/text" % b) == label:
                return self._role_name(b)
        return None, None

    def told(self):
        region = self._find("#said")[0]
        role, _ = self._role_name(region)
        if role != "status":
            raise AssertionError("the game's sentences are in a %r, not a live status region" % role)
        return [self.page.call("GET", "/element/%s/text" % p) for p in self._find("p", region)]

    def hold_key(self, name, seconds):
        """WebKitGTK's driver sends no second keydown for a key it holds:
        the key is held on the X server's own keyboard instead, which
        repeats it as a real one does (its Xvfb's auto-repeat is set to the
        first repeat after 500 ms, then every 33 ms: webdriver.py)."""
        self.page.x_key(name, hold=seconds)

    def key(self, name, hold=0.08, after=0.1):
        if self.keys[name] is None:
            self.page.x_key(name, hold=hold)
            time.sleep(after)
        else:
            super().key(name, hold, after)
