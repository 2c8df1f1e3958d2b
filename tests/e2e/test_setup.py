"""The Windows installer under Wine, as a player meets it: a silent install
for the current user, the installed game started from its folder as its
shortcut starts it, and the player's progress through a reinstall and an
uninstall.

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

import look
from harness import BUILD, GAME_DIR, Session
from test_match import Match

UNINSTALL_KEY = r"HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Last Cherry"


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

    def install(self):
        self.assertEqual(self.wine(setup_exe(), "/S")[0], 0)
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

    def remove_leftovers(self):
        """Takes the game out of the prefix again, whatever step failed."""
        if self.s.alive():
            self.s.proc.kill()
            self.s.proc.wait()
        entry = self.entry()
        if entry:
            self.uninstall(entry)
        folder = getattr(self, "folder", None)
        if folder and os.path.isdir(folder):
            shutil.rmtree(folder)


if __name__ == "__main__":
    unittest.main()
