"""A small client of the Chrome DevTools Protocol, for headless Chromium.

Runs on Debian's python3-websocket (/usr/bin/python3). Browser() starts its
own Chromium with its own profile and temporary folders and ends only its
processes; Page gives trusted input (the browser's own mouse, touch and key
events), reads the page with JavaScript and takes screenshots.
"""
import base64
import json
import os
import shutil
import subprocess
import tempfile
import time
import urllib.request

import websocket  # python3-websocket

from client_parts import drain, end, end_group, exchange, wait_for


class Browser:
    def __init__(self, profile, args=(), width=1000, height=800):
        self.profile = profile
        os.makedirs(profile, exist_ok=True)
        port_file = os.path.join(profile, "DevToolsActivePort")
        if os.path.exists(port_file):
            os.remove(port_file)
        command = ["chromium", "--headless=new", "--no-sandbox", "--remote-debugging-port=0",
                   "--remote-debugging-address=127.0.0.1", "--user-data-dir=" + profile,
                   "--no-first-run", "--no-default-browser-check", "--disable-background-networking",
                   "--disable-component-update", "--disable-sync", "--mute-audio",
                   # Sound may start after a gesture, as in a player's browser.
                   "--autoplay-policy=user-gesture-required",
                   "--window-size=%d,%d" % (width, height), *args, "about:blank"]
        self.log = open(os.path.join(profile, "chromium.log"), "w")
        # Its temporary files (org.chromium.Chromium.*) in a folder of its
        # own, which close() removes: /tmp would keep them.
        self.tmp = tempfile.mkdtemp(prefix="lastcherry-chromium-tmp-")
        # A process group of its own, so that close() can wait for every
        # process of this browser, not only the first.
        self.proc = subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=self.log, start_new_session=True,
                                     env=dict(os.environ, TMPDIR=self.tmp))
        deadline = time.time() + 30
        while True:
            text = _read(port_file)
            if text:
                break
            if time.time() > deadline or self.proc.poll() is not None:
                self.close()
                raise RuntimeError("chromium did not start (see %s)" % self.log.name)
            time.sleep(0.05)
        self.port = int(text.split()[0])
        self.pages = []

    def targets(self):
        with urllib.request.urlopen("http://127.0.0.1:%d/json/list" % self.port, timeout=10) as r:
            return json.load(r)

    def page(self):
        target = next(t for t in self.targets() if t["type"] == "page")
        page = Page(target["webSocketDebuggerUrl"], target["id"])
        self.pages.append(page)
        return page

    def close(self):
        for p in self.pages:
            p.close()
        self.pages = []
        end(self.proc)
        end_group(self.proc)  # its helpers, the network service among them
        self.log.close()
        shutil.rmtree(self.tmp, ignore_errors=True)


def _read(path):
    try:
        with open(path) as f:
            return f.read().strip()
    except FileNotFoundError:
        return ""


class Page:
    def __init__(self, ws_url, target_id):
        self.id = target_id
        self.ws = websocket.create_connection(ws_url, timeout=60, suppress_origin=True)
        self.next_id = 0
        self.events = []

    def close(self):
        try:
            self.ws.close()
        except Exception:
            pass

    def send(self, method, **params):
        msg = exchange(self, method, params)
        if "error" in msg:
            raise RuntimeError("%s: %s" % (method, msg["error"]))
        return msg.get("result", {})

    def drain(self):
        """Collects the events that arrived while nothing was sent."""
        drain(self.ws, self.events)

    def eval(self, expr, await_promise=False, context=None):
        """expr's value, in the page's own script or in the execution context
        given (a frame's: see frame_context)."""
        params = {"contextId": context} if context else {}
        r = self.send("Runtime.evaluate", expression=expr, returnByValue=True, awaitPromise=await_promise, **params)
        if "exceptionDetails" in r:
            raise RuntimeError("eval %r: %s" % (expr, r["exceptionDetails"]))
        return r["result"].get("value")

    def frame_context(self, origin):
        """The latest main script context of a frame of origin (after
        Runtime.enable), or None."""
        self.drain()
        found = None
        for e in self.events:
            if e.get("method") == "Runtime.executionContextCreated":
                c = e["params"]["context"]
                if c["origin"] == origin and c.get("auxData", {}).get("isDefault"):
                    found = c["id"]
        return found

    def wait_for(self, expr, timeout=10.0, context=None):
        return wait_for(lambda e: self.eval(e, context=context), expr, timeout)

    def goto(self, url):
        self.send("Page.enable")
        self.send("Page.navigate", url=url)

    # Input as a player gives it: trusted events through the browser.
    def mouse(self, kind, x, y, button="none", buttons=0, click_count=0):
        self.send("Input.dispatchMouseEvent", type=kind, x=x, y=y, button=button, buttons=buttons,
                  clickCount=click_count)

    def move(self, x, y):
        self.mouse("mouseMoved", x, y)

    def press(self, x, y, hold=0.06, count=1):
        self.mouse("mouseMoved", x, y)
        self.mouse("mousePressed", x, y, "left", 1, count)
        time.sleep(hold)
        self.mouse("mouseReleased", x, y, "left", 0, count)

    def touch(self, kind, x=None, y=None):
        points = [] if kind == "touchEnd" else [{"x": x, "y": y, "id": 1}]
        self.send("Input.dispatchTouchEvent", type=kind, touchPoints=points)

    def tap(self, x, y, hold=0.06):
        self.touch("touchStart", x, y)
        time.sleep(hold)
        self.touch("touchEnd")

    def key(self, code, key, vk, hold=0.06):
        base = dict(code=code, key=key, windowsVirtualKeyCode=vk, nativeVirtualKeyCode=vk)
        self.send("Input.dispatchKeyEvent", type="keyDown", text=key if len(key) == 1 else "", **base)
        time.sleep(hold)
        self.send("Input.dispatchKeyEvent", type="keyUp", **base)

    def screenshot(self, path, clip=None):
        params = {"format": "png"}
        if clip:
            params["clip"] = dict(clip, scale=1)
        data = self.send("Page.captureScreenshot", **params)["data"]
        with open(path, "wb") as f:
            f.write(base64.b64decode(data))
