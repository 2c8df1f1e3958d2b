"""The page as an installed web app: Chromium finds it installable, with the
manifest's full screen, landscape and icons; after one visit it starts and
plays with the host gone, with the settings the host last gave (a captive
portal's page is not taken for them); a first visit downloads the game
once; a new build on the host is taken whole once no page of the old one is
open, never a file of one build with those of another; an update that
fails, of the worker alone too, leaves the offline copy as it was.

The offline copy's own scenarios read the worker through the page's script
and play in every browser; those that read what each visit received, or
Chromium's verdict on installability, through DevTools."""
import base64
import glob
import gzip
import hashlib
import json
import os
import re
import subprocess
import time
import unittest
import zipfile

import numpy
from PIL import Image

from session import SITE, WebSession, replace  # first: it puts tests/e2e on the path

import look  # noqa: E402
from players import Player  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
BUILD_ID = os.path.join(HERE, "..", "..", "packaging", "web", "build_id.cmake")
BELOW_BIRDS = (0, 200, 800, 600)   # the intro, clear of the flock
GAME_FILES = ("index.html", "lastcherry.js", "lastcherry.wasm", "lastcherry.data")
# The caches beside the builds': the host's settings, and the game as the
# page unpacked it (named by the bytes it unpacked, never taken for another
# build's).
OWN_CACHES = ("settings", "unpacked")


def open_app(s):
    """Opens the session's browser, with the service workers' versions
    reported (see wait_worker)."""
    s.open_browser()
    s.page.send("ServiceWorker.enable")
    return s


def wait_worker(s, folder, status, newer_than=-1, timeout=30):
    """Waits until a version newer than newer_than of the worker of the
    site's folder (an address) has status (installed: waiting for the older
    one's pages to go; activated; redundant: discarded), as the browser
    reports it; returns its id."""
    script = folder + "service-worker.js"
    deadline = time.time() + timeout
    while True:
        s.page.drain()
        versions = {}
        for e in s.page.events:
            if e.get("method") == "ServiceWorker.workerVersionUpdated":
                for v in e["params"]["versions"]:
                    versions[int(v["versionId"])] = v
        for vid, v in sorted(versions.items()):
            if vid > newer_than and v["scriptURL"] == script and v["status"] == status:
                return vid
        if time.time() > deadline:
            raise TimeoutError("no worker of %s is %s: %s" % (script, status, versions))
        time.sleep(0.1)


# What became of a first visit's worker: activated, or redundant (its
# install failed). Registering again returns the page's own registration.
SETTLED = """navigator.serviceWorker.register('service-worker.js').then(function (r) {
  var w = r.installing || r.waiting || r.active;
  return new Promise(function (resolve) {
    function check() { if (w.state === 'activated' || w.state === 'redundant') resolve(w.state); }
    w.addEventListener('statechange', check);
    check();
  });
})"""

# Looks for a new worker now, as each visit does, and tells what became of
# it: installed, redundant, or null when the host's is the one active.
UPDATED = """navigator.serviceWorker.getRegistration().then(function (r) {
  return new Promise(function (resolve) {
    var found = false;
    function watch(w) {
      found = true;
      function check() { if (w.state !== 'installing') resolve(w.state); }
      w.addEventListener('statechange', check);
      check();
    }
    if (r.installing) return watch(r.installing);
    r.addEventListener('updatefound', function () { watch(r.installing); });
    r.update().then(function () {
      if (!found) (r.installing || r.waiting) ? watch(r.installing || r.waiting) : resolve(null);
    }, function (e) { resolve('update refused: ' + e); });
  });
})"""


# The states of the worker of another folder (an address) of the host:
# installing, waiting, active.
SCOPE = """navigator.serviceWorker.getRegistration(%s).then(function (r) {
  function state(w) { return w ? w.state : null; }
  return r ? [state(r.installing), state(r.waiting), state(r.active)] : null;
})"""


def offline_copy(s):
    """Waits until the page's offline copy is stored and its worker active
    (the first visit's), failing if its install failed."""
    state = s.page.eval(SETTLED, await_promise=True)
    assert state == "activated", "the offline copy's worker is %s" % state


def first_visit(s, options):
    """A first visit from a host started with serve.py's options, up to the
    offline copy stored: what the host sent, as (status, bytes, path) each."""
    log = os.path.join(s.tmp, "answers.log")
    s.serve(*options, "--log", log)
    s.load()
    offline_copy(s)
    with open(log) as f:
        return [line.split(None, 2) for line in f.read().splitlines()]


def settings_read(s):
    """The settings the page loaded gave the game, or None."""
    return s.page.eval("(function () { try { return Module.FS.readFile('/lastcherry.cfg', {encoding: 'utf8'}); }"
                       " catch (e) { return null; } })()")


def plays_the_intro_and_menu(test, s):
    s.begin()
    time.sleep(1.0)
    test.assertTrue(look.matches(s.shot(), look.picture("i.gif").convert("RGB"), BELOW_BIRDS))
    s.key("space", after=0.6)
    test.assertTrue(look.matches(s.shot(), look.archive_picture("MENU_BACKGROUND"), look.MENU_TOP))


def read(folder, name):
    with open(os.path.join(folder, name), "rb") as f:
        return f.read()


def build_name(folder):
    return re.search(r"var BUILD = '(\w+)'", read(folder, "service-worker.js").decode()).group(1)


def new_build(folder, tag, torn=False):
    """Makes the served folder another build, as the build would: each game
    file changed in a way its loader ignores (a comment, bytes past the
    wasm's and the data's LZMA streams), the page and the worker
    named for it, the worker's sums those of the new files. Returns the
    build's name. torn: then the wasm of a third build, as a host updated
    again while a worker stores its files leaves it."""
    def write(name, data):
        replace(os.path.join(folder, name), data)
    mark = ("build " + tag).encode()
    section = bytes([5]) + b"build" + mark
    write("lastcherry.js", read(folder, "lastcherry.js") + b"\n// " + mark + b"\n")
    write("lastcherry.wasm", read(folder, "lastcherry.wasm") + bytes([0, len(section)]) + section)
    write("lastcherry.data", read(folder, "lastcherry.data") + mark)
    worker = read(folder, "service-worker.js").decode()
    old = build_name(folder)
    build = hashlib.sha256(mark).hexdigest()[:16]
    write("index.html", read(folder, "index.html").replace(old.encode(), build.encode()))
    worker = worker.replace(old, build)
    for name in GAME_FILES:
        worker = re.sub(r"('%s': ')\w+'" % re.escape(name),
                        lambda m: m.group(1) + hashlib.sha256(read(folder, name)).hexdigest() + "'", worker)
    write("service-worker.js", worker.encode())
    if torn:
        write("lastcherry.wasm", read(folder, "lastcherry.wasm") + bytes([0, len(section)]) + section)
    return build


def build_again(folder, sources, change_worker):
    """Names the served folder's build again as the build does
    (build_id.cmake), from the page's and the worker's sources as the build
    had them (read back from the folder, written into the folder sources),
    the worker's changed by change_worker(text); the game's files stay.
    Returns the new name."""
    page, worker, name = read(folder, "index.html").decode(), read(folder, "service-worker.js").decode(), \
        build_name(folder)
    files = re.findall(r"^  '([^']+)': '\w+',$", worker, re.M)
    worker = worker.replace("var BUILD = '%s'" % name, "var BUILD = '@BUILD@'")
    worker, n = re.subn(r"var SUMS = \{\n(  '[^']+': '\w+',\n)*\};", "var SUMS = @SUMS@;", worker)
    assert n == 1 and page.count("'%s'" % name) == 1, "the site is not as the build writes it"
    page = page.replace("'%s'" % name, "'@LASTCHERRY_BUILD@'")
    os.makedirs(sources, exist_ok=True)
    for file, text in (("index.html", page), ("service-worker.js", change_worker(worker))):
        with open(os.path.join(sources, file), "w") as f:
            f.write(text)
    # The build copies the page into the site, then names it there.
    replace(os.path.join(folder, "index.html"), page.encode())
    os.remove(os.path.join(folder, "service-worker.js"))
    subprocess.run(["cmake", "-DSITE_DIR=" + folder, "-DPAGE=" + os.path.join(sources, "index.html"),
                    "-DWORKER=" + os.path.join(sources, "service-worker.js"), "-DFILES=" + ";".join(files),
                    "-P", BUILD_ID], check=True, capture_output=True, timeout=60)
    return build_name(folder)


def sums(folder):
    return {name: hashlib.sha256(read(folder, name)).hexdigest() for name in GAME_FILES}


class Visits:
    """The game's files as the page received them on one visit (through the
    DevTools' network log), by name; a file received twice, differently,
    gives both sums."""

    def __init__(self, s):
        self.s = s
        self.sums = {}  # request id -> sum: a body is read once
        s.page.send("Network.enable", maxTotalBufferSize=200 * 2 ** 20, maxResourceBufferSize=50 * 2 ** 20)

    def load(self):
        self.s.page.drain()
        self.start = len(self.s.page.events)
        self.s.load()  # the start card shows once the data has arrived

    def received(self):
        self.s.page.drain()
        got = {}
        for e in self.s.page.events[self.start:]:
            if e.get("method") != "Network.responseReceived":
                continue
            name, request = e["params"]["response"]["url"].rsplit("/", 1)[-1], e["params"]["requestId"]
            if name in GAME_FILES:
                if request not in self.sums:
                    body = self.s.page.send("Network.getResponseBody", requestId=request)
                    data = base64.b64decode(body["body"]) if body["base64Encoded"] else body["body"].encode()
                    self.sums[request] = hashlib.sha256(data).hexdigest()
                got.setdefault(name, set()).add(self.sums[request])
        return {name: sums.pop() if len(sums) == 1 else sorted(sums) for name, sums in got.items()}


class Installable(unittest.TestCase):
    def test_installable_full_screen_landscape_with_its_icons_on_the_menus_sky(self):
        with WebSession() as s:
            s.load()
            errors = s.page.send("Page.getInstallabilityErrors")["installabilityErrors"]
            self.assertEqual(errors, [])
            read = s.page.send("Page.getAppManifest")
            self.assertEqual(read["errors"], [])
            self.assertEqual(read["url"], s.url + "lastcherry.webmanifest")
            manifest = json.loads(read["data"])
            self.assertEqual(manifest["display"], "fullscreen")
            self.assertEqual(manifest["display_override"][-1], "standalone")
            self.assertEqual(manifest["orientation"], "landscape")
            # Chromium's own reading of it: the page's folder, wherever it is.
            parsed = read["manifest"]
            self.assertEqual(parsed["startUrl"], s.url)
            self.assertEqual(parsed["scope"], s.url)
            # (this Chromium gives its enums' C++ names: kFullscreen)
            self.assertEqual(re.sub("^k", "", parsed["display"]).lower(), "fullscreen")
            self.assertEqual(re.sub("^k", "", parsed["orientation"]).lower(), "landscape")
            # The zip holds the same files as the folder.
            zips = glob.glob(os.path.join(SITE, "..", "lastcherry-web-*.zip"))
            self.assertEqual(len(zips), 1)
            with zipfile.ZipFile(zips[0]) as z:
                self.assertEqual(sorted(z.namelist()), sorted(os.listdir(SITE)))
                for name in z.namelist():
                    with open(os.path.join(SITE, name), "rb") as f:
                        self.assertEqual(z.read(name), f.read(), name)
            for name in ("lastcherry.webmanifest", "service-worker.js", "apple-touch-icon.png"):
                self.assertIn(name, os.listdir(SITE))

            icons = {(i["sizes"], i.get("purpose", "any")): i["src"] for i in manifest["icons"]}
            self.assertEqual(set(icons), {("192x192", "any"), ("512x512", "any"), ("512x512", "maskable")})

            # The sky's colour, as the menu's picture has it at its top.
            menu = numpy.asarray(look.archive_picture("MENU_BACKGROUND").convert("RGB"))
            colours, counts = numpy.unique(menu[0].reshape(-1, 3), axis=0, return_counts=True)
            sky = "#%02x%02x%02x" % tuple(colours[counts.argmax()])
            self.assertEqual(manifest["theme_color"], sky)
            self.assertEqual(manifest["background_color"], sky)
            head = s.page.eval("""(function () {
                var out = {};
                document.querySelectorAll('head meta[name], head link[rel]').forEach(function (e) {
                    out[e.name || e.rel] = e.content || e.getAttribute('href');
                });
                return out;
            })()""")
            self.assertNotIn("theme-color", head)  # a desktop's browser looks as before
            for name in ("apple-mobile-web-app-capable", "mobile-web-app-capable"):
                self.assertEqual(head[name], "yes")
            self.assertEqual(head["apple-mobile-web-app-title"], "Last Cherry")
            self.assertIn("apple-mobile-web-app-status-bar-style", head)

            # Each icon: its size, a sky at its edges and the cherry's red at
            # its middle, the pair centred; the maskable one's pair within
            # the circle every mask keeps (80% of the side).
            files = dict(icons)
            files[("180x180", "apple")] = head["apple-touch-icon"]
            for (sizes, purpose), src in files.items():
                with self.subTest(src=src):
                    size = int(sizes.split("x")[0])
                    with Image.open(os.path.join(SITE, src)) as img:
                        self.assertEqual(img.size, (size, size))
                        px = numpy.asarray(img.convert("RGBA")).astype(int)
                    r, g, b, a = px[..., 0], px[..., 1], px[..., 2], px[..., 3]
                    red = (r > 120) & (g < 90) & (b < 110) & (a == 255)
                    ys, xs = numpy.nonzero(red)
                    self.assertGreater(len(xs), size * size * 0.04, "too little cherry")
                    centre = ((xs.min() + xs.max()) / 2, (ys.min() + ys.max()) / 2)
                    # The bodies sit low on the pair; the pair's whole ink is centred.
                    # The sky changes down the picture: each row's is its first opaque pixel's.
                    first = (a == 255).argmax(axis=1)
                    row_sky = px[numpy.arange(size), numpy.minimum(first + 1, size - 1), :3]
                    ink = (numpy.abs(px[..., :3] - row_sky[:, None, :]).sum(-1) > 60) & (a == 255)
                    ys, xs = numpy.nonzero(ink)
                    for low, high in ((xs.min(), xs.max()), (ys.min(), ys.max())):
                        self.assertLess(abs((low + high) / 2 - size / 2), size * 0.04)
                    self.assertLess(abs(centre[0] - size / 2), size * 0.06)
                    if purpose != "any":
                        # opaque: a mask (or iOS) cuts its own shape
                        self.assertTrue((a == 255).all())
                    if purpose == "maskable":
                        far = numpy.hypot(xs + 0.5 - size / 2, ys + 0.5 - size / 2).max()
                        self.assertLess(far, size * 0.4)
                    top = px[1, size // 2, :3]
                    self.assertLess(numpy.abs(top - numpy.array(colours[counts.argmax()])).max(), 24)


SETTINGS = "[game]\nweb_address = https://example.org/first\n"
PORTAL = ("<!DOCTYPE html>\n<html><head><title>Sign in</title></head>\n"
          "<body><form method=post action=/login>Sign in to use this network</form></body></html>\n")


def into_folders(s, names):
    """Copies of the session's site in folders of its own (links to its
    files), each a game of its own for the offline copy: its own worker,
    copy and settings. Returns their addresses."""
    for name in names:
        os.makedirs(os.path.join(s.site, name))
        for file in os.listdir(s.site):
            if os.path.isfile(os.path.join(s.site, file)):
                os.symlink(os.path.join(s.site, file), os.path.join(s.site, name, file))
    return [s.url + name + "/" for name in names]


class Offline(unittest.TestCase):
    def test_after_one_visit_the_game_starts_and_plays_with_the_host_gone(self):
        """With the settings the first visit read: its worker keeps them."""
        with Player(files={"lastcherry.cfg": SETTINGS}) as s:
            s.load()
            offline_copy(s)
            s.stop_host()
            s.load()
            self.assertEqual(settings_read(s), SETTINGS)
            plays_the_intro_and_menu(self, s)

    # The host's settings at the first visit, what it does with them
    # before the next one, and what that visit reads, with the host there
    # and then gone.
    CASES = {"changed": (SETTINGS, "[game]\n# changed\n", "[game]\n# changed\n"),
             "removed": (SETTINGS, None, None),
             "a captive portal's page": (SETTINGS, PORTAL, SETTINGS),
             "never any": (None, None, None)}

    def test_a_returning_player_has_the_settings_the_host_last_gave(self):
        """Online and offline alike; a page that is no settings file
        answering in their place (a captive portal's) is not taken."""
        with Player() as s:
            folders = dict(zip(self.CASES, into_folders(s, list(self.CASES))))

            def settings(name, text):
                path = os.path.join(s.site, name, "lastcherry.cfg")
                if os.path.lexists(path):
                    os.remove(path)
                if text is not None:
                    with open(path, "w") as f:
                        f.write(text)
            for name, (first, then, expected) in self.CASES.items():
                settings(name, first)
                s.url = folders[name]
                s.load()
                offline_copy(s)
                self.assertEqual(settings_read(s), first)
            for name, (first, then, expected) in self.CASES.items():
                settings(name, then)
            for host in ("there", "gone"):
                if host == "gone":
                    s.stop_host()
                for name, (first, then, expected) in self.CASES.items():
                    with self.subTest(name, host=host):
                        s.url = folders[name]
                        s.load()
                        self.assertEqual(settings_read(s), expected)
            plays_the_intro_and_menu(self, s)


class WorkerAlone(unittest.TestCase):
    def built_again(folder, sources):
        before = build_again(folder, sources, lambda w: w)
        assert build_again(folder, sources, lambda w: w + "// changed\n") != before, \
            "the worker's source is not part of the build's name"

    def same_name(folder, sources):
        replace(os.path.join(folder, "service-worker.js"), read(folder, "service-worker.js") + b"// changed\n")

    # How the worker alone changed on the host: its source, built again (a
    # build of another name), or its text without the build's name changing
    # (as a host that rewrites it serves it).
    CASES = {"built again": built_again, "the same name": same_name}

    def test_an_update_of_the_worker_that_fails_keeps_the_offline_copy(self):
        """A download failing while the changed worker installs: the next
        start with the host gone is still the build the player has."""
        for name, change in self.CASES.items():
            with self.subTest(name), Player() as s:
                # A host that lets the browser keep no copy: the install downloads.
                s.serve("--no-store")
                s.load()
                offline_copy(s)
                first = s.page.eval("window.lastcherryVersion")
                change(s.site, os.path.join(s.tmp, "sources"))
                os.remove(os.path.join(s.site, "lastcherry.data"))
                s.load()
                self.assertEqual(s.page.eval(UPDATED, await_promise=True), "redundant")
                s.stop_host()
                s.load()
                self.assertEqual(s.page.eval("window.lastcherryVersion"), first)
                plays_the_intro_and_menu(self, s)


def one_copy(folder):
    """The bytes of the site's files, each once, as the host sends them (gzip)."""
    names = re.findall(r"^  '([^']+)': '\w+',$", read(folder, "service-worker.js").decode(), re.M)
    return sum(len(gzip.compress(read(folder, n), 6)) for n in names + ["service-worker.js"])


class FirstVisit(unittest.TestCase):
    # serve.py's options: a host that sends validators, one that sends neither
    HOSTS = {"ETag and Last-Modified": ("--validators",), "no validators": ()}

    def test_a_first_visit_downloads_the_game_once(self):
        """The page's files and the offline copy's, whatever the host's
        validators: at most a tenth more than one copy of the site."""
        for name, options in self.HOSTS.items():
            with self.subTest(name), Player() as s:
                answers = first_visit(s, options)
                sent, copy = sum(int(n) for _, n, _ in answers), one_copy(s.site)
                print("%s: %.2f MB sent, one copy %.2f MB, %.2fx" % (name, sent / 1e6, copy / 1e6, sent / copy))
                self.assertLessEqual(sent, 1.1 * copy, answers)

    def test_a_build_torn_on_the_host_is_not_kept(self):
        """The page's wasm another build's: the worker finds it in the
        browser's copy, and on the host, and keeps nothing."""
        def torn(folder):
            mark = b"build c"
            section = bytes([5]) + b"build" + mark
            replace(os.path.join(folder, "lastcherry.wasm"),
                    read(folder, "lastcherry.wasm") + bytes([0, len(section)]) + section)
        with Player(prepare=torn) as s:
            s.load()
            self.assertEqual(s.page.eval(SETTLED, await_promise=True), "redundant")
            caches = s.page.eval("caches.keys()", await_promise=True)
            self.assertEqual([c for c in caches if not c.endswith((" settings", " unpacked"))], [])


class Update(unittest.TestCase):
    def first_visit(self, s):
        open_app(s)
        s.store_progress("2")
        visits = Visits(s)
        a = sums(s.site)
        visits.load()
        self.assertEqual(visits.received(), a)
        return visits, a, s.page.eval("window.lastcherryVersion"), wait_worker(s, s.url, "activated")

    def test_a_new_build_is_taken_whole_on_the_next_visit_and_progress_stays(self):
        with WebSession() as s:
            visits, a, first, old = self.first_visit(s)
            b_name = new_build(s.site, "b")
            b = sums(s.site)
            self.assertTrue(all(a[n] != b[n] for n in GAME_FILES))
            # The visit after the host's update: still the old build, whole,
            # while the new one is stored beside it.
            visits.load()
            self.assertEqual(s.page.eval("window.lastcherryVersion"), first)
            self.assertEqual(s.page.eval("window.lastcherryUnpacked"), "kept")  # as the first visit unpacked it
            new = wait_worker(s, s.url, "installed", old)
            self.assertEqual(visits.received(), a)
            plays_the_intro_and_menu(self, s)
            self.assertEqual(visits.received(), a)

            # Once no page of the old build is open, the next visit is the new build, whole.
            s.page.goto("about:blank")
            wait_worker(s, s.url, "activated", new - 1)
            visits.load()
            self.assertEqual(s.page.eval("window.lastcherryVersion"), b_name)
            self.assertEqual(visits.received(), b)
            self.assertEqual(s.page.eval("window.lastcherryUnpacked"), "now")  # b's bytes, not a's kept game
            plays_the_intro_and_menu(self, s)
            self.assertEqual(look.locked_levels(s.shot()), {3})
            self.assertEqual(s.stored_progress(), "2")
            caches = s.page.eval("caches.keys()", await_promise=True)
            # The old build's cache is gone; the settings' own stays.
            self.assertEqual([c for c in (c.rsplit(" ", 1)[1] for c in caches) if c not in OWN_CACHES], [b_name])

    def test_a_newer_build_storing_its_copy_keeps_it_when_an_older_one_takes_over(self):
        """Three builds: a's page open, b stored and waiting for it, and c
        on the host, whose install the host holds half way (its data file
        comes slowly). a's page goes, so b takes over while c is still
        stored: c's cache stays (only a's goes). Then c arrives whole, takes
        over, and starts with the host gone."""
        with WebSession() as s:
            open_app(s)
            s.load()
            a = wait_worker(s, s.url, "activated")
            b_name = new_build(s.site, "b")
            s.load()  # a's page; b is stored beside it
            b = wait_worker(s, s.url, "installed", a)
            log, gate = os.path.join(s.tmp, "answers.log"), os.path.join(s.tmp, "go")
            s.serve("--log", log, "--hold", "lastcherry.data", gate)
            c_name = new_build(s.site, "c")
            s.load()  # a's page again; c is found and stored, but for its data
            deadline = time.time() + 30
            while "held /lastcherry.data" not in (read(s.tmp, "answers.log").decode() if os.path.exists(log) else ""):
                self.assertLess(time.time(), deadline, "c's install never asked for its data")
                time.sleep(0.1)
            s.page.goto("about:blank")
            wait_worker(s, s.url, "activated", b - 1)  # b, while c is still installing

            def builds():
                """The builds whose caches the browser keeps, read from a
                page of the host that is no page of the game's."""
                s.page.goto(s.url + "robots.txt")
                s.page.wait_for("location.pathname === '/robots.txt' && document.readyState === 'complete'")
                names = s.page.eval("caches.keys()", await_promise=True)
                s.page.goto("about:blank")  # no page of the host's open
                return sorted(n.rsplit(" ", 1)[1] for n in names if n.rsplit(" ", 1)[1] not in OWN_CACHES)
            time.sleep(0.5)  # b's activation has run
            self.assertEqual(builds(), sorted([b_name, c_name]), "b dropped the copy c is storing, or kept a's")
            with open(gate, "w"):
                pass
            wait_worker(s, s.url, "activated", b)
            self.assertEqual(builds(), [c_name])
            s.stop_host()
            s.load()
            self.assertEqual(s.page.eval("window.lastcherryVersion"), c_name)
            plays_the_intro_and_menu(self, s)

    def test_a_build_torn_on_the_host_is_not_taken(self):
        """Any browser: the host then gone, the page and all it loads can
        only come from the copy the player has."""
        with Player(progress="2") as s:
            s.load()
            offline_copy(s)
            first = s.page.eval("window.lastcherryVersion")
            new_build(s.site, "b", torn=True)
            s.load()
            self.assertEqual(s.page.eval(UPDATED, await_promise=True), "redundant")
            s.stop_host()
            s.load()
            self.assertEqual(s.page.eval("window.lastcherryVersion"), first)
            plays_the_intro_and_menu(self, s)
            self.assertEqual(look.locked_levels(s.shot()), {3})
            # Nor is what it stored before it failed kept.
            caches = s.page.eval("caches.keys()", await_promise=True)
            self.assertEqual([c for c in (c.rsplit(" ", 1)[1] for c in caches) if c not in OWN_CACHES], [first])


class Folders(unittest.TestCase):
    def test_two_folders_of_a_host_keep_their_own_copies(self):
        with Player() as s:
            root = s.url
            other = s.url = into_folders(s, ["other"])[0]
            s.load()
            offline_copy(s)
            s.url = root
            s.load()
            offline_copy(s)
            s.url = other
            b_name = new_build(os.path.join(s.site, "other"), "b")
            s.load()
            self.assertEqual(s.page.eval(UPDATED, await_promise=True), "installed")
            # The root's page open, none of other/'s: the new build there takes over.
            s.url = root
            s.load()
            deadline = time.time() + 30
            while s.page.eval(SCOPE % json.dumps(other), await_promise=True) != [None, None, "activated"]:
                self.assertLess(time.time(), deadline, "the new build in other/ never took over")
                time.sleep(0.1)
            s.url = other
            s.load()
            self.assertEqual(s.page.eval("window.lastcherryVersion"), b_name)
            # The new build in other/ dropped its own old copy, not the root's.
            s.stop_host()
            s.url = root
            s.load()
            self.assertEqual(s.page.eval("window.lastcherryVersion"), build_name(SITE))
            plays_the_intro_and_menu(self, s)


if __name__ == "__main__":
    unittest.main()
