"""The installed game: the .deb that cpack makes of the build, unpacked into a
throwaway root with dpkg-deb -x (no root needed, nothing on the machine
changes) and started through its launcher by players with fresh homes.

The launcher finds the installed files from its own place, so the unpacked
tree runs as it would under /usr."""
import configparser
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

from PIL import Image

import look
from harness import ASOUNDRC, BUILD, GAME_DIR, Session
from test_match import Match
from test_menu import to_menu

LAUNCHER = "usr/games/lastcherry"
GAME = "usr/libexec/lastcherry/lastcherry"
DATA = "usr/share/lastcherry"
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
        for path in ("usr/share/applications/lastcherry.desktop", DATA + "/lastcherry.cfg",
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
        entry.read(os.path.join(root, "usr/share/applications/lastcherry.desktop"))
        e = entry["Desktop Entry"]
        self.assertEqual((e["Type"], e["Name"], e["Terminal"]), ("Application", "Last Cherry", "false"))
        self.assertEqual(e["Exec"].split()[0], os.path.basename(LAUNCHER))
        self.assertTrue(os.path.isfile(os.path.join(root, "usr/share/icons/hicolor/48x48/apps",
                                                    e["Icon"] + ".png")))
        self.assertIn("Game", e["Categories"].split(";"))

    def test_changelog_names_this_version(self):
        root = self.fresh_root("changelog")
        with gzip.open(os.path.join(root, "usr/share/doc/lastcherry/changelog.gz"), "rt") as f:
            top = f.readline()
        self.assertTrue(top.startswith("lastcherry (%s) " % self.field("Version")), top)

    def test_lintian_finds_no_errors(self):
        done = subprocess.run(["lintian", "--fail-on", "error", self.deb], capture_output=True, text=True,
                              timeout=300)
        errors = [l for l in done.stdout.splitlines() if l.startswith("E:")]
        self.assertEqual((done.returncode, errors), (0, []), done.stdout + done.stderr)


STUB_GAME = """#!/bin/sh
# Stands in for the game: tells where it was started.
pwd -P >"$STUB_REPORT"
"""


class Launcher(Packaged):
    """The launcher around a stand-in game that only reports where it ran."""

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
