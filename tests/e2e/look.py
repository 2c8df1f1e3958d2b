"""What the player should see: the game's own pictures composed the way the
game draws them, and comparisons of screenshot regions against them.

The game draws in 16-bit colour and X converts it, so comparisons reduce
both sides to 5-6-5 and allow a small mean difference."""
import os
import shutil
import subprocess
import tempfile

from PIL import Image, ImageChops, ImageStat

from harness import GAME_DIR

PASSWORD = os.environ.get("LASTCHERRY_ARCHIVE_PASSWORD", "quilm")
_archive = {}


def picture(name):
    """A picture of images/ as RGBA; its transparent index becomes alpha 0."""
    with Image.open(os.path.join(GAME_DIR, "images", name)) as img:
        return img.convert("RGBA")


def archive_picture(name):
    """A full-window picture of the archive, stretched to 800 x 600."""
    if not _archive:
        out = tempfile.mkdtemp(prefix="lastcherry-dat-")
        for obj in ("GAME_BACKGROUND", "INFO_SCREEN", "RULES_SCREEN", "MENU_BACKGROUND"):
            path = os.path.join(out, obj.lower() + ".bmp")
            subprocess.run(["dat", "-007", PASSWORD, "-e", "-o", path,
                            os.path.join(GAME_DIR, "images", "tolvane.dat"), obj],
                           check=True, capture_output=True, timeout=60)
            with Image.open(path) as img:
                _archive[obj] = img.convert("RGB").resize((800, 600), Image.NEAREST)
        shutil.rmtree(out)
    return _archive[name].copy()


def compose(background, *sprites):
    """background with (picture, x, y) sprites drawn over it, masked."""
    img = background.copy().convert("RGB")
    for pic, x, y in sprites:
        img.paste(pic, (x, y), pic.split()[3].point(lambda a: 255 if a else 0))
    return img


def q565(img):
    r, g, b = img.convert("RGB").split()
    return Image.merge("RGB", (r.point(lambda v: v & 0xF8), g.point(lambda v: v & 0xFC),
                               b.point(lambda v: v & 0xF8)))


def difference(shot, expected, box):
    """Mean absolute difference per channel over box (left, top, right, bottom)."""
    a = q565(shot.crop(box))
    b = q565(expected.crop(box))
    return sum(ImageStat.Stat(ImageChops.difference(a, b)).mean) / 3


def matches(shot, expected, box, tolerance=4.0):
    return difference(shot, expected, box) <= tolerance


def closest(shot, candidates, box):
    """The key of the candidate image that box of shot is closest to."""
    return min(candidates, key=lambda k: difference(shot, candidates[k], box))


def sprite_difference(shot, pic, x, y):
    """How far the screenshot is from having pic drawn at (x, y): pasting the
    picture over the screenshot itself changes nothing where it is shown."""
    box = (x, y, min(800, x + pic.size[0]), min(600, y + pic.size[1]))
    return difference(shot, compose(shot, (pic, x, y)), box)


def shows(shot, pic, x, y, tolerance=3.0):
    return sprite_difference(shot, pic, x, y) <= tolerance


HINT_AT = (640, 444)  # where a match draws its hint of the controls over the mouse's
# The hints of the controls: the keys' at each level (their digits differ,
# too little for shows() to tell apart), the gamepad's and a finger's.
HINTS = ("hint-keys1.gif", "hint-keys2.gif", "hint-keys3.gif", "hint-pad.gif", "hint-tap.gif")


def hint(shot):
    """The hint of the controls the match in shot shows: the one of HINTS
    closest to what is at HINT_AT, or None when none of them shows there
    (the mouse's own hint)."""
    name = min(HINTS, key=lambda n: sprite_difference(shot, picture(n), *HINT_AT))
    return name if shows(shot, picture(name), *HINT_AT) else None


def number_at(shot, x, y, numbers=range(22)):
    """The number image the screenshot shows at (x, y)."""
    return min(numbers, key=lambda n: sprite_difference(shot, picture("%d.gif" % n), x, y))


MENU_TOP = (0, 0, 800, 280)  # of the menu, clear of the pointer and the padlocks
PADLOCKS = {2: (552, 454), 3: (552, 493)}  # where the menu draws each level's padlock


def locked_levels(shot):
    """The levels the menu in shot shows a padlock on; None when shot is not
    the menu."""
    lock, menu = picture("lock.gif"), archive_picture("MENU_BACKGROUND")
    if not matches(shot, menu, MENU_TOP):
        return None
    locked = set()
    for level, (x, y) in PADLOCKS.items():
        box = (x, y, x + lock.size[0], y + lock.size[1])
        if difference(shot, compose(menu, (lock, x, y)), box) < difference(shot, menu, box):
            locked.add(level)
    return locked

