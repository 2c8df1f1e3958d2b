"""What the browser sessions driven by W3C WebDriver's actions share
(Firefox over BiDi, firefox.py; WebKit over classic WebDriver, webkit.py):
keys by WebDriver's values, a double click in one request, new tabs read
from the browser's own list of them, and page errors that fail a scenario.
Their page gives tabs() ({id: address} of the other tabs), close_tab(id),
show() (the game's tab in front) and errors()."""
import os
import time

from session import WebSession  # first: it puts tests/e2e on the path

from PIL import Image  # noqa: E402

from actions import KEYS, clicks, to  # noqa: E402


class W3CSession(WebSession):
    keys = KEYS

    def open_browser(self):
        self.close_browser()
        self.browser = self.new_browser()
        self.page = self.browser.page()
        self.known_tabs = set(self.page.tabs())
        return self.page

    def new_browser(self):
        raise NotImplementedError

    def key(self, name, hold=0.08, after=0.1):
        self.page.key(self.keys[name], hold=hold)
        time.sleep(after)

    def key_steps(self, *steps, gap=0.1):
        """Keys pressed and let go in the order given, ("down" or "up",
        name), gap seconds apart, in one request: a key never let go here
        stays down (WebDriver keeps it down until its actions are released)."""
        actions = []
        for kind, name in steps:
            if actions:
                actions.append({"type": "pause", "duration": int(gap * 1000)})
            actions.append({"type": "keyDown" if kind == "down" else "keyUp", "value": self.keys[name]})
        self.page.actions({"type": "key", "id": "keyboard", "actions": actions})
        time.sleep(gap)

    def double_click(self, x, y):
        # One request, so that our own latency adds nothing; a driver still
        # holds each event until the busy page has taken the one before,
        # which on a loaded machine stretches a 60 ms double click past
        # 110 ms, near the game's 120 ms window: the holds are as short as
        # the game still sees (a release in the turn of its press counts a
        # turn later), the gap longer than a frame keeps the presses apart.
        kind = "touch" if self.touch else "mouse"
        self.page.pointer(to(*self.at(x, y)), *clicks([(0.01, 0.05), (0.01, 0)]), kind=kind)
        time.sleep(0.1)

    def new_tabs(self):
        """The addresses of the tabs opened since the last call; closes them
        and shows the game's tab again: a hidden page pauses the game."""
        time.sleep(1.0)
        end = time.time() + 10
        while True:
            opened = {t: url for t, url in self.page.tabs().items() if t not in self.known_tabs}
            if all(url not in ("", "about:blank") for url in opened.values()) or time.time() > end:
                break
            time.sleep(0.2)
        for tab in opened:
            self.page.close_tab(tab)
        self.page.show()
        time.sleep(0.3)
        return list(opened.values())

    def device_shot(self, rect):
        path = os.path.join(self.tmp, "device.png")
        self.page.screenshot(path, clip=dict(x=rect[0], y=rect[1], width=rect[2], height=rect[3]))
        with Image.open(path) as img:
            return img.convert("RGB")

    def exceptions(self):
        return self.page.errors()
