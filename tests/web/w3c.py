"""What the browser sessions driven by W3C WebDriver's actions share
(Firefox over BiDi, firefox.py; WebKit over classic WebDriver, webkit.py):
keys by WebDriver's values, a double click in one request, new tabs read
from the browser's own list of them, and page errors that fail a scenario.
Their page gives tabs() ({id: address} of the other tabs), close_tab(id),
show() (the game's tab in front) and errors()."""
import os
import time

from session import WebSession, repeats  # first: it puts tests/e2e on the path

from PIL import Image  # noqa: E402

from actions import BUTTONS, KEYS, clicks, to  # noqa: E402


# Records the kinds of pointer that pressed on the page, from its first script on.
POINTERS = ("window.pointerKinds = {};"
            "addEventListener('pointerdown', function (e) { pointerKinds[e.pointerType] = true; }, true);")
# Loses a mouse button's releases once asked to (hold_button): a listener
# ahead of every one of the page's, from its first script on, so that none
# of them sees the release.
LOSE_RELEASES = ("(function () { var lost = null;"
                 " function stop(e) { if (e.button === lost) e.stopImmediatePropagation(); }"
                 " ['pointerup', 'mouseup'].forEach(function (t) { addEventListener(t, stop, true); });"
                 " window.loseReleases = function (button) { lost = button; }; })();")


class W3CSession(WebSession):
    keys = KEYS

    def __init__(self, touch=False, **options):
        super().__init__(touch=touch, **options)
        self.first_script(LOSE_RELEASES)
        if touch:
            # A driver may hand a touch pointer's actions on as a mouse's
            # (WebKitGTK's does): a finger's scenario makes sure the page
            # saw fingers (besides the mouse it may click with too), or it
            # would pass as a mouse's.
            self.first_script(POINTERS)

    def __exit__(self, exc_type, *exc):
        if exc_type is None and self.touch and self.page:
            try:
                kinds = sorted(self.page.eval("Object.keys(window.pointerKinds || {})"))
                if kinds and "touch" not in kinds:
                    raise AssertionError("the taps reached the page as presses of %s, not a finger's: this "
                                         "driver does not touch" % kinds)
            except BaseException:
                self.close()
                raise
        return super().__exit__(exc_type, *exc)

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

    def hold_key(self, name, seconds):
        """Holds a key down for seconds with its auto-repeat (the first
        500 ms after the press, then every 33 ms): WebDriver keeps the key
        down between requests, and a keyDown of a key already down is a
        repeat (the event's repeat is true). A request each, on the clock:
        one request's pauses would add the driver's own time per step."""
        def send(kind):
            self.page.actions({"type": "key", "id": "keyboard", "actions": [{"type": kind, "value": value}]})
        value = self.keys[name]
        send("keyDown")
        down = time.time()  # the request returns once the press is dispatched
        for at in repeats(seconds):
            time.sleep(max(0, down + at - time.time()))
            send("keyDown")
        time.sleep(max(0, down + seconds - time.time()))
        send("keyUp")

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

    def button_steps(self, x, y, *steps, gap=0.1):
        """Mouse buttons pressed and let go at (x, y) in the order given,
        ("down" or "up", "left" or "right"), gap seconds apart, in one
        request: a button never let go here stays down in WebDriver's input
        state (the next call may let it go)."""
        actions = [to(*self.at(x, y))]
        for kind, name in steps:
            if len(actions) > 1:
                actions.append({"type": "pause", "duration": int(gap * 1000)})
            actions.append({"type": "pointerDown" if kind == "down" else "pointerUp", "button": BUTTONS[name]})
        self.page.pointer(*actions)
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

    def hold_button(self, x, y, button):
        # The button is released, but the page's listeners never see it. (Left
        # down in WebDriver's input state instead, it would stay held: the
        # next press of another button then comes as a move with both down,
        # not the fresh press that follows a release lost to a menu.)
        code = BUTTONS[button]
        self.page.eval("loseReleases(%d)" % code)
        self.page.pointer(to(x, y), {"type": "pointerDown", "button": code}, {"type": "pause", "duration": 100},
                          {"type": "pointerUp", "button": code})
        time.sleep(0.2)
        self.page.eval("loseReleases(null)")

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
