"""A small WebDriver BiDi client for Firefox, which speaks the protocol
itself (no driver to download): Firefox() starts Debian's firefox-esr
headless with its own profile and ends only that process."""
import json
import os
import subprocess
import time

import websocket  # python3-websocket


class Firefox:
    def __init__(self, profile, width=1000, height=700):
        os.makedirs(profile, exist_ok=True)
        self.log = open(os.path.join(profile, "firefox.log"), "w")
        self.proc = subprocess.Popen(["firefox-esr", "--headless", "--no-remote", "--profile", profile,
                                      "--remote-debugging-port", "0"],
                                     stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
        address, deadline = None, time.time() + 60
        while address is None:
            line = self.proc.stdout.readline()
            if not line or time.time() > deadline:
                self.close()
                raise RuntimeError("firefox-esr did not start its remote protocol")
            self.log.write(line)
            if "WebDriver BiDi listening on " in line:
                address = line.split("listening on ", 1)[1].strip()
        # The rest of its output goes to the log, so that its pipe never fills.
        self.proc.stdout.close()
        self.ws = websocket.create_connection(address + "/session", timeout=60, suppress_origin=True)
        self.next_id = 0
        self.send("session.new", capabilities={})
        self.context = self.send("browsingContext.getTree")["contexts"][0]["context"]
        self.send("browsingContext.setViewport", context=self.context,
                  viewport={"width": width, "height": height})

    def send(self, method, **params):
        self.next_id += 1
        my_id = self.next_id
        self.ws.send(json.dumps({"id": my_id, "method": method, "params": params}))
        while True:
            msg = json.loads(self.ws.recv())
            if msg.get("id") == my_id:
                if msg.get("type") == "error":
                    raise RuntimeError("%s: %s %s" % (method, msg.get("error"), msg.get("message")))
                return msg.get("result", {})

    def goto(self, url):
        self.send("browsingContext.navigate", context=self.context, url=url, wait="complete")

    def eval(self, expr):
        r = self.send("script.evaluate", expression=expr, awaitPromise=True,
                      target={"context": self.context}, resultOwnership="none")
        if r.get("type") == "exception":
            raise RuntimeError("eval %r: %s" % (expr, r["exceptionDetails"].get("text")))
        return _value(r["result"])

    def wait_for(self, expr, timeout=10.0):
        deadline = time.time() + timeout
        while True:
            value = self.eval(expr)
            if value:
                return value
            if time.time() > deadline:
                raise TimeoutError("%s still false after %.0f s" % (expr, timeout))
            time.sleep(0.05)

    def pointer(self, actions):
        self.send("input.performActions", context=self.context, actions=[
            {"type": "pointer", "id": "mouse", "parameters": {"pointerType": "mouse"}, "actions": actions}])

    def keys(self, actions):
        self.send("input.performActions", context=self.context,
                  actions=[{"type": "key", "id": "keyboard", "actions": actions}])

    def close(self):
        try:
            self.ws.close()
        except Exception:
            pass
        if self.proc.poll() is None:
            self.proc.terminate()
            try:
                self.proc.wait(20)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait()
        self.log.close()


def _value(remote):
    """A BiDi remote value as Python (numbers, strings, booleans, arrays)."""
    kind = remote.get("type")
    if kind in ("undefined", "null"):
        return None
    if kind == "array":
        return [_value(v) for v in remote["value"]]
    return remote.get("value")
