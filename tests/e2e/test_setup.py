"""The Windows installer under Wine, as a player meets it: a silent install
for the current user, the installed game started from its folder as its
shortcut starts it, and the player's progress through a reinstall and an
uninstall; a folder the player gives keeps what was in it; and the pages a
player clicks through, with the game's pictures, its "Play" box and its
desktop shortcut.

Run with LASTCHERRY_WINEPREFIX and LASTCHERRY_BUILD set for Wine, as the
other Wine scenarios; the installer is the build's lastcherry-*-setup.exe.
It installs into that prefix and takes everything out again at the end."""
import glob
import os
import re
import shutil
import subprocess
import time
import unittest

import numpy
from PIL import Image

import look
from harness import ASSET_DIR, BUILD, GAME_DIR, Session
from test_match import Match
from test_windows import read_box

UNINSTALL_KEY = r"HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Last Cherry"
# The pictures the asset generator drew for the installer's pages.
SIDE_PICTURE = os.path.join(ASSET_DIR, "installer", "welcome.bmp")
HEADER_PICTURE = os.path.join(ASSET_DIR, "installer", "header.bmp")


def longest_run(mask):
    """The start and end of the longest run of True in a 1-D mask."""
    best, start = (0, 0), None
    for i, on in enumerate(list(mask) + [False]):
        if on and start is None:
            start = i
        elif not on and start is not None:
            best = max(best, (start, i), key=lambda r: r[1] - r[0])
            start = None
    return best


def saturated_box(shot):
    """Where a colourful picture sits among the grey and white controls of a
    window: the longest band of rows with more than 60 coloured pixels, and
    in it the columns coloured in more than half of those rows; or None."""
    px = numpy.asarray(shot.convert("RGB")).astype(int)
    coloured = (px.max(axis=2) - px.min(axis=2)) > 24
    top, bottom = longest_run(coloured.sum(axis=1) > 60)
    left, right = longest_run(coloured[top:bottom].sum(axis=0) > (bottom - top) / 2)
    if bottom - top < 20 or right - left < 20:
        return None
    return left, top, right, bottom


def picture_difference(shot, path):
    """How far the coloured picture on a page is from the generated BMP,
    stretched to the size the page shows it at (dialog units follow the
    font): the mean difference per channel, 0 to 255."""
    box = saturated_box(shot)
    if box is None:
        return 255.0
    shown = numpy.asarray(shot.convert("RGB").crop(box)).astype(float)
    with Image.open(path) as bmp:
        drawn = numpy.asarray(bmp.convert("RGB").resize(shot.crop(box).size, Image.BILINEAR)).astype(float)
    return float(numpy.abs(shown - drawn).mean())


def setup_exe():
    found = glob.glob(os.path.join(BUILD, "lastcherry-*-setup.exe"))
    if len(found) != 1:
        raise RuntimeError("one installer expected in %s, found %s" % (BUILD, found))
    return found[0]


class Installer(unittest.TestCase):
    def wine(self, *args, timeout=120):
        """Runs a Windows program of the prefix; its status and what it printed.
        Output goes through a file: Wine's helpers, started by the first
        program of a session, would hold a pipe open."""
        out = os.path.join(self.s.tmp, "wine.out")
        with open(out, "w") as f:
            status = subprocess.run(["wine", *args], env=self.s.env, stdout=f,
                                    stderr=subprocess.DEVNULL, timeout=timeout).returncode
        with open(out, encoding="utf-8", errors="replace") as f:
            return status, f.read().replace("\r", "")

    def unix(self, windows_path):
        status, out = self.wine("winepath.exe", "-u", windows_path)
        self.assertEqual(status, 0, windows_path)
        return out.strip()

    def entry(self):
        """The uninstall entry's values, or None when there is none."""
        status, out = self.wine("reg", "query", UNINSTALL_KEY)
        if status != 0:
            return None
        return dict(re.findall(r"^\s+(\S+)\s+REG_\w+\s+(.*)$", out, re.M))

    def folders(self):
        """%LOCALAPPDATA%, %APPDATA% and the desktop, as Windows paths."""
        _, out = self.wine("cmd", "/c", "echo %LOCALAPPDATA%^|%APPDATA%^|%USERPROFILE%")
        local, roaming, profile = out.strip().split("|")
        return local, roaming, profile + r"\Desktop"

    def install(self, folder=None):
        """A silent install, into folder when given (/D=, which takes the
        rest of the command line as it is: cmd passes it on unquoted)."""
        if folder is None:
            self.assertEqual(self.wine(setup_exe(), "/S")[0], 0)
        else:
            setup = "Z:" + os.path.abspath(setup_exe()).replace("/", "\\")
            self.assertEqual(self.wine("cmd", "/c", "%s /S /D=%s" % (setup, folder))[0], 0)
        entry = self.entry()
        self.assertIsNotNone(entry, "no uninstall entry")
        return entry

    def uninstall(self, entry):
        """The uninstaller copies itself to %TEMP% and goes on in the
        background: its effect is there when the prefix's last program ends."""
        self.assertEqual(self.wine(entry["UninstallString"].strip('"'), "/S")[0], 0)
        subprocess.run(["wineserver", "-w"], env=self.s.env, timeout=60, check=True)

    def play_level_one(self, folder):
        """Starts the installed game in its folder, as its shortcut does, and
        wins level 1; leaves the game on level 2."""
        s = self.s
        s.start(command=("wine", os.path.join(folder, "lastcherry.exe")), cwd=folder)
        time.sleep(0.3)
        s.key("space", after=0.4)
        shot = s.shot()
        s.click(337, 432, after=0.5)  # Play
        Match(self, s, 1).win()
        time.sleep(2.6)  # the level-won panel stays two seconds
        self.assertEqual(Match(self, s, 2).numbers(), (2, 15, 0))
        return shot

    def quit(self):
        for _ in range(3):  # Esc goes back to the menu, then leaves
            self.s.key("Escape", after=0.5)
            if not self.s.alive():
                break
        self.assertEqual(self.s.wait_exit(10), 0)

    def test_install_play_reinstall_uninstall(self):
        with Session() as self.s:
            try:
                self.install_play_reinstall_uninstall()
            finally:
                self.remove_leftovers()

    def install_play_reinstall_uninstall(self):
        self.assertIsNone(self.entry(), "the prefix already has Last Cherry installed")
        _, out = self.wine("cmd", "/c", "echo %LOCALAPPDATA%^|%APPDATA%")
        local, roaming = out.strip().split("|")

        entry = self.install()
        self.folder = folder = self.unix(entry["InstallLocation"])
        self.assertEqual(entry["InstallLocation"], local + r"\Programs\Last Cherry")
        self.assertEqual((entry["DisplayName"], entry["DisplayVersion"]), ("Last Cherry", "1.0.0"))
        self.assertTrue(entry["Publisher"])
        self.assertEqual(entry["DisplayIcon"], entry["InstallLocation"] + r"\lastcherry.exe,0")
        self.assertEqual(entry["UninstallString"], '"%s\\uninstall.exe"' % entry["InstallLocation"])
        shortcut = self.unix(roaming + r"\Microsoft\Windows\Start Menu\Programs\Last Cherry.lnk")
        self.assertTrue(os.path.isfile(shortcut))
        desktop = self.unix(self.folders()[2] + r"\Last Cherry.lnk")
        self.assertFalse(os.path.exists(desktop), "a silent install makes no desktop shortcut")
        pictures = sorted(n for n in os.listdir(os.path.join(GAME_DIR, "images")) if n != "test.txt")
        self.assertEqual(sorted(os.listdir(folder)), ["images", "lastcherry.exe", "uninstall.exe"])
        self.assertEqual(sorted(os.listdir(os.path.join(folder, "images"))), pictures)
        progress = os.path.join(folder, "images", "test.txt")

        self.assertEqual(look.locked_levels(self.play_level_one(folder)), {2, 3})
        with open(progress) as f:
            self.assertEqual(f.read(), "2")
        self.quit()

        entry = self.install()  # over the installed copy
        with open(progress) as f:
            self.assertEqual(f.read(), "2", "a reinstall keeps the progress")

        self.uninstall(entry)
        self.assertIsNone(self.entry())
        self.assertFalse(os.path.exists(shortcut))
        left = [os.path.relpath(os.path.join(d, n), folder) for d, _, files in os.walk(folder) for n in files]
        self.assertEqual(left, [os.path.join("images", "test.txt")], "the uninstaller leaves only the progress")
        with open(progress) as f:
            self.assertEqual(f.read(), "2")

        self.install()
        self.s.start(command=("wine", os.path.join(folder, "lastcherry.exe")), cwd=folder)
        time.sleep(0.3)
        self.s.key("space", after=0.4)
        self.assertEqual(look.locked_levels(self.s.shot()), {3}, "level 2 stays open after a reinstall")
        self.quit()

    def test_given_folder_keeps_what_it_held(self):
        """A folder typed or given with /D= that holds files named like the
        game's (a profile folder, say): the game goes into a Last Cherry
        folder inside it, and install and uninstall leave its files be."""
        with Session() as self.s:
            try:
                self.assertIsNone(self.entry(), "the prefix already has Last Cherry installed")
                local = self.folders()[0]
                given = local + r"\My Games"
                mine = self.unix(given)
                theirs = {os.path.join("images", "1.gif"): b"the player's own picture",
                          "lastcherry.exe": b"the player's own program",
                          os.path.join("images", "test.txt"): b"3"}
                for name, data in theirs.items():
                    os.makedirs(os.path.dirname(os.path.join(mine, name)), exist_ok=True)
                    with open(os.path.join(mine, name), "wb") as f:
                        f.write(data)

                def intact():
                    outside = [f for f in self.files(mine) if not f.startswith("Last Cherry" + os.sep)]
                    self.assertEqual(outside, sorted(theirs))
                    for name, data in theirs.items():
                        with open(os.path.join(mine, name), "rb") as f:
                            self.assertEqual(f.read(), data, name)

                for typed in (given, given + "\\"):
                    with self.subTest(folder=typed):
                        entry = self.install(typed)
                        self.assertEqual(entry["InstallLocation"], given + r"\Last Cherry")
                        self.folder = self.unix(entry["InstallLocation"])
                        self.assertTrue(os.path.isfile(os.path.join(self.folder, "images", "1.gif")))
                        intact()
                        self.uninstall(entry)
                        self.assertEqual(self.files(mine), sorted(theirs), "the game's folder is gone")
                        intact()
                # Already ending in Last Cherry: nothing is added.
                entry = self.install(given + r"\Last Cherry")
                self.assertEqual(entry["InstallLocation"], given + r"\Last Cherry")
                self.uninstall(entry)
            finally:
                self.remove_leftovers()
                shutil.rmtree(mine, ignore_errors=True)

    @staticmethod
    def files(top):
        """The files under top, and its empty folders, relative to it, sorted."""
        found = []
        for d, dirs, names in os.walk(top):
            found += [os.path.relpath(os.path.join(d, n), top) for n in names]
            if d != top and not names and not dirs:
                found.append(os.path.relpath(d, top))
        return sorted(found)

    def window(self, name, timeout=60):
        """The id of the top-level window of that exact name, once it shows."""
        end = time.time() + timeout
        while time.time() < end:
            ids = self.s.xdo("search", "--name", "^%s$" % name, check=False).split()
            if ids:
                return ids[0]
            time.sleep(0.2)
        self.fail("no window %r" % name)

    def page(self, wid):
        data = subprocess.run(["import", "-window", wid, "png:-"], env=self.s.env,
                              capture_output=True, check=True).stdout
        path = os.path.join(self.s.tmp, "page-%d.png" % len(os.listdir(self.s.tmp)))
        with open(path, "wb") as f:
            f.write(data)  # kept with LASTCHERRY_KEEP=1
        with Image.open(path) as img:
            return img.convert("RGB")

    def wait_page(self, wid, picture, timeout=90):
        """Waits for a page showing the picture beside its text (the welcome
        and finish pages); returns its screenshot."""
        end = time.time() + timeout
        while time.time() < end:
            shot = self.page(wid)
            if picture_difference(shot, picture) < 12:
                return shot
            time.sleep(0.5)
        self.fail("no page with %s; the last looked %.1f away" % (picture, picture_difference(shot, picture)))

    def keys(self, wid, *names):
        self.s.xdo("windowfocus", "--sync", wid)
        for name in names:
            self.s.xdo("key", name)
            time.sleep(0.5)

    def click_through(self, finish_keys=()):
        """Installs with the pages a player sees, pressing Enter on each: the
        welcome page, the folder, the progress, and the finish page, where
        finish_keys are pressed before Finish. Returns the screenshots of the
        welcome and finish pages, and what the folder page said (read_box)."""
        s = self.s
        s.start(command=("wine", setup_exe()), wait_window=False, cwd=s.tmp)
        wid = self.window("Last Cherry Setup")
        welcome = self.wait_page(wid, SIDE_PICTURE)
        self.keys(wid, "Return")  # Next
        folder_page = read_box(s, "Last Cherry Setup")
        self.keys(wid, "Return")  # Install, in the folder as it stands
        finish = self.wait_page(wid, SIDE_PICTURE)
        self.keys(wid, *finish_keys, "Return")  # Finish
        self.assertEqual(s.wait_exit(30), 0)
        return welcome, folder_page, finish

    def test_pages_in_the_games_look(self):
        """The welcome and finish pages show the generated side picture; the
        finish page's checked box starts the game from its folder, and the
        desktop shortcut comes only when its box is ticked."""
        with Session() as self.s:
            try:
                self.pages_in_the_games_look()
            finally:
                self.remove_leftovers()

    def pages_in_the_games_look(self):
        self.assertIsNone(self.entry(), "the prefix already has Last Cherry installed")
        desktop = self.unix(self.folders()[2] + r"\Last Cherry.lnk")
        welcome, folder_page, finish = self.click_through()
        for shot in (welcome, finish):
            self.assertLess(picture_difference(shot, SIDE_PICTURE), 12)
            self.assertGreater(picture_difference(shot, HEADER_PICTURE), 30, "a picture, but not the side one")
        entry = self.entry()
        self.folder = self.unix(entry["InstallLocation"])
        # The folder page shows the game's own folder and says the game goes
        # there, which is where it went: not into another one inside it.
        self.assertEqual(folder_page["edit"], [self.folders()[0] + r"\Programs\Last Cherry"])
        self.assertEqual(entry["InstallLocation"], folder_page["edit"][0])
        said = [t for t in folder_page["text"] if "folder below" in t]
        self.assertEqual(len(said), 1, folder_page["text"])
        self.assertRegex(said[0], r"^Last Cherry installs into the folder below\b")

        # "Play Last Cherry now" was ticked: the game is on its menu, its
        # pictures found in its own folder, level 1 open and the others locked.
        game = self.window("Last Cherry")
        self.s.wid = game
        self.s.origin = self.s._client_origin(game)
        self.assertIsNotNone(self.s.origin, "the game's window is not 800 x 600")
        self.s.xdo("windowfocus", "--sync", game)
        self.s.move(400, 300)
        time.sleep(0.3)
        self.s.key("space", after=0.6)
        self.assertEqual(look.locked_levels(self.s.shot()), {2, 3})
        self.s.key("Escape", after=1.0)
        self.assertFalse(self.s.xdo("search", "--name", "^Last Cherry$", check=False).split(),
                         "Esc in the menu ends the game")
        self.assertFalse(os.path.exists(desktop), "the desktop shortcut is not ticked at first")
        self.uninstall(entry)

        # Play unticked, the desktop shortcut ticked (Alt+P, Alt+D): a
        # shortcut on the desktop, no game; the uninstaller takes it away.
        self.click_through(finish_keys=("alt+p", "alt+d"))
        self.assertTrue(os.path.isfile(desktop))
        time.sleep(2)
        self.assertFalse(self.s.xdo("search", "--name", "^Last Cherry$", check=False).split(),
                         "the game started with its box unticked")
        self.uninstall(self.entry())
        self.assertFalse(os.path.exists(desktop))

    def remove_leftovers(self):
        """Takes the game out of the prefix again, whatever step failed."""
        if self.s.alive():
            self.s.proc.kill()
            self.s.proc.wait()
        # A game the installer started is not this session's child.
        for wid in self.s.xdo("search", "--name", "^Last Cherry$", check=False).split():
            pid = self.s.xdo("getwindowpid", wid, check=False).strip()
            if pid.isdigit():
                os.kill(int(pid), 9)
        entry = self.entry()
        if entry:
            self.uninstall(entry)
        folder = getattr(self, "folder", None)
        if folder and os.path.isdir(folder):
            shutil.rmtree(folder)


if __name__ == "__main__":
    unittest.main()
