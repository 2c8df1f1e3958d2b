"""What the browser platform must hold whatever order the page's events come
in: the game's clock after a hidden start card, a win kept when the tab is
hidden and closed during the level-won panel, no mouse button or key left
down by the order of presses and releases (a Mac's Cmd too), a click
shorter than one turn, and no sound until the start card lets the game go.
And the sessions' own held key: it repeats as a keyboard's does."""
import time
import unittest

from session import VIEWPORT, WebSession, repeats  # first: it puts tests/e2e on the path

from cdp import Page  # noqa: E402

import look  # noqa: E402
from players import Player  # noqa: E402
from test_match import NOWHERE, Match, fruit_shown  # noqa: E402
from test_menu import to_menu  # noqa: E402
from test_web import PLAY  # noqa: E402

EXIT = (375, 570)
CLEAR = (413, 251)  # in the menu, on no button
WIN = look.picture("win.gif")


def select_and_take(test, s, m):
    """Selects the highest fruit, sees it selected, and takes it with a double click."""
    slot = max(m.on_tree)
    s.click(*m.centres[slot], after=0.3)
    test.assertEqual(fruit_shown(s.shot(), m.level, slot), "selected", "the click selected nothing")
    for gap in (0.03, 0):
        s.click(*NOWHERE, hold=0.05, after=gap)
    time.sleep(0.1)
    m.on_tree.discard(slot)
    m.computer_moves()


def in_one_turn(test, s, events, kinds):
    """Runs events(), input that must reach the page within one turn of the
    game (as a trackpad's tap shorter than a frame does, or any input while
    a slow page's turn lasts): the game is held in that turn meanwhile, as
    the start card holds it. Checks on the page that the pointer events of
    the kinds given all came in that turn."""
    page = s.page
    page.eval("""(function () {
        if (!window.turnPresses) {
            window.turnPresses = [];
            ['pointerdown', 'pointerup'].forEach(function (t) {
                addEventListener(t, function () { turnPresses.push([t, Module.turnEnded]); }, true);
            });
        }
        turnPresses.length = 0;
        Module.holdTurns = new Promise(function (resolve) { window.letTurnGo = resolve; });
    })()""")
    page.wait_for("Module.alClock.held", 5)
    held = page.eval("Module.turnEnded")
    events()
    seen = page.eval("turnPresses")
    page.eval("(Module.holdTurns = null, letTurnGo(), 0)")
    test.assertEqual(seen, [[kind, held] for kind in kinds], "the events were not in one turn")


def click_in_one_turn(test, s, x, y):
    """A click whose press and release both come within one turn."""
    in_one_turn(test, s, lambda: s.click(x, y, hold=0.01, after=0), ("pointerdown", "pointerup"))


def won_panel(s):
    """The screen once the level-won panel shows (within a second)."""
    end = time.time() + 1.0
    while True:
        shot = s.shot()
        if look.shows(shot, WIN, 200, 220) or time.time() > end:
            return shot
        time.sleep(0.05)


class Platform(unittest.TestCase):
    def card_hidden_then_started(self, s):
        """The game's clock goes on at once: the time behind the card and
        the time hidden are one spell that does not count, not two."""
        s.load()
        s.wait_held_by_card()
        other = s.hide_page()
        time.sleep(10)
        s.show_page(other)
        s.begin()
        time.sleep(0.3)
        s.key("space", after=0.4)
        s.click(*PLAY, after=0.5)
        m = Match(self, s, 1)
        select_and_take(self, s, m)
        m.win()
        self.assertTrue(look.shows(won_panel(s), WIN, 200, 220))

    def two_buttons(self, s):
        """Left down, right down, left up, right up: the browser tells the
        middle two as moves. No button stays down: Exit under the pointer
        does nothing, and a click still plays."""
        to_menu(s)
        s.button_steps(*CLEAR, ("down", "left"), ("down", "right"), ("up", "left"), ("up", "right"))
        s.move(*EXIT)
        time.sleep(0.5)
        self.assertIsNone(s.wait_exit(1), "the left button stayed down: Exit ended the game")
        self.assertTrue(look.matches(s.shot(), look.archive_picture("MENU_BACKGROUND"), look.MENU_TOP))
        s.click(*PLAY, after=0.5)
        self.assertEqual(Match(self, s, 1).numbers(), (1, 10, 0))

    def key_released_while(self, modifier):
        """R down, the modifier down, R up, the modifier up: R is up, so the
        match is not set up afresh at every frame and a fruit can be taken."""
        def play(s):
            to_menu(s)
            s.click(*PLAY, after=0.5)
            s.key_steps(("down", "r"), ("down", modifier), ("up", "r"), ("up", modifier))
            select_and_take(self, s, Match(self, s, 1))
        return play

    def short_clicks(self, s):
        """Presses shorter than one turn of the page (a trackpad's tap): a
        menu button and a fruit, each pressed and released within one turn;
        then a double click of 10 ms presses takes the fruit."""
        to_menu(s)
        click_in_one_turn(self, s, *PLAY)
        time.sleep(0.5)
        m = Match(self, s, 1)
        self.assertEqual(m.numbers(), (1, 10, 0), "the short click on Play did nothing")
        slot = max(m.on_tree)
        click_in_one_turn(self, s, *m.centres[slot])
        time.sleep(0.3)
        self.assertEqual(fruit_shown(s.shot(), 1, slot), "selected", "the short click selected nothing")
        for gap in (0.03, 0):
            s.click(*NOWHERE, hold=0.01, after=gap)
        time.sleep(0.1)
        m.on_tree.discard(slot)
        m.computer_moves()

    def double_click_across_one_turn(self, s):
        """A double click whose first release and second press come within
        one turn (a slow page's turn, or a quick double click): the game
        sees the button up between the two presses, and takes the fruit."""
        to_menu(s)
        s.click(*PLAY, after=0.5)
        m = Match(self, s, 1)
        slot = max(m.on_tree)
        s.click(*m.centres[slot], after=0.3)
        self.assertEqual(fruit_shown(s.shot(), 1, slot), "selected", "the click selected nothing")
        s.button_steps(*NOWHERE, ("down", "left"), gap=0.05)
        in_one_turn(self, s, lambda: s.button_steps(*NOWHERE, ("up", "left"), ("down", "left"), gap=0),
                    ("pointerup", "pointerdown"))
        time.sleep(0.05)
        s.button_steps(*NOWHERE, ("up", "left"))
        m.on_tree.discard(slot)
        m.computer_moves()

    def test_input_and_time_whatever_the_order_of_events(self):
        cases = {"start card hidden 10 s": self.card_hidden_then_started,
                 "left and right buttons pressed and released crossed": self.two_buttons,
                 "R released while Ctrl is held": self.key_released_while("Control_L"),
                 "R released while Cmd is held": self.key_released_while("Super_L"),
                 "clicks shorter than a turn": self.short_clicks,
                 "a double click's release and second press within one turn": self.double_click_across_one_turn}
        for name, play in cases.items():
            with self.subTest(name), Player() as s:
                play(s)
                self.assertTrue(s.alive())


class ClosedTab(unittest.TestCase):
    def test_a_win_kept_when_the_hidden_tab_is_closed_during_its_panel(self):
        with WebSession() as s:
            to_menu(s)
            s.click(*PLAY, after=0.5)
            Match(self, s, 1).win()
            self.assertTrue(look.shows(won_panel(s), WIN, 200, 220))
            other = s.hide_page()
            time.sleep(0.5)
            # The player closes the hidden tab; the page opens again in the one left.
            target = next(t for t in s.browser.targets() if t["id"] == other)
            left = Page(target["webSocketDebuggerUrl"], other)
            s.browser.pages.append(left)
            left.send("Target.closeTarget", targetId=s.page.id)
            s.page = left
            for method in ("Runtime.enable", "Page.enable"):
                s.page.send(method)
            s.page.send("Emulation.setDeviceMetricsOverride", width=VIEWPORT[0], height=VIEWPORT[1],
                        deviceScaleFactor=1, mobile=False)
            to_menu(s)
            self.assertEqual(look.locked_levels(s.shot()), {3}, "the win was lost")
            self.assertTrue(s.alive())


class CommandKey(unittest.TestCase):
    """A Mac's browsers send no release for a key let go while Cmd is held:
    R down, Cmd down, Cmd up, and no R up. Cmd coming up lets go of every
    key the game holds, or R would set the level up afresh at every frame."""

    def test_a_key_left_down_under_cmd_is_let_go_with_cmd(self):
        with Player() as s:
            to_menu(s)
            s.click(*PLAY, after=0.5)
            m = Match(self, s, 1)
            s.page.eval("(window.keysSeen = [], ['keydown', 'keyup'].forEach(function (t) {"
                        " addEventListener(t, function (e) { keysSeen.push(t + ' ' + e.code); }, true); }), 0)")
            s.key_steps(("down", "r"), ("down", "Super_L"), ("up", "Super_L"))
            seen = s.page.eval("keysSeen")
            # The order a Mac sends (WebKitGTK names its Meta key by the X key it shares with Alt).
            self.assertEqual(len(seen), 3, seen)
            self.assertEqual(seen[0], "keydown KeyR")
            self.assertRegex(seen[2], r"^keyup (Meta|Alt)Left$")
            select_and_take(self, s, m)
            self.assertTrue(s.alive())


class SoundUnderCard(unittest.TestCase):
    """Nothing is mixed while the start card holds the game, whatever the
    player does on the card; its button starts the sound with the game."""

    def beside_the_button(self, touch):
        """A click (a tap) beside the card's button, while the game loads
        and once it waits, plays nothing; the button starts the sound."""
        for when, waits in (("while the game loads", False), ("once the game waits", True)):
            with self.subTest(when), Player(touch=touch) as s:
                page = s.load()
                page.eval("Module.pcmCapture = []")
                if waits:
                    s.wait_held_by_card()
                x, y = s.element_centre("start-button")
                (page.tap if touch else page.press)(x, y - 120)
                time.sleep(1.5)
                self.assertEqual(s.card(), "start")
                loud = "Module.pcmCapture.filter(function (b) { return b.some(function (v) { return v; }); }).length"
                self.assertEqual(page.eval(loud), 0, "sound played under the start card")
                s.begin()
                # Opening the output takes the browser a moment (Firefox
                # more than a second on a loaded machine).
                page.wait_for("Module.audioCtx.state === 'running'", 10)
                time.sleep(1.5)  # the intro's loop and cue
                self.assertGreater(page.eval(loud), 10, "no sound after the card's button")

    def test_a_click_beside_the_button_starts_no_sound(self):
        self.beside_the_button(touch=False)

    def test_a_tap_beside_the_button_starts_no_sound(self):
        self.beside_the_button(touch=True)


# A page that keeps each key event it gets: type, code, repeat, time (ms).
KEY_PAGE = """<!doctype html><title>keys</title><script>window.seen = [];
['keydown', 'keyup'].forEach(function (t) {
  addEventListener(t, function (e) { seen.push([t, e.code, e.repeat, e.timeStamp]); });
});</script>"""


class HeldKey(unittest.TestCase):
    def test_a_held_key_repeats_as_a_keyboard_does(self):
        """The sessions' hold_key, as the held-key scenarios use it: one
        press, the browser's own repeats (repeat true) from 500 ms on,
        about every 33 ms, and one release after the time held. A loaded
        machine may lose or delay a repeat; never one unflagged."""
        held = 1.5
        with Player(files={"keys.html": KEY_PAGE}) as s:
            s.open_browser()
            s.page.goto(s.url + "keys.html")
            s.page.wait_for("location.pathname === '/keys.html' && document.readyState === 'complete'"
                            " && !!window.seen", 10)
            s.hold_key("space", held)
            time.sleep(0.3)
            seen = s.page.eval("seen")
            self.assertEqual([e[:2] for e in (seen[0], seen[-1])], [["keydown", "Space"], ["keyup", "Space"]], seen)
            self.assertFalse(seen[0][2], "the press is no repeat")
            middle = seen[1:-1]
            self.assertTrue(all(e[:3] == ["keydown", "Space", True] for e in middle), seen)
            expected = len(repeats(held))
            self.assertGreaterEqual(len(middle), expected // 2, seen)
            self.assertLessEqual(len(middle), expected + 2, seen)
            times = [e[3] - seen[0][3] for e in seen]
            gaps = sorted(b - a for a, b in zip(times[1:-1], times[2:-1]))
            print("first repeat after %.0f ms, %d repeats, %.0f ms apart (median), up after %.0f ms"
                  % (times[1], len(middle), gaps[len(gaps) // 2], times[-1]))
            # (X's own default, which WebKit's session replaces, is 660 ms, then every 40.)
            self.assertGreaterEqual(times[1], 450, "the first repeat came too soon")
            self.assertLess(times[1], 620, "the first repeat came too late")
            self.assertLessEqual(abs(gaps[len(gaps) // 2] - 33), 5, "repeats %s ms apart" % gaps)
            self.assertGreaterEqual(times[-1], held * 1000 - 50, "let go too soon")


if __name__ == "__main__":
    unittest.main()
