"""The browser scenarios in WebKit (webkit.WebKitSession): the menu, whole
matches, the pixels against the Linux build's, the sound, and the progress
kept over a reload, played as in Chromium; and the session's own catch of
page errors, which WebDriver does not report by itself."""
import time
import unittest

from webkit import WebKitSession  # first: it puts tests/e2e on the path

import look  # noqa: E402
import play_fidelity  # noqa: E402
import play_match  # noqa: E402
import play_menu  # noqa: E402
import play_sound_touch  # noqa: E402
from test_match import Match  # noqa: E402
from test_menu import to_menu  # noqa: E402
from test_web import PLAY  # noqa: E402


class Menu(play_menu.Menu):
    session = WebKitSession


class Playthrough(play_match.Playthrough):
    session = WebKitSession


class Fidelity(play_fidelity.Fidelity):
    session = WebKitSession


class Sound(play_sound_touch.Sound):
    session = WebKitSession

    def test_every_sound_is_heard_on_the_left(self):
        """WebKit has the AudioWorklet; the ScriptProcessorNode path is Chromium's to play."""
        self.check_sounds("AudioWorklet", None)

    def test_the_sound_clock_runs_once_the_card_is_clicked(self):
        """Still under the start card (the game's sound waits for the
        player), running after the click."""
        with self.session() as s:
            s.load()
            s.page.wait_for("!!Module.audioCtx", 20)
            clock = "[Module.audioCtx.currentTime, Module.audioCtx.state]"
            t0, _ = s.page.eval(clock)
            time.sleep(0.8)
            t1, state = s.page.eval(clock)
            self.assertEqual((t1 - t0, state), (0, "suspended"))
            s.begin()
            t0, _ = s.page.eval(clock)
            time.sleep(1.0)
            t1, state = s.page.eval(clock)
            self.assertEqual(state, "running")
            self.assertGreater(t1 - t0, 0.5, "the sound clock stood still")


class Storage(unittest.TestCase):
    def test_progress_survives_a_reload(self):
        with WebKitSession() as s:
            to_menu(s)
            s.click(*PLAY, after=0.5)
            Match(self, s, 1).win()
            time.sleep(2.8)  # the level-won panel
            self.assertEqual(s.progress(), "2")
            s.start()  # the page loaded again
            time.sleep(0.3)
            s.key("space", after=0.5)
            self.assertEqual(look.locked_levels(s.shot()), {3})


class PageErrors(unittest.TestCase):
    def test_an_error_the_page_throws_fails_the_scenario(self):
        """Thrown in a timer before a reload, and a promise rejected
        unhandled: both fail the scenario, as the DevTools' report does in
        Chromium."""
        with self.assertRaises(AssertionError) as caught:
            with WebKitSession() as s:
                s.load()
                s.page.eval("(setTimeout(function () { throw new Error('thrown in a timer'); }, 0), 0)")
                time.sleep(0.2)
                s.load()
                s.page.eval("(Promise.reject(new Error('rejected unhandled')), 0)")
                time.sleep(0.2)
        self.assertIn("the page threw", str(caught.exception))
        for what in ("thrown in a timer", "rejected unhandled"):
            self.assertIn(what, str(caught.exception))


if __name__ == "__main__":
    unittest.main()
