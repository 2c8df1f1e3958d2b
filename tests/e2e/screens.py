"""Renders every screen of the game, as a player sees it, into PNGs and one
contact sheet: python3 tests/e2e/screens.py [OUT_DIR] (default build/screens)."""
import os
import sys
import time
import unittest

from PIL import Image, ImageDraw, ImageFont

import look
from harness import BUILD, Session
from test_match import NOWHERE, Match
from test_menu import to_menu

PLAY, LEVEL_BUTTONS = (337, 432), {1: (563, 428), 2: (563, 467), 3: (563, 506)}


class Shots:
    def __init__(self, out):
        self.out, self.names = out, []
        os.makedirs(out, exist_ok=True)

    def save(self, s, name):
        s.shot().save(os.path.join(self.out, name + ".png"))
        self.names.append(name)

    def sheet(self):
        cols, w, h, pad = 4, 400, 300, 24
        rows = (len(self.names) + cols - 1) // cols
        sheet = Image.new("RGB", (cols * w, rows * (h + pad)), (40, 40, 40))
        font = ImageFont.truetype("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 14)
        draw = ImageDraw.Draw(sheet)
        for i, name in enumerate(self.names):
            x, y = (i % cols) * w, (i // cols) * (h + pad)
            with Image.open(os.path.join(self.out, name + ".png")) as img:
                sheet.paste(img.convert("RGB").resize((w, h), Image.LANCZOS), (x, y + pad))
            draw.text((x + 6, y + 4), name, fill=(240, 240, 240), font=font)
        sheet.save(os.path.join(self.out, "contact-sheet.png"))


class Checker(unittest.TestCase):
    """Match drives the game through a TestCase's assertions."""

    def runTest(self):
        pass


def intro(shots):
    pictures = {name: look.picture(f).convert("RGB") for name, f in
                (("intro-title", "i.gif"), ("intro-flourish-1", "i1.gif"),
                 ("intro-flourish-2", "i2.gif"), ("intro-flourish-3", "i3.gif"))}
    below = (0, 200, 800, 600)
    with Session() as s:
        s.start()
        time.sleep(1.5)
        shots.save(s, "intro-title")
        # The flourish comes every 6.8 s, one picture per 100 ms, each shown
        # for about one frame: a screenshot catches one now and then.
        seen = set()
        end = time.time() + 40
        while time.time() < end and len(seen) < 3:
            shot = s.shot()
            for name, pic in pictures.items():
                if name not in seen and name != "intro-title" and look.matches(shot, pic, below, 1.0):
                    shot.save(os.path.join(shots.out, name + ".png"))
                    seen.add(name)
            time.sleep(0.02)
        shots.names += sorted(seen)


def menus(shots):
    for progress, name in (("0", "menu-locked"), ("3", "menu-open")):
        with Session(progress=progress) as s:
            to_menu(s)
            s.move(337, 432)
            shots.save(s, name)
            if progress == "3":
                s.click(337, 470, after=0.3)
                s.move(700, 300)
                shots.save(s, "rules")
                s.click(640, 540, after=0.3)
                s.click(337, 505, after=0.3)
                s.move(700, 300)
                shots.save(s, "info")


def matches(shots):
    t = Checker()
    for level in (1, 2, 3):
        with Session(progress="3") as s:
            to_menu(s)
            s.click(*LEVEL_BUTTONS[level], after=0.6)
            m = Match(t, s, level)
            m.take(1)
            time.sleep(0.5)
            shots.save(s, "level%d-computer-move" % level)
            m.computer_moves()
            picks = sorted(m.on_tree)[-2:]
            for slot in picks:
                s.click(*m.centres[slot], after=0.3)
            s.move(*m.centres[sorted(m.on_tree)[0]])
            time.sleep(0.2)
            shots.save(s, "level%d-fruit-states" % level)
            if level == 1:
                s.move(70, 360)
                time.sleep(0.2)
                shots.save(s, "match-rules-hover")
            s.key("r", after=0.3)
            m = Match(t, s, level)
            m.win()
            time.sleep(0.5)
            shots.save(s, "level%d-won" % level)
    with Session() as s:
        to_menu(s)
        s.click(*PLAY, after=0.6)
        m = Match(t, s, 1)
        while m.on_tree:
            m.take(1)
            m.computer_moves()
        s.move(*NOWHERE)
        shots.save(s, "level1-lost")


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(BUILD, "screens")
    shots = Shots(out)
    intro(shots)
    menus(shots)
    matches(shots)
    shots.sheet()
    print("wrote %d screens and contact-sheet.png to %s" % (len(shots.names), out))


if __name__ == "__main__":
    main()
