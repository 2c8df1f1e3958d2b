"""The installed game: the .deb that cpack makes of the build, unpacked into a
throwaway root with dpkg-deb -x (no root needed, nothing on the machine
changes) and started through its launcher by players with fresh homes.

The launcher finds the installed files from its own place, so the unpacked
tree runs as it would under /usr."""
import configparser
import email.utils
import fcntl
import glob
import gzip
import os
import re
import shutil
import subprocess
import tempfile
import time
import unittest
import xml.etree.ElementTree as ET

from PIL import Image, ImageChops

import look
from harness import ASOUNDRC, BUILD, GAME_DIR, Session
from test_match import NOWHERE, Match
from test_menu import to_menu

LAUNCHER = "usr/games/lastcherry"
GAME = "usr/libexec/lastcherry/lastcherry"
DATA = "usr/share/lastcherry"
# The software centres' id, which also names the menu entry.
APP_ID = "org.example.lastcherry"
ENTRY = "usr/share/applications/%s.desktop" % APP_ID
METAINFO = "usr/share/metainfo/%s.metainfo.xml" % APP_ID
SCREENSHOTS = DATA + "/screenshots"
# SPDX names of the licences packaging/copyright names the Debian way.
SPDX = {"Expat": "MIT"}
ICON_SIZES = (16, 32, 48, 64, 128, 256)
# Spaces, a quote and a glob character: the launcher has to quote everything.
HOME_NAME = "player's home *"


def build_package(out):
    """Runs cpack on the build under test; returns the .deb's path."""
    config = os.path.join(BUILD, "CPackConfig.cmake")
    # cpack runs the build's preinstall step: one scenario at a time.
    lock = os.open(BUILD, os.O_RDONLY)
    try:
        fcntl.flock(lock, fcntl.LOCK_EX)
        done = subprocess.run(["cpack", "-G", "DEB", "-B", out, "--config", config], cwd=BUILD,
                              capture_output=True, text=True, timeout=300)
    finally:
        os.close(lock)
    if done.returncode != 0:
        raise RuntimeError("cpack failed:\n" + done.stdout + done.stderr)
    debs = glob.glob(os.path.join(out, "*.deb"))
    if len(debs) != 1:
        raise RuntimeError("cpack made %s" % debs)
    return debs[0]


def unpack(deb, root):
    subprocess.run(["dpkg-deb", "-x", deb, root], check=True, timeout=60)
    return root


def game_folder(home, xdg=None):
    return os.path.join(xdg or os.path.join(home, ".local", "share"), "lastcherry")


def generated_pictures():
    """The pictures and archive the build made (not a progress file left by playing there)."""
    return sorted(n for n in os.listdir(os.path.join(GAME_DIR, "images")) if not n.startswith("test.txt"))


class Packaged(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.mkdtemp(prefix="lastcherry-install-")
        cls.addClassCleanup(cls.remove_tmp)  # also when making the package fails
        cls.deb = build_package(os.path.join(cls.tmp, "package"))

    @classmethod
    def remove_tmp(cls):
        if os.environ.get("LASTCHERRY_KEEP"):
            print("kept", cls.tmp)
        else:
            shutil.rmtree(cls.tmp, ignore_errors=True)

    def fresh_root(self, name):
        return unpack(self.deb, os.path.join(self.tmp, name))


class Package(Packaged):
    one_entry = True  # makes the package once for all its tests
    def field(self, name):
        return subprocess.run(["dpkg-deb", "-f", self.deb, name], capture_output=True, text=True,
                              check=True).stdout.strip()

    def test_control_fields(self):
        self.assertEqual(self.field("Package"), "lastcherry")
        self.assertEqual(self.field("Section"), "games")
        self.assertRegex(self.field("Maintainer"), r"\S.* <\S+@\S+>")
        self.assertTrue(self.field("Description"))
        depends = {re.match(r"\s*([^\s(|]+)", d).group(1) for d in self.field("Depends").split(",")}
        for lib in ("liballegro4.4", "libgif7", "libc6", "libstdc++6"):
            self.assertIn(lib, depends)

    def test_files_in_their_places(self):
        root = self.fresh_root("contents")
        for path in (LAUNCHER, GAME):
            self.assertTrue(os.access(os.path.join(root, path), os.X_OK), path)
        for path in (ENTRY, METAINFO, DATA + "/lastcherry.cfg",
                     "usr/share/man/man6/lastcherry.6.gz", "usr/share/doc/lastcherry/copyright",
                     "usr/share/doc/lastcherry/changelog.gz"):
            self.assertTrue(os.path.isfile(os.path.join(root, path)), path)
        self.assertEqual(os.listdir(root), ["usr"])

        # Every picture and the archive, the same bytes as the build's; no progress file.
        images = os.path.join(root, DATA, "images")
        self.assertEqual(sorted(os.listdir(images)), generated_pictures())
        for name in generated_pictures():
            with open(os.path.join(images, name), "rb") as a, \
                    open(os.path.join(GAME_DIR, "images", name), "rb") as b:
                self.assertEqual(a.read(), b.read(), name)

        for size in ICON_SIZES:
            path = os.path.join(root, "usr/share/icons/hicolor/%dx%d/apps/lastcherry.png" % (size, size))
            with Image.open(path) as icon:
                self.assertEqual((icon.format, icon.size, icon.mode), ("PNG", (size, size), "RGBA"))
                alpha = icon.getchannel("A")
                solid = sum(1 for a in alpha.getdata() if a == 255)
                # A cherry on a see-through square, not an empty or filled one.
                self.assertEqual(alpha.getpixel((0, 0)), 0, "%d px icon" % size)
                self.assertGreater(solid, size * size // 20, "%d px icon" % size)
                self.assertLess(solid, size * size // 2, "%d px icon" % size)

        sections = subprocess.run(["readelf", "-S", "--wide", os.path.join(root, GAME)],
                                  capture_output=True, text=True, check=True).stdout
        for section in (".symtab", ".debug_info"):
            self.assertNotIn(section, sections)

    def test_menu_entry_starts_the_launcher_with_the_icon(self):
        root = self.fresh_root("entry")
        entry = configparser.ConfigParser(interpolation=None)
        entry.optionxform = str
        entry.read(os.path.join(root, ENTRY))
        e = entry["Desktop Entry"]
        self.assertEqual((e["Type"], e["Name"], e["Terminal"]), ("Application", "Last Cherry", "false"))
        self.assertEqual(e["Exec"].split()[0], os.path.basename(LAUNCHER))
        self.assertTrue(os.path.isfile(os.path.join(root, "usr/share/icons/hicolor/48x48/apps",
                                                    e["Icon"] + ".png")))
        self.assertEqual(e["Categories"].split(";"), ["Game", "BoardGame", ""])
        done = subprocess.run(["desktop-file-validate", os.path.join(root, ENTRY)], capture_output=True, text=True)
        self.assertEqual((done.returncode, done.stdout + done.stderr), (0, ""))

    def test_changelog_names_this_version(self):
        root = self.fresh_root("changelog")
        with gzip.open(os.path.join(root, "usr/share/doc/lastcherry/changelog.gz"), "rt") as f:
            top = f.readline()
        self.assertTrue(top.startswith("lastcherry (%s) " % self.field("Version")), top)
        with gzip.open(os.path.join(root, "usr/share/man/man6/lastcherry.6.gz"), "rt") as f:
            heading = f.readline()
        self.assertIn('"Last Cherry %s"' % self.field("Version"), heading)

    def test_lintian_finds_no_errors_or_warnings(self):
        done = subprocess.run(["lintian", "--fail-on", "error,warning", self.deb], capture_output=True, text=True,
                              timeout=300)
        errors = [l for l in done.stdout.splitlines() if l.startswith(("E:", "W:"))]
        self.assertEqual((done.returncode, errors), (0, []), done.stdout + done.stderr)

    def test_software_centre_entry_is_valid(self):
        root = self.fresh_root("validate")
        checks = (("metainfo", ["appstreamcli", "validate", "--pedantic", "--no-net", os.path.join(root, METAINFO)]),
                  # The metainfo, menu entry and icon together, as installed.
                  ("tree", ["appstreamcli", "validate-tree", "--pedantic", "--no-net", root]))
        for name, command in checks:
            with self.subTest(name):
                done = subprocess.run(command, capture_output=True, text=True, timeout=60)
                issues = [l for l in done.stdout.splitlines() if re.match(r"[EWIP]: ", l)]
                self.assertEqual((done.returncode, issues), (0, []), done.stdout + done.stderr)

    def test_software_centre_entry_agrees_with_the_package(self):
        root = self.fresh_root("metainfo")
        c = ET.parse(os.path.join(root, METAINFO)).getroot()
        entry = configparser.ConfigParser(interpolation=None)
        entry.optionxform = str
        entry.read(os.path.join(root, ENTRY))
        e = entry["Desktop Entry"]
        with open(os.path.join(root, "usr/share/doc/lastcherry/copyright")) as f:
            copyright_file = f.read()
        licence = SPDX[re.search(r"^Files: \*\n(?:.+\n)*?License: (\S+)", copyright_file, re.M).group(1)]
        developer = re.search(r"^Upstream-Contact: (.+)", copyright_file, re.M).group(1)
        with gzip.open(os.path.join(root, "usr/share/doc/lastcherry/changelog.gz"), "rt") as f:
            trailer = next(l for l in f if l.startswith(" -- "))
        released = email.utils.parsedate_to_datetime(trailer.split("  ", 1)[1].strip()).date().isoformat()
        with open(os.path.join(root, DATA, "lastcherry.cfg")) as f:
            web_link = re.search(r"^# web_address = (\S+)$", f.read(), re.M).group(1)
        release = c.find("releases/release")

        cases = (("id names the menu entry", c.findtext("id"), os.path.basename(ENTRY)[:-len(".desktop")]),
                 ("launchable", (c.find("launchable").get("type"), c.findtext("launchable")),
                  ("desktop-id", os.path.basename(ENTRY))),
                 ("name", c.findtext("name"), e["Name"]),
                 ("categories as in the menu entry", [x.text for x in c.findall("categories/category")],
                  [x for x in e["Categories"].split(";") if x]),
                 ("project licence", c.findtext("project_license"), licence),
                 ("metadata licence", c.findtext("metadata_license"), licence),
                 ("developer", c.findtext("developer_name"), developer),
                 ("homepage is the web link's default", c.findtext("url[@type='homepage']"), web_link),
                 ("one release", len(c.findall("releases/release")), 1),
                 ("release version is the package's", release.get("version"), self.field("Version")),
                 ("release date is the changelog's", release.get("date"), released),
                 ("provides the launcher", [x.text for x in c.findall("provides/binary")],
                  [os.path.basename(LAUNCHER)]))
        for name, got, expected in cases:
            with self.subTest(name):
                self.assertEqual(got, expected)
        self.assertTrue(all(x.text.strip() for x in release.findall("description/p")))
        self.assertGreaterEqual(len(c.findall("description/p")), 3)
        self.assertTrue(os.access(os.path.join(root, LAUNCHER), os.X_OK))

        # Three or four screenshots, one the default, each with a caption and
        # named after a picture the package ships, at the size it says.
        shots = c.findall("screenshots/screenshot")
        self.assertIn(len(shots), (3, 4))
        self.assertEqual([s.get("type") for s in shots].count("default"), 1)
        self.assertEqual(shots[0].get("type"), "default")
        named = []
        for shot in shots:
            image = shot.find("image")
            with self.subTest(image.text):
                self.assertTrue(shot.findtext("caption").strip())
                self.assertRegex(image.text, r"^https://\S+/[a-z0-9-]+\.png$")
                name = image.text.rsplit("/", 1)[1]
                named.append(name)
                with Image.open(os.path.join(root, SCREENSHOTS, name)) as picture:
                    self.assertEqual((picture.format, picture.size),
                                     ("PNG", (int(image.get("width")), int(image.get("height")))))
        self.assertEqual(sorted(named), sorted(os.listdir(os.path.join(root, SCREENSHOTS))))

    def test_software_centres_read_it_back(self):
        """Offline, from the installed tree alone: composed into a catalog as
        a distribution does, and read by the library software centres use,
        with the tree's metainfo and menu entries in place of the machine's
        (in a mount namespace of its own: nothing on the machine changes)."""
        root = self.fresh_root("read-back")
        work = tempfile.mkdtemp(dir=self.tmp)
        env = dict(os.environ, HOME=work, XDG_CACHE_HOME=os.path.join(work, "cache"))
        installed = ET.parse(os.path.join(root, METAINFO)).getroot()

        def summary(c):
            return (c.findtext("id"), c.findtext("name"), c.findtext("summary"),
                    c.find("launchable").text, sorted(x.text for x in c.findall("categories/category")),
                    [x.text for x in c.findall("screenshots/screenshot/image")],
                    [x.text for x in c.findall("screenshots/screenshot/caption")],
                    c.find("releases/release").get("version"))

        out = os.path.join(work, "composed")
        done = subprocess.run(["appstreamcli", "compose", "--no-net", "--no-color", "--print-report=full", "--prefix=/usr",
                               "--origin=lastcherry", "--result-root=" + out, root],
                              capture_output=True, text=True, env=env, timeout=120)
        self.assertEqual(done.returncode, 0, done.stdout + done.stderr)
        self.assertNotRegex(done.stdout + done.stderr, r"(?m)^\s*[EW]: ")
        with gzip.open(os.path.join(out, "usr/share/swcatalog/xml/lastcherry.xml.gz")) as f:
            catalog = ET.parse(f).getroot()
        self.assertEqual([c.findtext("id") for c in catalog], [APP_ID])
        composed = catalog[0]
        self.assertEqual(summary(composed), summary(installed))
        # The menu entry's icon, cached for the software centre.
        icon = composed.find("icon[@type='cached'][@width='64']")
        self.assertTrue(os.path.isfile(os.path.join(out, "usr/share/swcatalog/icons/lastcherry/64x64", icon.text)))

        # Where user namespaces are not allowed (a container, a hardened
        # kernel), no mount namespace can be had: the read-back is skipped.
        probe = subprocess.run(["unshare", "--map-root-user", "--mount", "true"], capture_output=True, text=True)
        if probe.returncode != 0:
            self.skipTest("no user namespace for the read-back: " + (probe.stderr.strip() or
                                                                     "unshare ended with %d" % probe.returncode))
        script = ('mount --bind "$1/usr/share/metainfo" /usr/share/metainfo && '
                  'mount --bind "$1/usr/share/applications" /usr/share/applications && '
                  'appstreamcli dump --no-cache --cachepath "$2" "$3" && '
                  'appstreamcli what-provides --no-cache --cachepath "$2" bin lastcherry')
        done = subprocess.run(["unshare", "--map-root-user", "--mount", "sh", "-c", script, "sh", root,
                               os.path.join(work, "pool"), APP_ID],
                              capture_output=True, text=True, env=env, timeout=120)
        self.assertEqual(done.returncode, 0, done.stdout + done.stderr)
        dumped, provides = done.stdout.split("</component>", 1)
        self.assertEqual(summary(ET.fromstring(dumped + "</component>")), summary(installed))
        self.assertIn("Identifier: %s [desktop-application]" % APP_ID, provides)

    def test_screenshots_show_the_game_as_played(self):
        """Each shipped screenshot against the game's window, played to the
        same place: the same picture, pointer and all."""
        root = self.fresh_root("screenshots")
        checker = self

        def settled(s):
            time.sleep(0.2)
            return s.shot()

        def wait_for_level(s, level):
            """Waits for the match screen of level: a loaded machine can keep
            the menu up for a while after the click."""
            sky, end = look.archive_picture("GAME_BACKGROUND"), time.time() + 5
            while True:
                shot = s.shot()
                if look.matches(shot, sky, (0, 0, 800, 110)) and look.number_at(shot, 742, 347) == level:
                    return
                self.assertLess(time.time(), end, "no match screen of level %d" % level)
                time.sleep(0.1)

        def menu(s):
            s.move(337, 432)  # on Play
            return settled(s)

        def match(s):
            s.click(563, 506)  # Level 3
            wait_for_level(s, 3)
            m = Match(checker, s, 3)
            m.take(2)
            m.computer_moves()
            for slot in sorted(m.on_tree)[-2:]:
                s.click(*m.centres[slot], after=0.3)
            s.move(*m.centres[9])
            return settled(s)

        def computer(s):
            s.click(563, 467)  # Level 2
            wait_for_level(s, 2)
            Match(checker, s, 2).take(3)
            # The computer's answer shows for one second, from the frame after
            # the double click.
            panel, end = look.picture("sel1.gif"), time.time() + 1.0
            shot = s.shot()
            while not look.shows(shot, panel, 250, 220) and time.time() < end:
                shot = s.shot()
            return shot

        def rules(s):
            s.click(337, 432, after=0.6)  # Play
            s.move(100, 343)  # over Rules: they cover the whole match
            return settled(s)

        for name, play in (("menu", menu), ("match", match), ("computer", computer), ("rules", rules)):
            with self.subTest(name), Session(progress="3") as s:
                to_menu(s)
                shot = play(s)
                with Image.open(os.path.join(root, SCREENSHOTS, name + ".png")) as shipped:
                    # Both reduced to the game's 16 bits: fewer pixels differ
                    # than a padlock, a fruit's state or the pointer would make.
                    diff = ImageChops.difference(look.q565(shot), look.q565(shipped)).convert("L")
                    changed = diff.point(lambda v: 255 if v else 0).histogram()[255]
                    self.assertLess(changed, 50, "differs in %s" % (diff.getbbox(),))

STUB_GAME = """#!/bin/sh
# Stands in for the game: tells where it was started.
pwd -P >"$STUB_REPORT"
"""


class Launcher(Packaged):
    """The launcher around a stand-in game that only reports where it ran."""
    one_entry = True  # makes the package once for all its tests

    def setUp(self):
        self.case = tempfile.mkdtemp(dir=self.tmp)
        self.root = unpack(self.deb, os.path.join(self.case, "root"))
        self.images = os.path.join(self.root, DATA, "images")
        with open(os.path.join(self.root, GAME), "w") as f:
            f.write(STUB_GAME)
        self.home = os.path.join(self.case, HOME_NAME)
        os.makedirs(self.home)
        self.folder = game_folder(self.home)
        self.report = os.path.join(self.case, "report")

    def launch(self, **env_extra):
        if os.path.exists(self.report):
            os.remove(self.report)
        env = {"PATH": "/usr/bin:/bin", "HOME": self.home, "STUB_REPORT": self.report}
        env.update(env_extra)
        env = {k: v for k, v in env.items() if v is not None}
        return subprocess.run([os.path.join(self.root, LAUNCHER)], env=env, cwd=self.case,
                              capture_output=True, text=True, timeout=30)

    def started_in(self):
        with open(self.report) as f:
            return f.read().strip()

    def links(self, folder=None):
        images = os.path.join(folder or self.folder, "images")
        return {n: os.readlink(os.path.join(images, n)) for n in os.listdir(images)
                if os.path.islink(os.path.join(images, n))}

    def assert_linked_to_installed(self, folder=None):
        self.assertEqual(self.links(folder), {n: os.path.join(self.images, n) for n in os.listdir(self.images)})

    def test_first_start_makes_the_game_folder(self):
        done = self.launch()
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertEqual(self.started_in(), os.path.realpath(self.folder))
        self.assert_linked_to_installed()
        with open(os.path.join(self.folder, "lastcherry.cfg")) as mine, \
                open(os.path.join(self.root, DATA, "lastcherry.cfg")) as default:
            self.assertEqual(mine.read(), default.read())
        self.assertEqual(sorted(os.listdir(self.folder)), ["images", "lastcherry.cfg"])

    def test_where_the_game_folder_goes(self):
        data_home = os.path.join(self.case, "my data *")
        cases = (("XDG_DATA_HOME unset", None, game_folder(self.home)),
                 ("XDG_DATA_HOME empty", "", game_folder(self.home)),
                 ("XDG_DATA_HOME relative", "relative/data", game_folder(self.home)),
                 ("XDG_DATA_HOME absolute", data_home, game_folder(self.home, data_home)))
        for name, xdg, folder in cases:
            with self.subTest(name):
                done = self.launch(XDG_DATA_HOME=xdg)
                self.assertEqual(done.returncode, 0, done.stderr)
                self.assertEqual(self.started_in(), os.path.realpath(folder))
                self.assert_linked_to_installed(folder)
        self.assertFalse(os.path.exists(os.path.join(self.case, "relative")))

    def test_without_home_it_stops(self):
        done = self.launch(HOME=None)
        self.assertNotEqual(done.returncode, 0)
        self.assertIn("HOME", done.stderr)
        self.assertFalse(os.path.exists(self.report))

    def test_an_update_is_followed_and_progress_kept(self):
        self.assertEqual(self.launch().returncode, 0)
        with open(os.path.join(self.folder, "images", "test.txt"), "w") as f:
            f.write("2")
        with open(os.path.join(self.folder, "lastcherry.cfg"), "w") as f:
            f.write("[game]\nweb_address = https://example.org/\n")
        # The update adds one picture and drops another.
        shutil.copy(os.path.join(self.images, "cherry.gif"), os.path.join(self.images, "cherry3.gif"))
        os.remove(os.path.join(self.images, "fly3.gif"))
        done = self.launch()
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assert_linked_to_installed()
        self.assertIn("cherry3.gif", self.links())
        self.assertNotIn("fly3.gif", os.listdir(os.path.join(self.folder, "images")))
        with open(os.path.join(self.folder, "images", "test.txt")) as f:
            self.assertEqual(f.read(), "2")
        with open(os.path.join(self.folder, "lastcherry.cfg")) as f:
            self.assertIn("example.org", f.read())

    def test_odd_things_in_the_game_folder_are_not_followed(self):
        """Only links to installed files are made or replaced; nothing is written through a link."""
        elsewhere = os.path.join(self.case, "elsewhere")

        def planted_progress(images):
            with open(os.path.join(elsewhere, "victim"), "w") as f:
                f.write("not yours")
            os.symlink(os.path.join(elsewhere, "victim"), os.path.join(images, "test.txt"))

        def own_picture(images):
            with open(os.path.join(images, "cherry.gif"), "w") as f:
                f.write("my own cherry")

        def old_install_link(images):
            shutil.copy(os.path.join(self.images, "lock.gif"), os.path.join(elsewhere, "lock.gif"))
            os.symlink(os.path.join(elsewhere, "lock.gif"), os.path.join(images, "lock.gif"))

        def dangling_settings(images):
            os.symlink(os.path.join(elsewhere, "victim.cfg"), os.path.join(self.folder, "lastcherry.cfg"))

        def check_planted_progress(done):
            self.assertEqual(os.readlink(os.path.join(self.folder, "images", "test.txt")),
                             os.path.join(elsewhere, "victim"))
            with open(os.path.join(elsewhere, "victim")) as f:
                self.assertEqual(f.read(), "not yours")

        def check_own_picture(done):
            with open(os.path.join(self.folder, "images", "cherry.gif")) as f:
                self.assertEqual(f.read(), "my own cherry")
            self.assertIn("cherry.gif", done.stderr)

        def check_old_install_link(done):
            self.assertEqual(self.links()["lock.gif"], os.path.join(self.images, "lock.gif"))
            self.assertTrue(os.path.isfile(os.path.join(elsewhere, "lock.gif")))

        def check_dangling_settings(done):
            self.assertTrue(os.path.islink(os.path.join(self.folder, "lastcherry.cfg")))
            self.assertFalse(os.path.exists(os.path.join(elsewhere, "victim.cfg")))

        cases = (("a planted progress link", planted_progress, check_planted_progress),
                 ("the player's own picture", own_picture, check_own_picture),
                 ("a link into an older install", old_install_link, check_old_install_link),
                 ("settings as a dangling link", dangling_settings, check_dangling_settings))
        for name, plant, check in cases:
            with self.subTest(name):
                shutil.rmtree(os.path.join(self.home, ".local"), ignore_errors=True)
                shutil.rmtree(elsewhere, ignore_errors=True)
                os.makedirs(elsewhere)
                os.makedirs(os.path.join(self.folder, "images"))
                plant(os.path.join(self.folder, "images"))
                done = self.launch()
                self.assertEqual(done.returncode, 0, done.stderr)
                self.assertEqual(self.started_in(), os.path.realpath(self.folder))
                check(done)
                self.assertTrue(os.path.isdir(elsewhere))
                installed = set(os.listdir(self.images)) - ({"cherry.gif"} if plant is own_picture else set())
                self.assertEqual({n: os.path.join(self.images, n) for n in installed},
                                 {n: t for n, t in self.links().items() if n in installed})

    def test_an_images_link_stops_the_start(self):
        elsewhere = os.path.join(self.case, "elsewhere")
        os.makedirs(elsewhere)
        os.makedirs(self.folder)
        os.symlink(elsewhere, os.path.join(self.folder, "images"))
        done = self.launch()
        self.assertNotEqual(done.returncode, 0)
        self.assertIn("images", done.stderr)
        self.assertEqual(os.listdir(elsewhere), [])
        self.assertFalse(os.path.exists(self.report))


class Player(Session):
    """A player with a home of their own starting the installed launcher."""

    def __init__(self, launcher, home, data_home=None):
        super().__init__()
        self.launcher = launcher
        os.makedirs(home, exist_ok=True)
        with open(os.path.join(home, ".asoundrc"), "w") as f:
            f.write(ASOUNDRC % self.capture)
        self.env["HOME"] = home
        if data_home:
            self.env["XDG_DATA_HOME"] = data_home
        self.folder = game_folder(home, data_home)
        # Started from a folder of no importance: the launcher picks the game's own.
        self.game_dir = os.path.join(self.tmp, "elsewhere")
        os.makedirs(self.game_dir)

    @property
    def progress_path(self):
        return os.path.join(self.folder, "images", "test.txt")

    def start(self, **kw):
        for f in (getattr(self, "out", None), getattr(self, "err", None)):
            if f:
                f.close()  # from the start before
        return super().start(command=(self.launcher,), **kw)

    def quit(self):
        self.key("Escape", after=0.5)
        if self.alive():
            self.key("Escape")  # the first went back from the match to the menu
        return self.wait_exit(5)


class Players(Packaged):
    one_entry = True  # makes the package once for all its tests
    def test_progress_survives_a_restart_and_stays_per_player(self):
        root = self.fresh_root("root")
        launcher = os.path.join(root, LAUNCHER)
        first_home = os.path.join(self.tmp, "one", HOME_NAME)
        second_home = os.path.join(self.tmp, "two", "home")
        second_data = os.path.join(self.tmp, "two", "data home")

        with Player(launcher, first_home) as s:
            to_menu(s)
            self.assertEqual(look.locked_levels(s.shot()), {2, 3})
            s.click(337, 432, after=0.5)  # Play
            Match(self, s, 1).win()
            time.sleep(0.6)
            self.assertTrue(look.shows(s.shot(), look.picture("win.gif"), 200, 220))
            time.sleep(2.0)  # the level-won panel stays two seconds
            self.assertEqual(s.progress(), "2")
            self.assertFalse(os.path.islink(s.progress_path))
            self.assertEqual(s.quit(), 0)

            to_menu(s)
            self.assertEqual(look.locked_levels(s.shot()), {3})
            self.assertEqual(s.quit(), 0)

        with Player(launcher, second_home, second_data) as s:
            to_menu(s)
            self.assertEqual(look.locked_levels(s.shot()), {2, 3})
            self.assertEqual(s.quit(), 0)
            self.assertFalse(os.path.exists(s.progress_path))
            self.assertTrue(os.path.isdir(os.path.join(s.folder, "images")))
        self.assertFalse(os.path.exists(os.path.join(second_home, ".local")))
        with open(os.path.join(game_folder(first_home), "images", "test.txt")) as f:
            self.assertEqual(f.read(), "2")
        # Nothing was written into the installed tree.
        self.assertEqual(sorted(os.listdir(os.path.join(root, DATA, "images"))), generated_pictures())


if __name__ == "__main__":
    unittest.main()
