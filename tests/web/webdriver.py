"""A small client of W3C WebDriver (classic, over HTTP), on Python's
standard library, for WebKitGTK's WebKitWebDriver and its MiniBrowser.

Browser() starts its own Xvfb and its own WebKitWebDriver on a free port of
127.0.0.1, in a folder of its own (HOME, TMPDIR and the runtime folder, so
the browser leaves nothing elsewhere), opens one browser session and ends
only what it started. Page gives the surface of cdp.Page that the sessions
use: trusted input through the driver's actions, JavaScript, navigation.
"""
import base64
import json
import os
import signal
import socket
import subprocess
import time
import urllib.error
import urllib.request

from actions import ActionsInput
from client_parts import end, sound_server, wait_for
from harness import start_xvfb  # tests/e2e, on the path through session.py

MINIBROWSER = os.environ.get("LASTCHERRY_MINIBROWSER", "/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser")

# Records what the page throws, from the first script on (classic WebDriver
# has no event for it): uncaught errors and unhandled rejections.
CATCHER = """window.__thrown = [];
addEventListener('error', function (e) { __thrown.push(String(e.message) + ' at ' + e.filename + ':' + e.lineno); });
addEventListener('unhandledrejection', function (e) { __thrown.push('unhandled rejection: ' + String(e.reason)); });"""


class WebDriverError(RuntimeError):
    pass


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class Browser:
    def __init__(self, folder, width=1000, height=700):
        """A browser whose viewport is width x height CSS pixels."""
        self.folder = folder
        os.makedirs(folder, exist_ok=True)
        self.xvfb = self.driver = self.sound = None
        self.session = None
        self.log = open(os.path.join(folder, "webdriver.log"), "w")
        try:
            self._start(width, height)
        except BaseException:
            self.close()
            raise

    def _start(self, width, height):
        # A held key repeats as a keyboard's: the first repeat 500 ms after
        # the press, then every 33 ms (the X server's default is 660 and 40).
        self.xvfb, display = start_xvfb("1280x1024x24", "-ardelay", "500", "-arinterval", "33")
        run = os.path.join(self.folder, "run")
        os.makedirs(run, mode=0o700, exist_ok=True)
        env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "HOME": self.folder, "TMPDIR": self.folder,
               "XDG_RUNTIME_DIR": run, "XDG_CACHE_HOME": os.path.join(self.folder, "cache"),
               "XDG_CONFIG_HOME": os.path.join(self.folder, "config"),
               "XDG_DATA_HOME": os.path.join(self.folder, "data"), "DISPLAY": display, "LANG": "C.UTF-8"}
        self.sound, sound_socket = sound_server(os.path.join(self.folder, "sound"), self.log)
        env["PULSE_SERVER"] = "unix:" + sound_socket
        self.env = env
        # The port is free when chosen; another program may take it before
        # the driver does, so a driver that fails to listen is started anew.
        for _ in range(3):
            self.port = free_port()
            # A process group of its own: close() ends the browser's
            # processes too, and only those.
            self.driver = subprocess.Popen(["WebKitWebDriver", "-p", str(self.port)], env=env,
                                           stdout=self.log, stderr=subprocess.STDOUT, start_new_session=True)
            deadline = time.time() + 20
            while self.driver.poll() is None and time.time() < deadline:
                try:
                    self.request("GET", "/status")
                    break
                except (OSError, WebDriverError):
                    time.sleep(0.05)
            else:
                self._end_driver()
                continue
            break
        else:
            raise RuntimeError("WebKitWebDriver did not start (see %s)" % self.log.name)
        value = self.request("POST", "/session", {"capabilities": {"alwaysMatch": {
            "webkitgtk:browserOptions": {"binary": MINIBROWSER, "args": ["--automation"]}}}})
        self.session = "/session/" + value["sessionId"]
        # The window holds a toolbar besides the page: size the page itself.
        self.request("POST", self.session + "/window/rect", {"width": width, "height": height})
        inner = Page(self).eval("[innerWidth, innerHeight]")
        self.request("POST", self.session + "/window/rect",
                     {"width": 2 * width - inner[0], "height": 2 * height - inner[1]})

    def request(self, method, path, body=None, timeout=60):
        data = None if body is None else json.dumps(body).encode()
        req = urllib.request.Request("http://127.0.0.1:%d%s" % (self.port, path), data=data, method=method,
                                     headers={"Content-Type": "application/json"})
        try:
            with urllib.request.urlopen(req, timeout=timeout) as r:
                return json.load(r)["value"]
        except urllib.error.HTTPError as e:
            try:
                value = json.load(e)["value"]
                message = "%s: %s" % (value.get("error"), value.get("message"))
            except ValueError:
                message = str(e)
            raise WebDriverError("%s %s: %s" % (method, path.rsplit("/", 1)[-1], message)) from None

    def page(self):
        return Page(self)

    def _end_driver(self):
        end(self.driver)
        # The browser's processes can outlive the driver by a moment and
        # still write into the folder, which the caller removes; nothing of
        # theirs is kept, so they are not waited for long.
        for sig, wait in ((signal.SIGTERM, 0.3), (signal.SIGKILL, 5)):
            deadline = time.time() + wait
            try:
                os.killpg(self.driver.pid, sig)
                while time.time() < deadline:
                    time.sleep(0.02)
                    os.killpg(self.driver.pid, 0)
            except ProcessLookupError:
                return

    def close(self):
        if self.session:
            try:
                self.request("DELETE", self.session, timeout=20)
            except (OSError, WebDriverError):
                pass
            self.session = None
        if self.driver:
            self._end_driver()
            self.driver = None
        if self.xvfb:
            end(self.xvfb, 5)
            self.xvfb = None
        if self.sound:
            end(self.sound, 5)
            self.sound = None
        self.log.close()


class Page(ActionsInput):
    def __init__(self, browser):
        self.browser = browser
        self.thrown = []  # what pages left behind threw

    def call(self, method, path, body=None):
        return self.browser.request(method, self.browser.session + path, body)

    def close(self):
        pass

    def eval(self, expr, await_promise=False):
        if await_promise:
            script = ("var done = arguments[arguments.length - 1];"
                      "Promise.resolve(%s).then(done, function (e) { done({__failed: String(e)}); });" % expr)
            value = self.call("POST", "/execute/async", {"script": script, "args": []})
            if isinstance(value, dict) and "__failed" in value:
                raise RuntimeError("eval %r: %s" % (expr, value["__failed"]))
            return value
        try:
            return self.call("POST", "/execute/sync", {"script": "return (%s);" % expr, "args": []})
        except WebDriverError as e:
            raise RuntimeError("eval %r: %s" % (expr, e)) from None

    def wait_for(self, expr, timeout=10.0):
        return wait_for(self.eval, expr, timeout)

    def goto(self, url):
        """Opens url and waits for it to load; what the page left threw is kept."""
        self.thrown += self.page_errors()
        self.call("POST", "/url", {"url": url})

    def page_errors(self):
        """What the page has thrown since it loaded."""
        try:
            return self.eval("window.__thrown || []")
        except RuntimeError:
            return []

    def errors(self):
        """What every page of the session has thrown."""
        return self.thrown + self.page_errors()

    # Tabs: the game's is the one the session began with.
    def tabs(self):
        """{handle: address} of the tabs besides the game's."""
        mine = self.game_tab()
        found = {}
        for handle in self.call("GET", "/window/handles"):
            if handle != mine:
                self.call("POST", "/window", {"handle": handle})
                found[handle] = self.call("GET", "/url")
        self.call("POST", "/window", {"handle": mine})
        return found

    def game_tab(self):
        if not hasattr(self, "_game_tab"):
            self._game_tab = self.call("GET", "/window")
        return self._game_tab

    def close_tab(self, handle):
        self.call("POST", "/window", {"handle": handle})
        self.call("DELETE", "/window")
        self.call("POST", "/window", {"handle": self.game_tab()})

    def show(self):
        self.call("POST", "/window", {"handle": self.game_tab()})

    # Input as a player gives it: trusted events through the browser.
    def actions(self, *sources):
        self.call("POST", "/actions", {"actions": list(sources)})

    def x_key(self, name, hold=0.06):
        """A key of the X server's own keyboard (xdotool's name), as the
        desktop scenarios press it: for keys the driver cannot name."""
        subprocess.run(["xdotool", "keydown", name], env=self.browser.env, check=True)
        time.sleep(hold)
        subprocess.run(["xdotool", "keyup", name], env=self.browser.env, check=True)

    def screenshot(self, path):
        with open(path, "wb") as f:
            f.write(base64.b64decode(self.call("GET", "/screenshot")))
