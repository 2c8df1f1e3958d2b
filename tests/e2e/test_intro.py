"""The intro as a player sees it, and every sound of the game as heard."""
import os
import shutil
import struct
import subprocess
import time
import unittest

import numpy as np

import look
from harness import GAME_DIR
from players import Player, driver
from test_match import Match
from test_menu import TOP

BIRD_BAND = (0, 95, 800, 185)   # where the flock flies
BELOW_BIRDS = (0, 200, 800, 600)


class Intro(unittest.TestCase):
    def test_birds_fly_and_clicks_do_not_end_it(self):
        intro = look.picture("i.gif").convert("RGB")
        with Player() as s:
            s.start()
            time.sleep(1.0)
            first = s.shot()
            self.assertTrue(look.matches(first, intro, BELOW_BIRDS))
            self.assertFalse(look.matches(first, intro, BIRD_BAND, tolerance=0.05))
            time.sleep(0.5)
            s.click(400, 400)
            s.click(100, 500)
            time.sleep(0.3)
            second = s.shot()
            self.assertTrue(look.matches(second, intro, BELOW_BIRDS))
            self.assertGreater(look.difference(first, second, BIRD_BAND), 0.05, "the birds did not move")
            s.key("space", after=0.5)
            self.assertTrue(look.matches(s.shot(), look.archive_picture("MENU_BACKGROUND"), TOP))


def extract_sounds():
    """The archive's sounds as mono float arrays with their rates."""
    out = os.path.join(os.environ.get("TMPDIR", "/tmp"), "lastcherry-sounds-%d" % os.getpid())
    os.makedirs(out, exist_ok=True)
    sounds = {}
    for name in ("CLICK", "PICK", "INTRO_LOOP", "INTRO_CUE"):
        path = os.path.join(out, name.lower() + ".wav")
        subprocess.run(["dat", "-007", look.PASSWORD, "-e", "-o", path,
                        os.path.join(GAME_DIR, "images", "tolvane.dat"), name], check=True, capture_output=True)
        sounds[name] = read_wav(path)
    shutil.rmtree(out)
    return sounds


def read_wav(path, encoding="signed"):
    """Samples in -1..1 as float arrays, one per channel, and the rate.

    ALSA's file plugin labels every capture as signed PCM, whatever the
    player streamed into it: Allegro's own ALSA driver streams unsigned
    16-bit samples ("unsigned"), Wine mixes in 32-bit floats ("float"). So
    the caller says what the data is; the header gives only the layout."""
    with open(path, "rb") as f:
        data = f.read()
    at, channels, rate, bits, body = 12, 1, 0, 16, b""
    while at + 8 <= len(data):
        chunk, size = data[at:at + 4], struct.unpack("<I", data[at + 4:at + 8])[0]
        if chunk == b"fmt ":
            channels, rate = struct.unpack("<HI", data[at + 10:at + 16])
            bits = struct.unpack("<H", data[at + 22:at + 24])[0]
        elif chunk == b"data":
            body = data[at + 8:]  # a capture cut short may not have its size written
            break
        at += 8 + size + (size & 1)
    dtype, zero, scale = {("signed", 16): ("<i2", 0, 32768.0), ("unsigned", 16): ("<u2", 32768, 32768.0),
                          ("float", 32): ("<f4", 0, 1.0)}[(encoding, bits)]
    width = np.dtype(dtype).itemsize * channels
    samples = (np.frombuffer(body[:len(body) // width * width], dtype=dtype).astype(np.float64) - zero) / scale
    return [samples[c::channels] for c in range(channels)], rate


def resample(x, factor):
    """x played factor times as fast, by linear interpolation."""
    t = np.arange(0, len(x) - 1, factor)
    return np.interp(t, np.arange(len(x)), x)


def heard(signal, sound, threshold=0.8):
    """Peak normalised cross-correlation of sound within signal."""
    n = len(signal) + len(sound)
    size = 1 << (n - 1).bit_length()
    corr = np.fft.irfft(np.fft.rfft(signal, size) * np.conj(np.fft.rfft(sound, size)), size)[:len(signal)]
    # Energy of the signal under the sound at each lag: a running sum.
    csum = np.concatenate(([0.0], np.cumsum(signal ** 2), np.zeros(len(sound))))
    csum[len(signal) + 1:] = csum[len(signal)]
    energy = csum[len(sound):len(sound) + len(signal)] - csum[:len(signal)]
    norm = np.sqrt(np.maximum(energy, 1e-12)) * np.linalg.norm(sound)
    return float(np.max(corr / norm))


def heard_in_pieces(signal, sound, rate, ms=20):
    """heard() for each 20 ms piece of sound that is not silence: the median.

    Wine's capture (through ALSA's null device, which never makes Wine
    wait) has the stream cut and joined again every few ms, so a long sound
    is never whole in it."""
    n = rate * ms // 1000
    pieces = [sound[i:i + n] for i in range(0, len(sound) - n + 1, n)]
    return float(np.median([heard(signal, p) for p in pieces if np.std(p) > 0.01]))


def play_every_sound(test, s):
    """Plays every sound of the game in s, ends it and returns what was
    heard: the left and right channels and their rate."""
    s.listen()
    s.start()
    time.sleep(1.5)                  # intro loop and cue
    s.key("space", after=0.5)
    s.click(337, 470, after=0.3)     # Rules: click
    s.click(640, 540, after=0.3)     # back: click
    s.click(337, 432, after=0.5)     # Play: click
    m = Match(test, s, 1)
    m.take(1)                        # fruit click, then the player's pick
    m.computer_moves()               # the computer's pick
    s.key("Escape", after=0.5)       # back to the menu
    s.key("Escape", after=0.5)       # and out
    test.assertEqual(s.wait_exit(5), 0)
    return s.heard()


def check_every_sound(test, heard_sound, pieces=False):
    """Each of the four sounds is heard on the left, the intro's loop at
    twice its speed, and the right channel is near silent. pieces: the
    capture is cut and joined every few ms (Wine's), so each sound is
    looked for 20 ms at a time."""
    (left, right), rate = heard_sound
    test.assertGreater(np.sqrt(np.mean(left ** 2)), 0.001, "nothing was heard")
    test.assertLess(np.max(np.abs(right)), 0.02, "the right channel should be near silent")
    sounds = extract_sounds()
    if pieces:
        # 20 ms pieces of the loop at its recorded speed score about
        # 0.47 by chance; the sounds played score 0.86 to 1.0.
        measure, not_heard = (lambda signal, sound: heard_in_pieces(signal, sound, rate)), 0.55
    else:
        measure, not_heard = heard, 0.3
    speeds = {"CLICK": 1, "PICK": 1, "INTRO_CUE": 1, "INTRO_LOOP": 2}
    for name, speed in speeds.items():
        (mono,), src_rate = sounds[name]
        # The loop is long: a second of it is enough to recognise it.
        snippet = resample(mono, speed * src_rate / rate)[: rate]
        with test.subTest(sound=name):
            # The cue and the loop start together, so each is heard under the other.
            test.assertGreater(measure(left, snippet), 0.6, name + " was not heard")
    # The same measure does not find the loop at its recorded speed: the game plays it doubled.
    (mono,), src_rate = sounds["INTRO_LOOP"]
    test.assertLess(measure(left, resample(mono, src_rate / rate)[:rate]), not_heard)


class Sound(unittest.TestCase):
    def test_every_sound_is_heard_on_the_left(self):
        with Player() as s:
            heard_sound = play_every_sound(self, s)
        check_every_sound(self, heard_sound, pieces=driver() == "wine")

if __name__ == "__main__":
    unittest.main()
