"""A small WebDriver BiDi client for Firefox, which speaks the protocol
itself (no driver to download): Firefox() starts Debian's firefox-esr
headless with its own profile and temporary folder, and ends only its
processes."""
import base64
import os
import re
import shutil
import subprocess
import tempfile
import time

import websocket  # python3-websocket

from actions import ActionsInput
from client_parts import drain, end, end_group, exchange, sound_server, wait_for


class Firefox(ActionsInput):
    """The browser and its one page (Page's surface: JavaScript, navigation, input)."""

    def __init__(self, profile, width=1000, height=700):
        os.makedirs(profile, exist_ok=True)
        # Its temporary files in a folder of its own, removed by close().
        self.tmp = tempfile.mkdtemp(prefix="lastcherry-firefox-tmp-")
        self.ws, self.events, self.next_id = None, [], 0
        log = os.path.join(profile, "firefox.log")
        self.log = open(log, "w")
        # Its output goes straight to the log, where the remote protocol's
        # address is read: no pipe that could fill, or close under it.
        self.proc = self.sound = None
        try:
            env = dict(os.environ, TMPDIR=self.tmp, PULSE_SERVER="unix:" + self._sound())
            self.proc = subprocess.Popen(["firefox-esr", "--headless", "--no-remote", "--profile", profile,
                                          "--remote-debugging-port", "0"],
                                         stdout=self.log, stderr=subprocess.STDOUT, start_new_session=True, env=env)
            address, deadline = None, time.time() + 60
            while address is None:
                with open(log) as f:
                    found = re.search(r"WebDriver BiDi listening on (\S+)", f.read())
                if found:
                    address = found.group(1)
                elif self.proc.poll() is not None or time.time() > deadline:
                    raise RuntimeError("firefox-esr did not start its remote protocol (see %s)" % log)
                else:
                    time.sleep(0.05)
            self.ws = websocket.create_connection(address + "/session", timeout=60, suppress_origin=True)
            self.send("session.new", capabilities={})
            # The page's uncaught errors arrive as log entries of type "javascript".
            self.send("session.subscribe", events=["log.entryAdded"])
            self.context = self.send("browsingContext.getTree")["contexts"][0]["context"]
            self.send("browsingContext.setViewport", context=self.context,
                      viewport={"width": width, "height": height})
        except BaseException:
            self.close()
            raise

    def _sound(self):
        self.sound, socket = sound_server(os.path.join(self.tmp, "sound"), self.log)
        return socket

    def send(self, method, **params):
        msg = exchange(self, method, params)
        if msg.get("type") == "error":
            raise RuntimeError("%s: %s %s" % (method, msg.get("error"), msg.get("message")))
        return msg.get("result", {})

    def errors(self):
        """What the pages so far threw and did not catch, as Firefox words it.
        Firefox's own reports carry no stack (a service worker it refuses
        where storage is blocked, though the page catches the refusal)."""
        drain(self.ws, self.events, 0.05)
        return [e["params"].get("text") for e in self.events
                if e.get("method") == "log.entryAdded" and e["params"].get("type") == "javascript"
                and e["params"].get("stackTrace")]

    # Tabs: the game's is the first top-level context.
    def tabs(self):
        """{context: address} of the tabs besides the game's."""
        return {c["context"]: c["url"] for c in self.send("browsingContext.getTree", maxDepth=0)["contexts"]
                if c["context"] != self.context}

    def close_tab(self, context):
        self.send("browsingContext.close", context=context)

    def show(self):
        self.send("browsingContext.activate", context=self.context)

    def page(self):
        return self

    def goto(self, url):
        self.send("browsingContext.navigate", context=self.context, url=url, wait="complete")

    def eval(self, expr, await_promise=True):
        """expr's value; a promise is awaited whatever await_promise says."""
        r = self.send("script.evaluate", expression=expr, awaitPromise=True,
                      target={"context": self.context}, resultOwnership="none")
        if r.get("type") == "exception":
            raise RuntimeError("eval %r: %s" % (expr, r["exceptionDetails"].get("text")))
        return _value(r["result"])

    def wait_for(self, expr, timeout=10.0):
        return wait_for(self.eval, expr, timeout, 0.05)

    # Input as a player gives it: trusted events through the browser.
    def actions(self, *sources):
        self.send("input.performActions", context=self.context, actions=list(sources))

    def screenshot(self, path, clip=None):
        """The viewport, or clip (CSS pixels: x, y, width, height) of it."""
        params = {"clip": dict(clip, type="box")} if clip else {}
        data = self.send("browsingContext.captureScreenshot", context=self.context, origin="viewport", **params)["data"]
        with open(path, "wb") as f:
            f.write(base64.b64decode(data))

    def close(self):
        try:
            self.ws.close()
        except Exception:
            pass
        if self.proc:
            end(self.proc, 20)
            end_group(self.proc)
        if self.sound:
            end(self.sound, 5)
        self.log.close()
        shutil.rmtree(self.tmp, ignore_errors=True)


def _value(remote):
    """A BiDi remote value as Python (numbers, strings, booleans, arrays)."""
    kind = remote.get("type")
    if kind in ("undefined", "null"):
        return None
    if kind == "array":
        return [_value(v) for v in remote["value"]]
    if kind == "object":  # [key, value] pairs; a key is a string or itself a remote value
        return {k if isinstance(k, str) else _value(k): _value(v) for k, v in remote["value"]}
    return remote.get("value")
