"""The page as an installed web app: Chromium finds it installable, with the
manifest's full screen, landscape and icons; after one visit it starts and
plays with the host gone; a new build on the host is taken whole on the
next visit, never a file of one build with those of another."""
import base64
import glob
import hashlib
import json
import os
import re
import time
import unittest
import zipfile

import numpy
from PIL import Image

from session import SITE, WebSession  # first: it puts tests/e2e on the path

import look  # noqa: E402

BELOW_BIRDS = (0, 200, 800, 600)   # the intro, clear of the flock
GAME_FILES = ("index.html", "lastcherry.js", "lastcherry.wasm", "lastcherry.data")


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


def plays_the_intro_and_menu(test, s):
    s.begin()
    time.sleep(1.0)
    test.assertTrue(look.matches(s.shot(), look.picture("i.gif").convert("RGB"), BELOW_BIRDS))
    s.key("space", after=0.6)
    test.assertTrue(look.matches(s.shot(), look.archive_picture("MENU_BACKGROUND"), look.MENU_TOP))


def new_build(folder, tag, torn=False):
    """Makes the served folder another build, as the build would: each game
    file changed in a way its loader ignores (a comment, a wasm custom
    section, bytes past the data's last file), the page and the worker
    named for it, the worker's sums those of the new files. Returns the
    build's name. torn: then the wasm of a third build, as a host updated
    again while a worker stores its files leaves it."""
    def replace(name, data):
        path = os.path.join(folder, name)
        os.unlink(path)  # a link to the build's own file: never write through it
        with open(path, "wb") as f:
            f.write(data)

    def read(name):
        with open(os.path.join(folder, name), "rb") as f:
            return f.read()
    mark = ("build " + tag).encode()
    section = bytes([5]) + b"build" + mark
    replace("lastcherry.js", read("lastcherry.js") + b"\n// " + mark + b"\n")
    replace("lastcherry.wasm", read("lastcherry.wasm") + bytes([0, len(section)]) + section)
    replace("lastcherry.data", read("lastcherry.data") + mark)
    worker = read("service-worker.js").decode()
    old = re.search(r"var BUILD = '(\w+)'", worker).group(1)
    build = hashlib.sha256(mark).hexdigest()[:16]
    replace("index.html", read("index.html").replace(old.encode(), build.encode()))
    worker = worker.replace(old, build)
    for name in GAME_FILES:
        worker = re.sub(r"('%s': ')\w+'" % re.escape(name),
                        lambda m: m.group(1) + hashlib.sha256(read(name)).hexdigest() + "'", worker)
    replace("service-worker.js", worker.encode())
    if torn:
        replace("lastcherry.wasm", read("lastcherry.wasm") + bytes([0, len(section)]) + section)
    return build


def sums(folder):
    out = {}
    for name in GAME_FILES:
        with open(os.path.join(folder, name), "rb") as f:
            out[name] = hashlib.sha256(f.read()).hexdigest()
    return out


class Visits:
    """The game's files as the page received them on one visit (through the
    DevTools' network log), by name."""

    def __init__(self, s):
        self.s = s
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
            name = e["params"]["response"]["url"].rsplit("/", 1)[-1]
            if name in GAME_FILES:
                body = self.s.page.send("Network.getResponseBody", requestId=e["params"]["requestId"])
                data = base64.b64decode(body["body"]) if body["base64Encoded"] else body["body"].encode()
                got[name] = hashlib.sha256(data).hexdigest()
        return got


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
            parsed = read.get("manifest")
            if parsed:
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


class Offline(unittest.TestCase):
    def test_after_one_visit_the_game_starts_and_plays_with_the_host_gone(self):
        with WebSession(files={"lastcherry.cfg": "[game]\n"}) as s:
            open_app(s).load()
            wait_worker(s, s.url, "activated")
            # The host's settings are read afresh while it answers, by a page the worker serves.
            with open(os.path.join(s.site, "lastcherry.cfg"), "w") as f:
                f.write("[game]\n# changed\n")
            cfg = "fetch('lastcherry.cfg', {cache: 'no-cache'}).then(function (r) { return [r.status, r.text()]; })" \
                  ".then(function (a) { return a[1].then(function (t) { return [a[0], t]; }); })"
            s.load()
            self.assertEqual(s.page.eval(cfg, await_promise=True), [200, "[game]\n# changed\n"])
            s.server.terminate()
            s.server.wait()
            s.load()
            self.assertEqual(s.page.eval(cfg, await_promise=True), [200, "[game]\n# changed\n"])
            plays_the_intro_and_menu(self, s)

    def test_without_settings_the_host_gone_answers_as_a_missing_file(self):
        with WebSession() as s:
            open_app(s).load()
            wait_worker(s, s.url, "activated")
            s.server.terminate()
            s.server.wait()
            s.load()
            status = s.page.eval("fetch('lastcherry.cfg', {cache: 'no-cache'}).then(function (r) { return r.status; })",
                                 await_promise=True)
            self.assertEqual(status, 404)
            plays_the_intro_and_menu(self, s)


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
            plays_the_intro_and_menu(self, s)
            self.assertEqual(look.locked_levels(s.shot()), {3})
            self.assertEqual(s.stored_progress(), "2")
            caches = s.page.eval("caches.keys()", await_promise=True)
            # The old build's cache is gone; the settings' own stays.
            self.assertEqual([c for c in (c.rsplit(" ", 1)[1] for c in caches) if c != "settings"], [b_name])

    def test_a_build_torn_on_the_host_is_not_taken(self):
        with WebSession() as s:
            visits, a, first, old = self.first_visit(s)
            new_build(s.site, "b", torn=True)
            visits.load()
            wait_worker(s, s.url, "redundant", old)
            s.page.goto("about:blank")
            visits.load()
            self.assertEqual(s.page.eval("window.lastcherryVersion"), first)
            self.assertEqual(visits.received(), a)
            plays_the_intro_and_menu(self, s)
            self.assertEqual(look.locked_levels(s.shot()), {3})
            # Nor is what it stored before it failed kept.
            caches = s.page.eval("caches.keys()", await_promise=True)
            self.assertEqual([c for c in (c.rsplit(" ", 1)[1] for c in caches) if c != "settings"], [first])


class Folders(unittest.TestCase):
    def test_two_folders_of_a_host_keep_their_own_copies(self):
        def other_folder(site):
            os.makedirs(os.path.join(site, "other"))
            for name in os.listdir(SITE):
                os.symlink(os.path.abspath(os.path.join(SITE, name)), os.path.join(site, "other", name))
        with WebSession(prepare=other_folder) as s:
            root = s.url
            other = s.url = root + "other/"
            open_app(s).load()
            old = wait_worker(s, other, "activated")
            s.url = root
            s.load()
            wait_worker(s, root, "activated")
            s.url = other
            b_name = new_build(os.path.join(s.site, "other"), "b")
            s.load()
            new = wait_worker(s, other, "installed", old)
            s.page.goto("about:blank")
            wait_worker(s, other, "activated", new - 1)
            s.load()
            self.assertEqual(s.page.eval("window.lastcherryVersion"), b_name)
            # The new build in other/ dropped its own old copy, not the root's.
            s.server.terminate()
            s.server.wait()
            s.url = root
            s.load()
            self.assertNotEqual(s.page.eval("window.lastcherryVersion"), b_name)
            plays_the_intro_and_menu(self, s)

if __name__ == "__main__":
    unittest.main()
