"""The game's settings file and Allegro's own configuration count together:
allegro.cfg beside the game (or, on Linux, ~/.allegrorc) can turn the sound
off, while lastcherry.cfg still sets the web address and the archive's
password. On Windows too, where the web address reaches the shell and the
password opens the archive the Windows build reads."""
import os
import time
import unittest

import numpy as np

from harness import Session
from test_files import ARCHIVE, OBJECTS, SmallArchives, write_image
from test_windows import launches

MENU_LINK = (700, 570)
SOUND_OFF = "[sound]\ndigi_card = 0\n"  # 0: no digital sound driver
ADDRESS = "http://example.org/?from=lastcherry.cfg"


def loudness(s):
    """Peak distance from silence (1 is full scale) of what reached ALSA's
    capture once the game has ended; 0 when nothing opened the device."""
    if not os.path.exists(s.capture):
        return 0
    channels, _ = s.heard()
    return max((float(np.max(np.abs(c))) for c in channels if len(c)), default=0)


class Settings(unittest.TestCase):
    def assert_settings_count(self, beside=None, home=None, heard=True, password=None):
        """Allegro's configuration beside the game or in home, and
        lastcherry.cfg with the web address and, when given, the password of
        an archive packed under it."""
        def prepare(game_dir):
            settings = "[game]\nweb_address = %s\n" % ADDRESS
            if password:
                settings += "archive_password = %s\n" % password
                small = SmallArchives()
                write_image(game_dir, ARCHIVE, small.pack(OBJECTS, password=password))
                small.close()
            with open(os.path.join(game_dir, "lastcherry.cfg"), "w") as f:
                f.write(settings)
            if beside:
                with open(os.path.join(game_dir, "allegro.cfg"), "w") as f:
                    f.write(beside)

        with Session(prepare=prepare) as s:
            if home:
                with open(os.path.join(s.home, ".allegrorc"), "w") as f:
                    f.write(home)
            bin_dir, record = s.stand_in_browser()
            s.start(path_extra=bin_dir)
            time.sleep(1.5)  # the intro's loop and cue
            s.key("space", after=0.4)
            s.press(*MENU_LINK, 0.1)
            time.sleep(0.4)
            s.key("Escape")
            self.assertEqual(s.wait_exit(5), 0)
            self.assertEqual(launches(record, 1), [[ADDRESS]])
            level = loudness(s)
            if heard:
                self.assertGreater(level, 0.03, "nothing was heard")
            else:
                self.assertEqual(level, 0, "sound was played")

    def test_allegro_configuration_and_game_settings_both_count(self):
        cases = {
            # Allegro's configuration beside the game, heard, password
            "allegro.cfg beside the game": (SOUND_OFF, False, None),
            "no Allegro configuration": (None, True, None),
            "allegro.cfg, and the archive under another password": (SOUND_OFF, False, "other"),
        }
        for name, (beside, heard, password) in cases.items():
            with self.subTest(name):
                self.assert_settings_count(beside=beside, heard=heard, password=password)

    def test_allegrorc_in_home(self):
        self.assert_settings_count(home=SOUND_OFF, heard=False)


if __name__ == "__main__":
    unittest.main()
