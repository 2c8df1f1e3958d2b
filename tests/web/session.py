"""Plays the browser build in headless Chromium like a player, with the same
methods as the desktop scenarios' Session (tests/e2e/harness.py), so that
their matches and screens (Match, to_menu, play_screens) play here too.

Each WebSession serves its own copy of the site folder (links to the built
files, plus whatever a scenario adds or damages) on a free port of
127.0.0.1, starts its own Chromium with its own profile, and ends only what
it started; a scenario whose page threw fails. Positions are the game's
own: the page shows the picture at scale 1 in a 1000 x 700 viewport, so a
canvas pixel is a CSS pixel.
"""
import base64
import hashlib
import io
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time
import urllib.parse

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "e2e"))

import numpy  # noqa: E402
from PIL import Image  # noqa: E402

from cdp import Browser  # noqa: E402

SITE = os.environ.get("LASTCHERRY_SITE", os.path.join(HERE, "..", "..", "build-web", "site"))
HOLD = 0.06
VIEWPORT = (1000, 700)
# xdotool's key names, as the desktop scenarios give them: (code, key, Windows key code).
KEYS = {"space": ("Space", " ", 32), "Escape": ("Escape", "Escape", 27), "r": ("KeyR", "r", 82),
        "s": ("KeyS", "s", 83), "Return": ("Enter", "Enter", 13), "KP_Enter": ("NumpadEnter", "Enter", 13),
        "Super_L": ("MetaLeft", "Meta", 91), "Control_L": ("ControlLeft", "Control", 17),
        "Tab": ("Tab", "Tab", 9), "m": ("KeyM", "m", 77),
        "Left": ("ArrowLeft", "ArrowLeft", 37), "Up": ("ArrowUp", "ArrowUp", 38),
        "Right": ("ArrowRight", "ArrowRight", 39), "Down": ("ArrowDown", "ArrowDown", 40)}
KEYS.update({str(d): ("Digit%d" % d, str(d), 48 + d) for d in range(10)})
KEYS.update({"KP_%d" % d: ("Numpad%d" % d, str(d), 96 + d) for d in range(10)})
# The modifier each key is, as DevTools' key events carry it (Ctrl 2; Meta, Cmd on a Mac: 4).
MODIFIERS = {"Control_L": 2, "Super_L": 4}
# The mouse's buttons: DevTools' name and its bit in a mouse event's buttons.
BUTTONS = {"left": ("left", 1), "right": ("right", 2)}


def repeats(seconds, delay=0.5, interval=0.033):
    """When a keyboard held down for seconds repeats its key, in seconds
    from the press: after the delay, then every interval."""
    out, at = [], delay
    while at < seconds:
        out.append(at)
        at += interval
    return out


def replace(path, data):
    """Writes data as a file of its own at path, which may be a link to the
    build's file: never written through."""
    os.remove(path)
    with open(path, "wb") as f:
        f.write(data)


# A standard-mapping pad the test holds the buttons and left stick of, put
# in place of the browser's before the page's own scripts run. As a browser
# does, it shows the pad to the page only once one of its buttons is
# pressed: until then getGamepads() has no pad; then gamepadconnected.
# padAsked counts the page's questions.
FAKE_PAD = """(function () {
  var pad = {id: 'Test pad (STANDARD GAMEPAD)', index: 0, connected: true, mapping: 'standard',
             timestamp: 0, axes: [0, 0, 0, 0], buttons: []}, shown = false;
  for (var i = 0; i < 17; i++) pad.buttons.push({pressed: false, touched: false, value: 0});
  window.padAsked = 0;
  navigator.getGamepads = function () { padAsked++; return [shown ? pad : null, null, null, null]; };
  window.pressPad = function (button, down) {
    var b = pad.buttons[button];
    b.pressed = b.touched = down;
    b.value = down ? 1 : 0;
    pad.timestamp = performance.now();
    if (down && !shown) {
      shown = true;
      var e = new Event('gamepadconnected');
      e.gamepad = pad;
      dispatchEvent(e);
    }
  };
  window.tiltPad = function (axis, value) { pad.axes[axis] = value; pad.timestamp = performance.now(); };
})();"""
# The standard mapping's buttons, and the left stick's axes (up negative).
PAD_BUTTONS = {"A": 0, "B": 1, "X": 2, "Y": 3, "Back": 8, "Start": 9, "Up": 12, "Down": 13, "Left": 14, "Right": 15}
PAD_AXES = {"StickLeft": (0, -1.0), "StickRight": (0, 1.0), "StickUp": (1, -1.0), "StickDown": (1, 1.0)}


class WebSession:
    driver = "chromium"  # the LASTCHERRY_DRIVER whose browser this session plays

    def __init__(self, progress=None, files=None, prepare=None, touch=False, block_storage=False, may_throw=False,
                 browser_args=()):
        """progress: the text stored for images/test.txt before the game
        starts; files: {name: text} placed beside index.html; prepare(folder)
        may change the served folder's files (links to the build's: replace,
        never write through them); may_throw: the page may throw (Emscripten's
        loader throws when the data file does not arrive); browser_args:
        Chromium's own, added to its command line."""
        # A scenario that makes its own session plays that browser only: under
        # another driver it fails, rather than play this one's in its name.
        driver = os.environ.get("LASTCHERRY_DRIVER", self.driver)
        if driver != self.driver:
            raise RuntimeError("LASTCHERRY_DRIVER=%s: this scenario plays in %s only (skip it there: "
                               "tests/scenarios.py SKIPS)" % (driver, self.driver))
        if not os.path.isdir(SITE):
            raise FileNotFoundError("no site folder at %s: build it with bash scripts/web.sh" % SITE)
        self.tmp = tempfile.mkdtemp(prefix="lastcherry-web-")
        self.site = os.path.join(self.tmp, "site")
        os.makedirs(self.site)
        for name in os.listdir(SITE):
            os.symlink(os.path.abspath(os.path.join(SITE, name)), os.path.join(self.site, name))
        for name, text in (files or {}).items():
            with open(os.path.join(self.site, name), "w") as f:
                f.write(text)
        if prepare:
            prepare(self.site)
        self.server = None
        self.url = "http://127.0.0.1:%s/" % self.serve(port=0)
        self.profile = os.path.join(self.tmp, "profile")
        self.preset, self.touch, self.block_storage = progress, touch, block_storage
        self.may_throw, self.browser_args = may_throw, browser_args
        self.browser = self.page = None
        self.origin = (0, 0)
        self.listening = False
        self.buttons_down, self.last_press = 0, (None, 0.0, 0)

    def serve(self, *options, port=None):
        """(Re)starts the session's host, on its port (the same origin, so
        the browser's copies and storage stay the site's): options are
        serve.py's, how the host lets browsers keep its files and a log of
        its answers. Returns the port."""
        self.stop_host()
        if port is None:
            port = urllib.parse.urlsplit(self.url).port
        self.server = subprocess.Popen([sys.executable, os.path.join(HERE, "serve.py"), self.site, str(port), *options],
                                       stdout=subprocess.PIPE, text=True)
        return self.server.stdout.readline().strip()

    def stop_host(self):
        """The host is gone: the browser finds nobody at its address."""
        if self.server and self.server.poll() is None:
            self.server.terminate()
            self.server.wait()
        if self.server:
            self.server.stdout.close()

    # The browser and the page.
    def open_browser(self):
        self.close_browser()
        if self.block_storage:
            # The player's setting that blocks every site's storage (cookies and site data).
            os.makedirs(os.path.join(self.profile, "Default"), exist_ok=True)
            with open(os.path.join(self.profile, "Default", "Preferences"), "w") as f:
                json.dump({"profile": {"default_content_setting_values": {"cookies": 2}}}, f)
        self.browser = Browser(self.profile, self.browser_args, width=VIEWPORT[0], height=VIEWPORT[1])
        self.page = self.browser.page()
        self.page.send("Runtime.enable")
        self.page.send("Page.enable")
        self.page.send("Target.setDiscoverTargets", discover=True)  # for new_tabs()
        self.page.send("Emulation.setDeviceMetricsOverride", width=VIEWPORT[0], height=VIEWPORT[1],
                       deviceScaleFactor=1, mobile=False)
        if self.touch:
            self.page.send("Emulation.setTouchEmulationEnabled", enabled=True, maxTouchPoints=5)
        return self.page

    def first_script(self, source):
        """Runs source before the page's own scripts, on every load of the
        page that follows (called before the first): the session's copy of
        index.html gets it first in its head (any browser), and the offline
        copy's worker that page's sum, so that it keeps this page as it
        would the build's."""
        path = os.path.join(self.site, "index.html")
        with open(path) as f:
            text = f.read()
        head = text.index("<head>") + len("<head>")
        text = text[:head] + "<script>" + source + "</script>" + text[head:]
        replace(path, text.encode())
        worker = os.path.join(self.site, "service-worker.js")
        with open(worker) as f:
            code = f.read()
        page = hashlib.sha256(text.encode()).hexdigest()
        replace(worker, re.sub(r"('index\.html': ')\w+'", lambda m: m.group(1) + page + "'", code).encode())

    def attach_pad(self):
        """Gives the page a gamepad the test holds the buttons of (before the
        page loads); as a browser does, the page sees it from its first press."""
        self.first_script(FAKE_PAD)

    def pad(self, name, hold=0.12, after=0.15):
        """Holds one of the pad's buttons (A, B, X, Y, Back, Start), the
        D-pad's Up, Down, Left or Right, or the left stick's StickUp...,
        for a few frames (less than the 400 ms after which a held direction
        repeats)."""
        if name in PAD_BUTTONS:
            self.page.eval("pressPad(%d, true)" % PAD_BUTTONS[name])
            time.sleep(hold)
            self.page.eval("pressPad(%d, false)" % PAD_BUTTONS[name])
        else:
            axis, value = PAD_AXES[name]
            self.page.eval("tiltPad(%d, %r)" % (axis, value))
            time.sleep(hold)
            self.page.eval("tiltPad(%d, 0)" % axis)
        time.sleep(after)

    def close_browser(self):
        if self.browser:
            self.browser.close()
        self.browser = self.page = None

    def store_progress(self, text):
        """Puts text where the page keeps images/test.txt, before the page loads."""
        self.store_entries({"images/test.txt": text})

    def store_entries(self, entries):
        """Replaces what the page's storage holds with entries ({key: value},
        values as JSON gives them), as a player editing site data, or another
        version of the page, could leave it. The page is then elsewhere: load()."""
        self.page.goto(self.url + "robots.txt")  # any page of the same origin
        self.page.wait_for("location.pathname === '/robots.txt' && document.readyState === 'complete'")
        self.page.eval("""new Promise(function (resolve, reject) {
            var entries = %s;
            var r = indexedDB.open('lastcherry', 1);
            r.onupgradeneeded = function () { r.result.createObjectStore('files'); };
            r.onerror = reject;
            r.onsuccess = function () {
                var tx = r.result.transaction('files', 'readwrite'), store = tx.objectStore('files');
                store.clear();
                Object.keys(entries).forEach(function (key) { store.put(entries[key], key); });
                tx.oncomplete = function () { r.result.close(); resolve(true); };
                tx.onerror = reject;
            };
        })""" % json.dumps(entries), await_promise=True)

    def stored_entries(self):
        """Everything the page's storage holds, {key: value}."""
        return self.page.eval("""new Promise(function (resolve, reject) {
            var r = indexedDB.open('lastcherry', 1), entries = {};
            r.onupgradeneeded = function () { r.result.createObjectStore('files'); };
            r.onerror = reject;
            r.onsuccess = function () {
                var cursor = r.result.transaction('files').objectStore('files').openCursor();
                cursor.onsuccess = function () {
                    var c = cursor.result;
                    if (c) { entries[c.key] = c.value; c.continue(); } else { r.result.close(); resolve(entries); }
                };
                cursor.onerror = reject;
            };
        })""", await_promise=True)

    def load(self, wait_card="start"):
        """Opens the page and waits for its card: "start", "failure" or None."""
        if not self.browser:
            self.open_browser()
            if self.preset is not None:
                self.store_progress(self.preset)
        self.open_page(wait_card)
        self.place_picture()
        return self.page

    def place_picture(self):
        """Takes the picture's place on the page: here at scale 1."""
        rect = self.rect("stage")
        self.origin = (rect[0], rect[1])
        assert rect[2:] == [800, 600], "the picture is not at scale 1: %s" % rect

    def rect(self, element_id):
        """An element's box on the page, CSS px: left, top, width, height."""
        return self.page.eval("(function(){var r=document.getElementById(%s).getBoundingClientRect();"
                              "return [r.left, r.top, r.width, r.height]})()" % json.dumps(element_id))

    def open_page(self, wait_card):
        """Goes to the game's page and waits for its card, if any. The page
        left behind is marked first: it may answer a while yet (with its own
        card showing) and must not pass for the new one."""
        self.page.eval("window.lastcherryLeft = true")
        self.page.goto(self.url + "index.html")
        card = ("(function(){var c=document.getElementById(%s);return c&&!c.hidden})()" % json.dumps(wait_card)
                if wait_card else "true")
        self.page.wait_for("!window.lastcherryLeft && document.readyState !== 'loading' && " + card, 30)

    def click_element(self, element_id):
        """Clicks (or taps) the middle of one of the page's own elements."""
        x, y = self.element_centre(element_id)
        (self.page.tap if self.touch else self.page.press)(x, y)

    def element_centre(self, element_id):
        return self.page.eval("(function(){var r=document.getElementById(%s).getBoundingClientRect();"
                              "return [r.left + r.width / 2, r.top + r.height / 2]})()" % json.dumps(element_id))

    def start(self, wait_window=True):
        """Opens the page and clicks its start card: the game starts."""
        self.load()
        if self.listening:
            self.page.eval("Module.pcmCapture = []")
        return self.begin(wait_window)

    def listen(self):
        """Keeps what the game's sound mixes from the next start on (the
        page's test hook), for heard()."""
        self.listening = True

    def heard(self):
        """What the game mixed since the start: ([left, right], rate), 16-bit."""
        path, rate = self.page.eval("[Module.audioPath, Module.audioCtx.sampleRate]")
        print("sound through %s at %d Hz" % (path, rate))
        data = self.page.eval("""(function () {
            var n = 0; Module.pcmCapture.forEach(function (b) { n += b.length; });
            var all = new Int16Array(n), at = 0;
            Module.pcmCapture.forEach(function (b) { all.set(b, at); at += b.length; });
            var bytes = new Uint8Array(all.buffer), text = '';
            for (var i = 0; i < bytes.length; i += 0x8000)
                text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
            return btoa(text);
        })()""")
        pcm = numpy.frombuffer(base64.b64decode(data), dtype="<i2").astype(numpy.float64) / 32768
        return [pcm[0::2], pcm[1::2]], rate

    def mixed_seconds(self):
        """How much sound the game has mixed since the start (what heard()
        reads), in seconds: it grows only while the browser plays it."""
        return self.page.eval("(function () { var n = 0; Module.pcmCapture.forEach(function (b) {"
                              " n += b.length; }); return n / 2 / Module.audioCtx.sampleRate; })()")

    def begin(self, wait_window=True):
        """Clicks the start card of the page loaded."""
        self.click_element("start-button")
        if wait_window:
            self.page.wait_for("Module.framesShown > 0", 20)
            if self.listening:
                # The game's sounds are mixed once the browser's output runs:
                # opening it takes Firefox more than a second on a loaded
                # machine, and what the scenario plays meanwhile waits.
                self.page.wait_for("Module.audioCtx.state === 'running'", 10)
        return self

    def card(self):
        """The card the page shows over the picture, or None."""
        return self.page.eval("(function(){var c=document.querySelector('.card:not([hidden])');"
                              "return c ? c.id : null})()")

    # Input, at the game's own coordinates.
    def at(self, x, y):
        return self.origin[0] + x, self.origin[1] + y

    def move(self, x, y):
        self.page.move(*self.at(x, y))
        time.sleep(0.05)

    def click(self, x, y, hold=None, after=0.1):
        self.down_up(x, y, hold or HOLD)
        # A finger's single tap is decided once its double tap's 300 ms have
        # passed: a tap sooner after it would make a double tap.
        time.sleep(max(after, 0.45) if self.touch else after)

    def down_up(self, x, y, hold):
        if self.touch:
            self.page.tap(*self.at(x, y), hold=hold)
        else:
            self.page.press(*self.at(x, y), hold=hold)

    def press(self, x, y, seconds):
        self.click(x, y, hold=seconds, after=0.2)

    def set_viewport(self, width, height, density=1):
        """The page's size in CSS px, and device pixels per CSS pixel."""
        self.page.send("Emulation.setDeviceMetricsOverride", width=width, height=height, deviceScaleFactor=density,
                       mobile=False)

    def swipe(self, start, end, seconds=0.3, steps=10):
        """A finger drawn from start to end (page positions, CSS px) over
        seconds, then lifted."""
        (x0, y0), (x1, y1) = start, end
        self.page.touch("touchStart", x0, y0)
        for i in range(1, steps + 1):
            time.sleep(seconds / steps)
            self.page.touch("touchMove", x0 + (x1 - x0) * i / steps, y0 + (y1 - y0) * i / steps)
        self.page.touch("touchEnd")

    def hide_page(self):
        """Hides the game's page (another tab in front of it) until
        show_page(the value returned)."""
        other = self.page.send("Target.createTarget", url="about:blank")["targetId"]
        self.page.wait_for("document.hidden", 5)
        return other

    def show_page(self, other):
        self.page.send("Target.closeTarget", targetId=other)
        self.page.send("Page.bringToFront")
        self.page.wait_for("!document.hidden", 5)

    def hold_button(self, x, y, button):
        """Presses a mouse button ("left", "right") at page position (x, y)
        and never releases it: the page sees no release, as when it goes to
        a menu the press opened."""
        self.page.mouse("mousePressed", x, y, button, {"left": 1, "right": 2}[button], 1)

    def button_steps(self, x, y, *steps, gap=0.1):
        """Mouse buttons pressed and let go at (x, y) in the order given,
        ("down" or "up", "left" or "right"), gap seconds apart, and nothing
        else: a button never let go here stays down (the next call may let
        it go). A press within half a second of the last one, in the same
        place, counts as its second click, as the browser counts them."""
        px, py = self.at(x, y)
        self.page.mouse("mouseMoved", px, py, buttons=self.buttons_down)
        for n, (kind, name) in enumerate(steps):
            if n:
                time.sleep(gap)
            button, bit = BUTTONS[name]
            if kind == "down":
                place, when, count = self.last_press
                count = count + 1 if place == (px, py) and time.time() - when < 0.5 else 1
                self.last_press = ((px, py), time.time(), count)
                self.buttons_down |= bit
            else:
                count = self.last_press[2]
                self.buttons_down &= ~bit
            self.page.mouse("mousePressed" if kind == "down" else "mouseReleased", px, py, button,
                            self.buttons_down, count)
        time.sleep(gap)

    def double_click(self, x, y):
        for gap in (0.03, 0):
            self.down_up(x, y, 0.05)
            time.sleep(gap)
        time.sleep(0.1)

    def key(self, name, hold=0.08, after=0.1):
        self.page.key(*KEYS[name], hold=hold)
        time.sleep(after)

    def hold_key(self, name, seconds):
        """Holds a key down for seconds, as a real keyboard does: the
        browser's own auto-repeat follows (repeated keydowns with repeat
        true, the first 500 ms after the press, then every 33 ms), and the
        key comes up after seconds."""
        code, key, vk = KEYS[name]
        base = dict(code=code, key=key, windowsVirtualKeyCode=vk, nativeVirtualKeyCode=vk)
        text = key if len(key) == 1 else ""
        self.page.send("Input.dispatchKeyEvent", type="keyDown", text=text, **base)
        down = time.time()  # the call returns once the press is dispatched
        for at in repeats(seconds):
            time.sleep(max(0, down + at - time.time()))
            self.page.send("Input.dispatchKeyEvent", type="keyDown", text=text, autoRepeat=True, **base)
        time.sleep(max(0, down + seconds - time.time()))
        self.page.send("Input.dispatchKeyEvent", type="keyUp", **base)

    def key_steps(self, *steps, gap=0.1):
        """Keys pressed and let go in the order given, ("down" or "up",
        name), gap seconds apart, and nothing else: a key never let go here
        stays down, as a browser that sends no release leaves it."""
        modifiers = 0
        for kind, name in steps:
            code, key, vk = KEYS[name]
            if kind == "down":
                modifiers |= MODIFIERS.get(name, 0)
            else:
                modifiers &= ~MODIFIERS.get(name, 0)
            self.page.send("Input.dispatchKeyEvent", type="keyDown" if kind == "down" else "keyUp", code=code,
                           key=key, windowsVirtualKeyCode=vk, nativeVirtualKeyCode=vk, modifiers=modifiers,
                           text=key if kind == "down" and len(key) == 1 else "")
            time.sleep(gap)

    def control_centre(self, label):
        """The middle of the page's own button labelled label."""
        return self.page.eval("(function(){var b=Array.from(document.querySelectorAll('#controls button'))"
                              ".find(function(b){return b.textContent === %s});var r=b.getBoundingClientRect();"
                              "return [r.left + r.width / 2, r.top + r.height / 2]})()" % json.dumps(label))

    def page_key(self, label, hold=HOLD, after=0.1):
        """Presses one of the page's own key controls, as a finger would."""
        x, y = self.control_centre(label)
        if self.touch:
            self.page.tap(x, y, hold=hold)
        else:
            self.page.press(x, y, hold=hold)
        time.sleep(after)

    # What the player sees and what the game keeps.
    def shot(self):
        """The canvas's own pixels (the game's picture, whatever CSS does with it)."""
        data = self.page.eval("Module.canvas.toDataURL('image/png')")
        with Image.open(io.BytesIO(base64.b64decode(data.split(",", 1)[1]))) as img:
            return img.convert("RGB")

    def device_shot(self, rect):
        """The page's device pixels in rect (CSS pixels: left, top, width, height)."""
        data = self.page.send("Page.captureScreenshot", format="png",
                              clip=dict(x=rect[0], y=rect[1], width=rect[2], height=rect[3], scale=1))["data"]
        with Image.open(io.BytesIO(base64.b64decode(data))) as img:
            return img.convert("RGB")

    def screenshot(self, path):
        """The whole page as the player sees it, cards and controls too."""
        self.page.screenshot(path)

    def stored_progress(self):
        """The text the browser's storage keeps for images/test.txt, or None."""
        return self.page.eval("""new Promise(function (resolve) {
            var r = indexedDB.open('lastcherry', 1);
            r.onupgradeneeded = function () { r.result.createObjectStore('files'); };
            r.onerror = function () { resolve(null); };
            r.onsuccess = function () {
                var g = r.result.transaction('files').objectStore('files').get('images/test.txt');
                g.onsuccess = function () { r.result.close(); resolve(g.result === undefined ? null : g.result); };
                g.onerror = function () { resolve(null); };
            };
        })""", await_promise=True)

    def progress(self):
        """The stored progress; before the browser starts, what it will find."""
        return self.stored_progress() if self.page else self.preset

    def wait_exit(self, timeout=10):
        """0 when the page shows its end card, 1 for its failure card, None
        while neither shows."""
        try:
            self.page.wait_for("(function(){var c=document.querySelector('.card:not([hidden])');"
                               "return c && (c.id === 'end' || c.id === 'failure')})()", timeout)
        except TimeoutError:
            return None
        return 0 if self.card() == "end" else 1

    def links_opened(self, at_least=0):
        """How many times the web link opened a new tab, once at least that
        many did and no more for half a second; the tabs are closed and the
        game's is shown again (a hidden page pauses the game)."""
        end, seen, settled = time.time() + 5, -1, time.time()
        while time.time() < end:
            now = self.page.eval("window.lastcherryLinksOpened || 0")
            if now != seen:
                seen, settled = now, time.time()
            if seen >= at_least and time.time() - settled > 0.5:
                break
            time.sleep(0.1)
        self.new_tabs()
        return seen

    def failure_line(self):
        return self.page.eval("document.getElementById('failure-line').textContent")

    def alive(self):
        """No card over the picture, and the game still takes its turns: a
        game asleep until the player's next input is woken as by one."""
        if self.card() is not None:
            return False
        turn = self.page.eval("(Module.alAsleep && Module.alInput(), Module.turnEnded)") or 0
        try:
            self.page.wait_for("(Module.turnEnded || 0) > %r" % turn, 2)
        except TimeoutError:
            return False
        return True

    # What a screen reader gets: the browser's accessibility tree, read
    # through DevTools' Accessibility domain (not the page's own variables).
    def _ax(self, selector):
        """The accessibility node of the page's element matched by selector."""
        root = self.page.send("DOM.getDocument", depth=0)["root"]["nodeId"]
        node = self.page.send("DOM.querySelector", nodeId=root, selector=selector)["nodeId"]
        if not node:
            raise AssertionError("no element %s on the page" % selector)
        nodes = self.page.send("Accessibility.getPartialAXTree", nodeId=node, fetchRelatives=False)["nodes"]
        return node, nodes[0]

    @staticmethod
    def _role_name(ax):
        return ax.get("role", {}).get("value"), ax.get("name", {}).get("value")

    def accessible(self, element_id):
        """(role, name) of an element, as the accessibility tree has them."""
        return self._role_name(self._ax("#" + element_id)[1])

    def accessible_button(self, label):
        """(role, name) of the page's button whose text is label."""
        index = self.page.eval("Array.from(document.querySelectorAll('#controls button')).findIndex(function (b)"
                               "{ return b.textContent === %s })" % json.dumps(label))
        return self._role_name(self._ax("#controls button:nth-of-type(%d)" % (index + 1))[1])

    def told(self):
        """The lines of the page's live region, as the accessibility tree
        gives them to a screen reader."""
        node, ax = self._ax("#said")
        if self._role_name(ax)[0] != "status" or not any(
                p.get("name") == "live" and p.get("value", {}).get("value") == "polite" for p in ax.get("properties", [])):
            raise AssertionError("the game's sentences are in no polite live region: %s" % ax)
        texts = self.page.send("Accessibility.queryAXTree", nodeId=node, role="StaticText")["nodes"]
        return [self._role_name(t)[1] for t in texts]

    def wait_held_by_card(self, timeout=20):
        """Waits until the game has loaded behind the start card and waits
        there: its first turn is held (the clock the platform keeps stops)."""
        self.page.wait_for("!!(window.Module && Module.alClock && Module.alClock.held)", timeout)

    def new_tabs(self):
        """The addresses of the tabs opened since the last call (after
        open_browser's Target.setDiscoverTargets); closes them and shows the
        game's tab again: a hidden page pauses the game."""
        page = self.page
        time.sleep(1.0)
        # A tab opened under load may still be blank: wait for its address.
        end = time.time() + 10
        while True:
            page.drain()
            urls = {}
            for e in page.events:
                info = e.get("params", {}).get("targetInfo", {})
                if e.get("method") in ("Target.targetCreated", "Target.targetInfoChanged") \
                        and info.get("type") == "page" and info["targetId"] != page.id:
                    if info["url"] not in ("", "about:blank") or info["targetId"] not in urls:
                        urls[info["targetId"]] = info["url"]
            if all(u not in ("", "about:blank") for u in urls.values()) or time.time() > end:
                break
            time.sleep(0.2)
        page.events[:] = [e for e in page.events if not e.get("method", "").startswith("Target.")]
        for target in urls:
            page.send("Target.closeTarget", targetId=target)
        page.send("Page.bringToFront")
        time.sleep(0.3)
        return list(urls.values())

    def exceptions(self):
        self.page.drain()
        return [e["params"]["exceptionDetails"] for e in self.page.events if e.get("method") == "Runtime.exceptionThrown"]

    def close(self):
        self.close_browser()
        self.stop_host()
        if os.environ.get("LASTCHERRY_KEEP"):
            print("kept", self.tmp)
        else:
            shutil.rmtree(self.tmp, ignore_errors=True)

    def __enter__(self):
        return self

    def __exit__(self, exc_type, *exc):
        # Whatever the scenario played, the page must not have thrown.
        try:
            thrown = self.exceptions() if exc_type is None and self.page and not self.may_throw else []
            if thrown:
                raise AssertionError("the page threw: %s" % thrown)
        finally:
            self.close()
