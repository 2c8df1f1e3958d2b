"""Sound and touch in the browser: the mixed output, taken through the
page's test hook, holds each of the game's four sounds, all on the left as on
the desktop; and a finger alone plays: taps and double taps win level 1, and
the page's own key ends the intro."""
import base64
import time
import unittest

from session import WebSession  # first: it puts tests/e2e on the path

import numpy as np  # noqa: E402

import look  # noqa: E402
from test_intro import extract_sounds, heard, resample  # noqa: E402
from test_match import Match  # noqa: E402
from test_web import PLAY  # noqa: E402


class Sound(unittest.TestCase):
    session = WebSession

    def test_every_sound_is_heard_on_the_left(self):
        """Through an AudioWorklet, and a ScriptProcessorNode where there is none."""
        for path, script in (("AudioWorklet", None), ("ScriptProcessorNode", "delete window.AudioWorkletNode;")):
            with self.subTest(path):
                self.check_sounds(path, script)

    def check_sounds(self, expected_path, script):
        with self.session() as s:
            page = s.open_browser()
            if script:
                page.send("Page.addScriptToEvaluateOnNewDocument", source=script)
            s.load()
            page.eval("Module.pcmCapture = []")
            time.sleep(1.5)  # the game loads behind the start card and waits there
            self.assertTrue(page.eval("Module.pcmCapture.every(function (b) { return b.every(function (v) { return !v; }); })"),
                            "sound played under the start card")
            s.begin()
            time.sleep(1.5)                  # intro loop and cue
            s.key("space", after=0.5)
            s.click(337, 470, after=0.3)     # Rules: click
            s.click(640, 540, after=0.3)     # back: click
            s.click(*PLAY, after=0.5)        # Play: click
            m = Match(self, s, 1)
            m.take(1)                        # fruit click, then the player's pick
            m.computer_moves()               # the computer's pick
            path, rate = page.eval("[Module.audioPath, Module.audioCtx.sampleRate]")
            data = page.eval("""(function () {
                var n = 0; Module.pcmCapture.forEach(function (b) { n += b.length; });
                var all = new Int16Array(n), at = 0;
                Module.pcmCapture.forEach(function (b) { all.set(b, at); at += b.length; });
                var bytes = new Uint8Array(all.buffer), text = '';
                for (var i = 0; i < bytes.length; i += 0x8000)
                    text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
                return btoa(text);
            })()""")
            s.key("Escape", after=0.5)       # back to the menu
            s.key("Escape", after=0.5)       # and out
            self.assertEqual(s.wait_exit(5), 0)
        print("sound through %s at %d Hz" % (path, rate))
        self.assertEqual(path, expected_path)
        pcm = np.frombuffer(base64.b64decode(data), dtype="<i2").astype(np.float64) / 32768
        left, right = pcm[0::2], pcm[1::2]
        self.assertGreater(np.sqrt(np.mean(left ** 2)), 0.001, "nothing was heard")
        self.assertLess(np.max(np.abs(right)), 0.02, "the right channel should be near silent")
        sounds = extract_sounds()
        speeds = {"CLICK": 1, "PICK": 1, "INTRO_CUE": 1, "INTRO_LOOP": 2}
        for name, speed in speeds.items():
            (mono,), src_rate = sounds[name]
            snippet = resample(mono, speed * src_rate / rate)[: rate]
            score = heard(left, snippet)
            print("%s heard %.3f" % (name, score))
            self.assertGreater(score, 0.6, name + " was not heard")
        # The loop at its recorded speed is not what was played: the game doubles it.
        (mono,), src_rate = sounds["INTRO_LOOP"]
        self.assertLess(heard(left, resample(mono, src_rate / rate)[:rate]), 0.3)


class Touch(unittest.TestCase):
    def test_level_one_won_by_taps_alone(self):
        with WebSession(touch=True) as s:
            s.start()
            time.sleep(0.5)
            s.page_key("Any key", after=0.5)   # the page's control ends the intro
            self.assertEqual(look.locked_levels(s.shot()), {2, 3})
            s.click(*PLAY, after=0.5)          # a tap
            Match(self, s, 1).win()            # taps select, double taps take
            time.sleep(0.6)
            self.assertTrue(look.shows(s.shot(), look.picture("win.gif"), 200, 220))
            time.sleep(2.2)
            self.assertEqual(s.progress(), "2")


if __name__ == "__main__":
    unittest.main()
