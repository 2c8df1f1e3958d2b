"""A first visit: the game's files travel packed (packaging/web/pack.py) and
the page makes them again, in every browser byte for byte the desktop's; a
first visit downloads at most 1.2 MB, from a host that gzips and from one
that compresses nothing; the intro's music, which travels as FLAC, is heard
whole and at its length."""
import hashlib
import os
import time
import unittest

import numpy

from session import WebSession  # noqa: F401  first: it puts tests/e2e on the path

from harness import GAME_DIR  # noqa: E402
from play_app import first_visit  # noqa: E402
from players import Player  # noqa: E402
from test_intro import extract_sounds, heard, resample  # noqa: E402

FIRST_VISIT_BYTES = 1.2e6
# How many copies of the game as it unpacked it the page keeps (index.html's UNPACKED).
KEPT = ("caches.open('lastcherry ' + new URL('.', location.href).href + ' unpacked')"
        ".then(function (c) { return c.keys(); }).then(function (k) { return k.length; })")

# Every file of the game's folder as the page made it: its name and SHA-256.
FILES = """(function () {
  var names = Module.FS.readdir('/images').filter(function (n) { return n !== '.' && n !== '..'; });
  return Promise.all(names.map(function (n) {
    return crypto.subtle.digest('SHA-256', Module.FS.readFile('/images/' + n)).then(function (d) {
      return [n, Array.from(new Uint8Array(d), function (b) { return (b < 16 ? '0' : '') + b.toString(16); }).join('')];
    });
  }));
})()"""


def best_lag(signal, sound):
    """Where in signal sound matches best (the peak of their correlation)."""
    size = 1 << (len(signal) + len(sound)).bit_length()
    corr = numpy.fft.irfft(numpy.fft.rfft(signal, size) * numpy.conj(numpy.fft.rfft(sound, size)), size)
    return int(numpy.argmax(corr[:len(signal) - len(sound)]))


class FirstVisit(unittest.TestCase):
    # serve.py's options: hosts that gzip, with validators and without, and
    # one that compresses nothing
    HOSTS = {"gzip, ETag and Last-Modified": ("--validators",), "gzip, no validators": (),
             "compresses nothing": ("--plain",)}

    def test_at_most_1_2_mb_from_a_host_that_gzips_or_compresses_nothing(self):
        """Everything a first visit downloads, the offline copy's files
        included, whatever the host."""
        for name, options in self.HOSTS.items():
            with self.subTest(name), Player() as s:
                answers = first_visit(s, options)
                sent = sum(int(n) for _, n, _ in answers)
                print("%s: %.3f MB sent" % (name, sent / 1e6))
                self.assertLessEqual(sent, FIRST_VISIT_BYTES, answers)


class Files(unittest.TestCase):
    def test_the_game_reads_the_desktops_files_byte_for_byte(self):
        """The pictures and the archive as the game finds them in the page,
        the music the browser decoded among them, against the desktop's: as
        unpacked on a first visit, and as kept for the next (a new build's
        are unpacked again: play_app.Update)."""
        folder = os.path.join(GAME_DIR, "images")
        desktop = {}
        for name in os.listdir(folder):
            with open(os.path.join(folder, name), "rb") as f:
                desktop[name] = hashlib.sha256(f.read()).hexdigest()
        with Player() as s:
            for visit, unpacked in (("first", "now"), ("second", "kept")):
                s.load()
                page = dict(s.page.eval(FILES, await_promise=True))
                with self.subTest(visit):
                    self.assertEqual(s.page.eval("window.lastcherryUnpacked"), unpacked)
                    self.assertEqual(sorted(page), sorted(desktop))
                    for name in sorted(desktop):
                        self.assertEqual(page[name], desktop[name], name)
                if visit == "first":
                    # The kept copy is written once the game has its files.
                    deadline = time.time() + 10
                    while s.page.eval(KEPT, await_promise=True) != 1:
                        self.assertLess(time.time(), deadline, "no copy of the unpacked game was kept")
                        time.sleep(0.1)


class Music(unittest.TestCase):
    PIECE = 0.25  # s of the loop as the game plays it, twice as fast as stored

    def test_the_intro_music_is_heard_whole_at_its_length(self):
        """Each quarter second of the loop between the intro's cues is heard
        where it falls, and the loop starts again exactly one length later:
        not a piece missing or changed, not a sample more or fewer."""
        (loop,), stored_rate = extract_sounds()["INTRO_LOOP"]
        with Player() as s:
            s.listen()
            s.start()
            while s.mixed_seconds() < 9.5:
                time.sleep(0.25)
            (left, _), rate = s.heard()
        played = resample(loop, 2 * stored_rate / rate)  # the game plays it at twice its rate
        n, length = int(self.PIECE * rate), len(loop) * rate / (2 * stored_rate)
        # Where the loop began in the capture: its third second, found in
        # the first four (the tune's bars are alike, a whole second is not).
        at0 = best_lag(left[:4 * rate], played[2 * rate:3 * rate]) - 2 * rate
        # The intro's cue plays over the loop's first second and its last
        # quarter: the pieces between them are the loop alone.
        starts = range(int(1.25 * rate), int(6.5 * rate) - n, n)
        for start in starts:
            with self.subTest(at="%.2f s" % (start / rate)):
                where = at0 + start
                self.assertGreater(heard(left[where - 8:where + n + 8], played[start:start + n]), 0.98)
        # Within two samples of the capture's: two of the loop's own (four
        # played) more or fewer would not be heard so.
        again = at0 + int(round(length)) + starts[0]
        self.assertGreater(heard(left[again - 2:again + n + 2], played[starts[0]:starts[0] + n]), 0.99,
                           "the loop does not start again one length later")


if __name__ == "__main__":
    unittest.main()
