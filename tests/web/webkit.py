"""Plays the browser build in WebKit (WebKitGTK's MiniBrowser under its own
Xvfb, driven by WebKitWebDriver), the engine of every iPhone browser, with
the methods of session.WebSession, so that the scenarios written for
Chromium play here as they are.

WebDriver classic reports no page errors: the session's copy of the site
gets an index.html that records them from its first script on, and a
scenario whose page threw fails, as in Chromium.
"""
import os
import time

from session import WebSession  # first: it puts tests/e2e on the path

from webdriver import CATCHER, Browser  # noqa: E402

# xdotool's key names, as the desktop scenarios give them: WebDriver's key
# values. WebKitGTK's driver gives its keypad Enter (U+E007) as the main
# Enter, code "Enter": that key comes from the X server's keyboard instead.
KEYS = {"space": " ", "Escape": "\ue00c", "r": "r", "s": "s", "Return": "\ue006", "KP_Enter": None}


def catch_errors(folder):
    """Replaces the link to index.html with a copy that records page errors."""
    path = os.path.join(folder, "index.html")
    with open(path) as f:
        text = f.read()
    head = text.index("<head>") + len("<head>")
    os.remove(path)
    with open(path, "w") as f:
        f.write(text[:head] + CATCHER + text[head:])


class WebKitSession(WebSession):
    def __init__(self, progress=None, files=None, prepare=None, may_throw=False):
        def prepare_all(folder):
            catch_errors(folder)
            if prepare:
                prepare(folder)
        super().__init__(progress=progress, files=files, prepare=prepare_all, may_throw=may_throw)

    def open_browser(self):
        self.close_browser()
        self.browser = Browser(os.path.join(self.tmp, "browser"))
        self.page = self.browser.page()
        return self.page

    def begin(self, wait_window=True):
        super().begin(wait_window)
        if wait_window:
            # The first frame shows before the game decodes its pictures,
            # which takes WebKit up to seconds on a loaded machine (Chromium
            # a fraction of one): the scenarios' keys are for the intro, as
            # a player's are, not for the loading.
            self.page.wait_for("Module.framesShown > 1", 20)
        return self

    def key(self, name, hold=0.08, after=0.1):
        if KEYS[name] is None:
            self.page.x_key(name, hold=hold)
        else:
            self.page.key(KEYS[name], hold=hold)
        time.sleep(after)

    def double_click(self, x, y):
        # One request, so that our own latency adds nothing; the driver
        # still holds each event until the busy page has taken the one
        # before, which on a loaded machine stretches a 60 ms double click
        # past 110 ms, near the game's 120 ms window: the holds are as short
        # as the game still sees (a release in the turn of its press counts
        # a turn later), the gap longer than a frame keeps the presses apart.
        self.page.pointer(self.page.to(*self.at(x, y)), *self.page.clicks([(0.01, 0.05), (0.01, 0)]))
        time.sleep(0.1)

    def exceptions(self):
        return self.page.thrown + self.page.errors()
