"""Input as W3C WebDriver's actions describe it: classic WebDriver (over
HTTP, webdriver.py) and WebDriver BiDi (bidi.py) take the same action
sources, so a page of either gets its pointer and keys from here and only
says how its protocol sends them (actions())."""

# xdotool's key names, as the scenarios give them: WebDriver's key values.
# U+E006 is the main Enter (code "Enter"), U+E007 the keypad's ("NumpadEnter"), U+E03D the left Meta
# (Cmd on a Mac), U+E009 the left Control.
KEYS = {"space": " ", "Escape": "\ue00c", "r": "r", "s": "s", "Return": "\ue006", "KP_Enter": "\ue007",
        "Super_L": "\ue03d", "Control_L": "\ue009", "Tab": "\ue004", "m": "m", "Left": "\ue012", "Up": "\ue013", "Right": "\ue014",
        "Down": "\ue015"}
KEYS.update({str(d): str(d) for d in range(10)})
KEYS.update({"KP_%d" % d: chr(0xE01A + d) for d in range(10)})  # WebDriver's Numpad0 to Numpad9


# The mouse's buttons, by WebDriver's numbers.
BUTTONS = {"left": 0, "right": 2}


def to(x, y):
    return {"type": "pointerMove", "duration": 0, "x": int(round(x)), "y": int(round(y)), "origin": "viewport"}


def clicks(holds_and_gaps):
    """A press and release of the left button per (hold, gap) in seconds."""
    steps = []
    for hold, gap in holds_and_gaps:
        steps += [{"type": "pointerDown", "button": 0}, {"type": "pause", "duration": int(hold * 1000)},
                  {"type": "pointerUp", "button": 0}]
        if gap:
            steps.append({"type": "pause", "duration": int(gap * 1000)})
    return steps


class ActionsInput:
    """Trusted input through the browser, for a page that has actions(*sources)."""

    def actions(self, *sources):
        raise NotImplementedError

    def pointer(self, *steps, kind="mouse"):
        self.actions({"type": "pointer", "id": kind, "parameters": {"pointerType": kind}, "actions": list(steps)})

    def move(self, x, y):
        self.pointer(to(x, y))

    def press(self, x, y, hold=0.06):
        self.pointer(to(x, y), *clicks([(hold, 0)]))

    def tap(self, x, y, hold=0.06):
        self.pointer(to(x, y), *clicks([(hold, 0)]), kind="touch")

    def key(self, value, hold=0.06):
        self.actions({"type": "key", "id": "keyboard", "actions": [
            {"type": "keyDown", "value": value}, {"type": "pause", "duration": int(hold * 1000)},
            {"type": "keyUp", "value": value}]})
