"""Sound and touch in the browser: where the browser has no AudioWorklet,
the game's sound still plays, every sound heard on the left; the sound's
clock stands still under the start card and runs after it; and a finger
alone plays: taps and double taps win level 1, and the page's own key ends
the intro."""
import time
import unittest

import session  # noqa: F401 (first: it puts tests/e2e on the path)

import look  # noqa: E402
from players import Player  # noqa: E402
from test_intro import check_every_sound, play_every_sound  # noqa: E402
from test_match import Match  # noqa: E402
from test_web import PLAY  # noqa: E402


class Sound(unittest.TestCase):
    def test_without_audio_worklets_every_sound_is_heard_on_the_left(self):
        with Player() as s:
            s.first_script("delete window.AudioWorkletNode;")
            heard_sound = play_every_sound(self, s)
            self.assertEqual(s.page.eval("Module.audioPath"), "ScriptProcessorNode")
        check_every_sound(self, heard_sound)

    def test_the_sound_clock_runs_once_the_card_is_clicked(self):
        """No sound at all under the start card (the game's sound waits for
        the player, and the browser's output is opened only then), running
        after the click."""
        with Player() as s:
            s.load()
            s.wait_held_by_card()
            time.sleep(0.8)
            self.assertFalse(s.page.eval("!!Module.audioCtx"), "the sound was opened under the start card")
            s.begin()
            clock = "[Module.audioCtx.currentTime, Module.audioCtx.state]"
            # Resumed at the click; opening the output takes the browser a
            # moment (Firefox more than a second on a loaded machine).
            s.page.wait_for("Module.audioCtx.state === 'running'", 10)
            t0, _ = s.page.eval(clock)
            time.sleep(1.0)
            t1, state = s.page.eval(clock)
            self.assertEqual(state, "running")
            self.assertGreater(t1 - t0, 0.5, "the sound clock stood still")


class Touch(unittest.TestCase):
    def test_level_one_won_by_taps_alone(self):
        with Player(touch=True) as s:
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
