"""The game's settings file and Allegro's own configuration count together:
allegro.cfg beside the game or ~/.allegrorc can turn the sound off, while
lastcherry.cfg still sets the web address and the archive's password."""
import json
import os
import time
import unittest

import numpy as np

from harness import Session
from test_files import ARCHIVE, OBJECTS, SmallArchives, write_image

MENU_LINK = (700, 570)
SOUND_OFF = "[sound]\ndigi_card = 0\n"  # 0: no digital sound driver
ADDRESS = "http://example.org/?from=lastcherry.cfg"


def loudness(capture):
    """Peak distance from silence of what reached ALSA's capture; 0 when
    nothing opened the device. Allegro's ALSA driver streams unsigned 16-bit
    samples, whose silence is 32768."""
    if not os.path.exists(capture):
        return 0
    with open(capture, "rb") as f:
        data = np.frombuffer(f.read()[44:], dtype="<u2").astype(np.int32)
    return int(np.max(np.abs(data - 32768))) if len(data) else 0


class Settings(unittest.TestCase):
    def test_allegro_configuration_and_game_settings_both_count(self):
        small = SmallArchives()
        other = small.pack(OBJECTS, password="other")
        small.close()
        cases = {
            # where Allegro's configuration is: (game folder, home), heard, password
            "allegro.cfg beside the game": (SOUND_OFF, None, False, None),
            "~/.allegrorc": (None, SOUND_OFF, False, None),
            "no Allegro configuration": (None, None, True, None),
            "allegro.cfg, and the archive under another password": (SOUND_OFF, None, False, "other"),
        }
        for name, (beside, home, heard, password) in cases.items():
            def prepare(game_dir):
                settings = "[game]\nweb_address = %s\n" % ADDRESS
                if password:
                    settings += "archive_password = %s\n" % password
                    write_image(game_dir, ARCHIVE, other)
                with open(os.path.join(game_dir, "lastcherry.cfg"), "w") as f:
                    f.write(settings)
                if beside:
                    with open(os.path.join(game_dir, "allegro.cfg"), "w") as f:
                        f.write(beside)

            with self.subTest(name), Session(prepare=prepare) as s:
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
                with open(record) as f:
                    self.assertEqual([json.loads(line) for line in f], [[ADDRESS]])
                level = loudness(s.capture)
                if heard:
                    self.assertGreater(level, 1000, "nothing was heard")
                else:
                    self.assertEqual(level, 0, "sound was played")


if __name__ == "__main__":
    unittest.main()
