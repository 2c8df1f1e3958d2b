"""How long a player waits for the browser build on a slow link and a fair
one, on a first visit and on a second (when the offline copy's worker serves
the files), the bytes each visit downloads, and where a first visit's bytes
go. Every visit is made --runs times (at least 3), each in a new headless
Chromium; a second visit reuses its first visit's profile. Figures are the
median and the spread (lowest to highest) of the runs.

The link model: the site is served (tests/web/serve.py) with gzip, or by a
host that compresses nothing, through a link this script shapes itself: each request waits one round trip before its
answer, and the bytes of every answer's body share one pipe at the link's
rate. Shaping at the server also slows the worker's own downloads, which
Chromium's network emulation leaves out. It leaves out: connection set-up
(TCP and TLS handshakes: a real first visit pays one to three more round
trips per connection), TCP's slow start (the pipe gives its full rate from
the first byte), loss and jitter, HTTP/2 (the host speaks HTTP/1.1, six
connections at most), and the headers' bytes (not counted in "downloaded").
The machine's CPU is the desktop's, except in the phone's visits, where the
page's main thread is throttled 4x (Emulation.setCPUThrottlingRate) in the
tests' phone emulation (tests/web/phone.py); the browser's other processes
are not slowed.

Figures:
- start card: from the navigation's start to the page's start card shown;
- intro: to the intro's first frame on the canvas, the card clicked (or
  tapped) the moment it showed (the time from the card to the click is left
  out);
- downloaded: the body bytes the host sent during the visit, the offline
  copy's downloads included (the worker stores what the page received, from
  the browser's cache: tests/web/play_app.py);
- a first visit's bytes against one copy of the game (each of the site's
  files once, as the host sends it), on a host that sends ETag and
  Last-Modified, on one that sends neither and on one that compresses
  nothing: at most 1.1;
- where a first visit's bytes go: each file as sent by the host that
  compresses nothing, and inside lastcherry.data (packaging/web/pack.py)
  each file's pieces, each LZMA'd alone (their shares of the one stream).

Targets: a first visit's start card on slow 4G at most 7 s and its bytes at
most 1.2 MB, from every host; a second visit's start card on slow 4G under
1.5 s, a first visit's on 10 Mbit/s under 3 s, a first visit's bytes at
most 1.1 copies.

    /usr/bin/python3 bench/web_loading.py [--site DIR] [--runs N] [--no-phone]
"""
import argparse
import functools
import gzip
import http.server
import json
import lzma
import os
import re
import shutil
import statistics
import struct
import sys
import tempfile
import threading
import time
import urllib.request

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
sys.path.insert(0, os.path.join(ROOT, "tests", "web"))
from cdp import Browser  # noqa: E402
import serve  # noqa: E402
from phone import emulate  # noqa: E402

# name, round trip (s), rate (bit/s)
SLOW_4G = ("slow 4G (150 ms, 1.6 Mbit/s)", 0.150, 1.6e6)
FAIR = ("10 Mbit/s (40 ms)", 0.040, 10e6)
# name, whether the host sends ETag and Last-Modified, whether it compresses nothing
HOSTS = (("gzip, ETag, Last-Modified", True, False), ("gzip, no validators", False, False),
         ("compresses nothing", False, True))
PHONE_RATE = 4
CHUNK = 8192
TARGET_COPIES = 1.1
TARGETS = ((SLOW_4G[0], "first", 7.0), (SLOW_4G[0], "second", 1.5), (FAIR[0], "first", 3.0))
TARGET_BYTES = 1.2e6


class Link:
    """One pipe: answers leave in turn at the link's rate. While not shaping,
    answers go at once and are not counted."""
    def __init__(self, rtt, bits):
        self.rtt, self.rate = rtt, bits / 8
        self.lock = threading.Lock()
        self.free_at = 0.0
        self.shaping = False
        self.sent = []  # (path, body bytes) of each answer while shaping

    def send(self, path, n):
        if not self.shaping:
            return
        with self.lock:
            start = max(time.monotonic(), self.free_at)
            self.free_at = start + n / self.rate
            self.sent.append((path, n))
            wait = self.free_at - time.monotonic()
        if wait > 0:
            time.sleep(wait)


class Shaped(serve.Handler):
    link = None

    def send_head(self):
        if self.link.shaping:
            time.sleep(self.link.rtt)
        return super().send_head()

    def copyfile(self, source, outputfile):
        path = self.path.split("?", 1)[0]
        while True:
            block = source.read(CHUNK)
            if not block:
                break
            self.link.send(path, len(block))
            try:
                outputfile.write(block)
            except (BrokenPipeError, ConnectionResetError):
                return  # the browser, closed after its visit, no longer wants it


class QuietServer(http.server.ThreadingHTTPServer):
    def handle_error(self, request, client_address):
        # A browser closed after its visit drops what it still asked for:
        # no trace for that.
        if not isinstance(sys.exc_info()[1], (BrokenPipeError, ConnectionResetError)):
            super().handle_error(request, client_address)


def serve_shaped(folder, link, validators, plain):
    handler = type("Handler", (Shaped,), {"link": link, "validators": validators, "plain": plain})
    server = QuietServer(("127.0.0.1", 0), functools.partial(handler, directory=folder))
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


def one_copy(url, folder):
    """{file: bytes the host sends for it}, asked before shaping
    starts (which also has the host compress each file once, as a host
    keeps its compressed files)."""
    sizes = {}
    for name in sorted(os.listdir(folder)):
        req = urllib.request.Request(url + name, headers={"Accept-Encoding": "gzip"})
        with urllib.request.urlopen(req) as r:
            sizes["/" + name] = len(r.read())
    return sizes


# On the page's own clock (from the navigation's start): when the start card
# shows, when the card's button is pressed, when the first frame is on the
# canvas; and whether the offline copy is stored and active.
WATCH = """(function () {
  var t = setInterval(function () {
    var c = document.getElementById('start');
    if (!window.startCardAt && c && !c.hidden) window.startCardAt = performance.now();
    if (window.Module && Module.framesShown > 0) { window.introAt = performance.now(); clearInterval(t); }
  }, 5);
  window.addEventListener('pointerdown', function (e) {
    if (!window.pressedAt && e.target && e.target.id === 'start-button') window.pressedAt = e.timeStamp;
  }, true);
  if (navigator.serviceWorker) navigator.serviceWorker.ready.then(function (r) {
    var w = r.active;
    function done() { if (w.state === 'activated') window.offlineReady = true; }
    w.addEventListener('statechange', done);
    done();
  });
})();"""


def visit(browser, url, phone, timeout=180):
    """(start card s, intro's first frame s as if clicked at once)."""
    page = browser.page()
    page.send("Page.enable")
    page.send("Runtime.enable")
    if phone:
        emulate(page, cpu_rate=PHONE_RATE)
    page.send("Page.addScriptToEvaluateOnNewDocument", source=WATCH)
    page.send("Page.navigate", url=url)
    card = page.wait_for("window.startCardAt", timeout) / 1000
    x, y = page.eval("(function(){var r=document.getElementById('start-button').getBoundingClientRect();"
                     "return [r.left + r.width / 2, r.top + r.height / 2]})()")
    (page.tap if phone else page.press)(x, y, 0.05)
    intro, pressed = page.wait_for("window.introAt && [window.introAt, window.pressedAt]", 60)
    # The offline copy is stored once the game has arrived: wait for it, so
    # that its bytes count for this visit and the next visit finds it.
    page.wait_for("window.offlineReady", timeout)
    return card, card + (intro - pressed) / 1000


def spread(values, fmt):
    v = sorted(values)
    return (fmt + " (" + fmt + " to " + fmt + ")") % (statistics.median(v), v[0], v[-1])


def runs_of(site, link_spec, host, phone, runs):
    """[(visit, start card s, intro s, {path: bytes})] of runs first and
    second visits, and one copy's sizes."""
    name, rtt, bits = link_spec
    link = Link(rtt, bits)
    server = serve_shaped(site, link, host[1], host[2])
    url = "http://127.0.0.1:%d/" % server.server_address[1]
    out = []
    try:
        copy = one_copy(url, site)
        link.shaping = True
        for _ in range(runs):
            profile = tempfile.mkdtemp(prefix="lastcherry-loading-")
            try:
                for which in ("first", "second"):
                    browser = Browser(profile)  # a new browser each visit, the profile kept
                    try:
                        before = len(link.sent)
                        card, intro = visit(browser, url + "index.html", phone)
                        got = {}
                        for path, n in link.sent[before:]:
                            got.setdefault(path, []).append(n)
                        out.append((which, card, intro, got))
                    finally:
                        browser.close()
            finally:
                shutil.rmtree(profile, ignore_errors=True)
    finally:
        server.shutdown()
        server.server_close()
    return out, copy


def where_bytes_go(site, got, copy):
    total = sum(sum(v) for v in got.values())
    print("\nWhere a first visit's %.2f MB go (the first run, the host that compresses nothing):" % (total / 1e6))
    print("  %-28s %12s %12s %8s %6s" % ("file", "sent", "its size", "share", "times"))
    for path in sorted(set(got) | set(copy), key=lambda p: -sum(got.get(p, [0]))):
        sent = sum(got.get(path, []))
        raw = os.path.getsize(os.path.join(site, path.lstrip("/"))) if os.path.isfile(
            os.path.join(site, path.lstrip("/"))) else 0
        print("  %-28s %12d %12d %7.1f%% %6d" % (path, sent, raw, 100 * sent / total, len(got.get(path, []))))
    with open(os.path.join(site, "lastcherry.data"), "rb") as f:
        data = f.read()
    if data[:4] != b"LCPK":
        print("  (lastcherry.data is not packed)")
        return
    size = struct.unpack("<I", data[4:8])[0]
    header = json.loads(data[8:8 + size])
    payload = lzma.decompress(data[8 + size:], format=lzma.FORMAT_ALONE)
    print("  inside lastcherry.data (%d bytes decoded), each piece LZMA'd alone:" % len(payload))
    print("    %-34s %12s %12s" % ("piece", "its size", "LZMA'd"))
    rows = []
    for f in header["files"]:
        kind = next(k for k in ("gif", "archive", "raw") if k in f)
        recipe = f[kind]
        if kind == "raw":
            pieces = [("", recipe)]
        elif kind == "gif":
            pieces = [(" pixels" + (" less " + recipe["base"][7:] if "base" in recipe else ""), recipe["pixels"])]
        else:
            pieces = [(" without its music", recipe["plain"]), (" music, FLAC", recipe["music"]["flac"])]
        for label, (at, n) in pieces:
            rows.append((f["name"][7:] + label, n, len(lzma.compress(payload[at:at + n], preset=9))))
    pictures = [r for r in rows if r[0].endswith(".gif pixels") or ".gif pixels less" in r[0]]
    for name, n, packed in sorted((r for r in rows if r not in pictures), key=lambda r: -r[2]):
        print("    %-34s %12d %12d" % (name, n, packed))
    print("    %-34s %12d %12d" % ("%d GIF pictures' pixels" % len(pictures), sum(r[1] for r in pictures),
                                   sum(r[2] for r in pictures)))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--site", default=os.path.join(ROOT, "build-web", "site"))
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--no-phone", action="store_true", help="leave out the phone's visits")
    args = parser.parse_args()
    site = os.path.abspath(args.site)
    load_start = os.getloadavg()
    print("load average at the start: %.2f %.2f %.2f" % load_start)
    plans = [(link, host, False) for link in (SLOW_4G, FAIR) for host in HOSTS]
    if not args.no_phone:
        plans.append((SLOW_4G, HOSTS[2], True))
    results, failures, first_bytes = [], [], None
    for link, host, phone in plans:
        runs, copy = runs_of(site, link, host, phone, max(3, args.runs))
        client = "phone, CPU %dx" % PHONE_RATE if phone else "desktop"
        for which in ("first", "second"):
            mine = [r for r in runs if r[0] == which]
            results.append((link[0], host[0], client, which, [r[1] for r in mine], [r[2] for r in mine],
                            [sum(sum(v) for v in r[3].values()) for r in mine], sum(copy.values())))
        if not phone and host is HOSTS[2] and link is SLOW_4G:
            first_bytes = (runs[0][3], copy)
    print("\n%-29s %-20s %-13s %-6s %-25s %-25s %-25s %s" % (
        "link", "host", "client", "visit", "start card, s", "intro, s", "downloaded, MB", "copies"))
    for link, host, client, which, cards, intros, sizes, copy in results:
        print("%-29s %-20s %-13s %-6s %-25s %-25s %-25s %s" % (
            link, host, client, which, spread(cards, "%.2f"), spread(intros, "%.2f"), spread([b / 1e6 for b in sizes], "%.3f"),
            spread([b / copy for b in sizes], "%.2f")))
    print("one copy of the game: %.3f MB (each of the site's files once, as the host sends it)"
          % (results[0][7] / 1e6))
    print()
    for link_name, which, bound in TARGETS:
        for r in results:
            if r[0] == link_name and r[3] == which and r[2] == "desktop":
                seconds = statistics.median(r[4])
                ok = seconds < bound
                print("%s, %s, %s visit: start card %.2f s, under %.1f s: %s"
                      % (link_name, r[1], which, seconds, bound, "yes" if ok else "NO"))
                if not ok:
                    failures.append((link_name, r[1], which))
    for r in results:
        if r[3] == "first" and r[2] == "desktop":
            copies = max(b / r[7] for b in r[6])
            ok = copies <= TARGET_COPIES
            print("%s, %s, first visit: at most %.2f copies of the game, at most %.1f: %s"
                  % (r[0], r[1], copies, TARGET_COPIES, "yes" if ok else "NO"))
            if not ok:
                failures.append((r[0], r[1], "copies"))
            most = max(r[6])
            ok = most <= TARGET_BYTES
            print("%s, %s, first visit: at most %.3f MB, at most %.1f MB: %s"
                  % (r[0], r[1], most / 1e6, TARGET_BYTES / 1e6, "yes" if ok else "NO"))
            if not ok:
                failures.append((r[0], r[1], "bytes"))
    if first_bytes:
        where_bytes_go(site, *first_bytes)
    load_end = os.getloadavg()
    print("\nload average (1, 5, 15 min): at the start %.2f %.2f %.2f, at the end %.2f %.2f %.2f"
          % (load_start + load_end))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
