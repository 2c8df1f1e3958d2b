"""How long a player waits for the browser build's start card, on a slow
link and a fair one, on a first visit and on a second one (when the offline
copy's worker serves the files), and the bytes each visit downloads.

The site is served with gzip through a link this script shapes itself: each
request waits one round trip before its answer, and the bytes of every
answer share one pipe of the link's rate. Shaping at the server also slows
the worker's own downloads, which the browser's emulation leaves out.

    /usr/bin/python3 bench/web_loading.py [--site DIR]

Targets: a second visit on slow 4G under 1.5 s, a first visit on 10 Mbit/s
under 3 s. Each figure is one visit: a network this slow varies less than
the machine does.
"""
import argparse
import functools
import http.server
import os
import shutil
import sys
import tempfile
import threading
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
sys.path.insert(0, os.path.join(ROOT, "tests", "web"))
from cdp import Browser  # noqa: E402
import serve  # noqa: E402

# name, round trip (s), rate (bit/s)
LINKS = (("slow 4G (150 ms, 1.6 Mbit/s)", 0.150, 1.6e6), ("10 Mbit/s (40 ms)", 0.040, 10e6))
CHUNK = 8192


class Link:
    """One pipe: answers leave in turn at the link's rate."""
    def __init__(self, rtt, bits):
        self.rtt, self.rate = rtt, bits / 8
        self.lock = threading.Lock()
        self.free_at = 0.0
        self.bytes = 0

    def send(self, n):
        with self.lock:
            start = max(time.monotonic(), self.free_at)
            self.free_at = start + n / self.rate
            self.bytes += n
            wait = self.free_at - time.monotonic()
        if wait > 0:
            time.sleep(wait)


class Shaped(serve.Handler):
    link = None

    def send_head(self):
        time.sleep(self.link.rtt)
        return super().send_head()

    def copyfile(self, source, outputfile):
        while True:
            block = source.read(CHUNK)
            if not block:
                break
            self.link.send(len(block))
            try:
                outputfile.write(block)
            except (BrokenPipeError, ConnectionResetError):
                return  # the browser, closed after its visit, no longer wants it


def serve_shaped(folder, link):
    handler = type("Handler", (Shaped,), {"link": link})
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), functools.partial(handler, directory=folder))
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


# Notes the moment the start card shows, on the page's own clock (from the
# navigation's start), and when the offline copy is stored and active.
WATCH = """(function () {
  var t = setInterval(function () {
    var c = document.getElementById('start');
    if (c && !c.hidden) { window.startCardAt = performance.now(); clearInterval(t); }
  }, 5);
  if (navigator.serviceWorker) navigator.serviceWorker.ready.then(function (r) {
    var w = r.active;
    function done() { if (w.state === 'activated') window.offlineReady = true; }
    w.addEventListener('statechange', done);
    done();
  });
})();"""


def visit(browser, url, timeout):
    page = browser.page()
    page.send("Page.enable")
    page.send("Page.addScriptToEvaluateOnNewDocument", source=WATCH)
    page.send("Page.navigate", url=url)
    seconds = page.wait_for("window.startCardAt", timeout) / 1000
    # The offline copy is stored once the game has arrived: wait for it, so
    # that its bytes count for this visit and the next visit finds it.
    page.wait_for("window.offlineReady", timeout)
    return seconds


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--site", default=os.path.join(ROOT, "build-web", "site"))
    args = parser.parse_args()
    site = os.path.abspath(args.site)
    figures, failures = [], []
    for name, rtt, bits in LINKS:
        link = Link(rtt, bits)
        server = serve_shaped(site, link)
        url = "http://127.0.0.1:%d/index.html" % server.server_address[1]
        profile = tempfile.mkdtemp(prefix="lastcherry-loading-")
        try:
            for which in ("first", "second"):
                browser = Browser(profile)  # a new browser each visit, the profile kept
                try:
                    before = link.bytes
                    seconds = visit(browser, url, 120)
                    figures.append((name, which, seconds, link.bytes - before))
                finally:
                    browser.close()
        finally:
            server.shutdown()
            server.server_close()
            shutil.rmtree(profile, ignore_errors=True)
    print("%-30s %-7s %14s %12s" % ("link", "visit", "start card", "downloaded"))
    for name, which, seconds, n in figures:
        print("%-30s %-7s %12.2f s %9.2f MB" % (name, which, seconds, n / 1e6))
    for link_name, which, bound in TARGETS:
        seconds = next(f[2] for f in figures if f[:2] == (link_name, which))
        ok = seconds < bound
        print("%s, %s visit: %.2f s, under %.1f s: %s" % (link_name, which, seconds, bound, "yes" if ok else "NO"))
        if not ok:
            failures.append((link_name, which))
    return 1 if failures else 0


TARGETS = ((LINKS[0][0], "second", 1.5), (LINKS[1][0], "first", 3.0))

if __name__ == "__main__":
    sys.exit(main())
