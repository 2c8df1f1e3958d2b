"""Start-up with damaged game files, the progress file under faults, and the
progress file when the game is killed in the middle of a win.

A picture or the archive that cannot be used ends start-up with status 1 and
one line on stderr naming the file: no signal, no hang, no window left. On
Windows the line shows in a message box too, and the game ends when the
player closes it. A progress file that cannot be read or written leaves the
game playing."""
import concurrent.futures
import os
import random
import shutil
import signal
import stat
import struct
import subprocess
import tempfile
import threading
import time
import unittest
import wave

from PIL import Image

import look
from harness import GAME_DIR, WINEPREFIX, Session
from test_match import Match
from test_menu import to_menu
from test_windows import close_box, read_box

PASSWORD = os.environ.get("LASTCHERRY_ARCHIVE_PASSWORD", "quilm")
WINE = bool(WINEPREFIX)
ARCHIVE = "tolvane.dat"

# The image table, in load order.
PICTURES = (["cherry.gif", "cherry2.gif", "cursor.gif", "win.gif", "finalwin.gif", "lose.gif",
             "sel1.gif", "10.gif"] + ["%d.gif" % n for n in range(10)]
            + ["%d.gif" % n for n in range(11, 22)]
            + ["big.gif", "hand.gif", "lock.gif", "i.gif", "i1.gif", "i2.gif", "i3.gif",
               "fly1.gif", "fly2.gif", "fly3.gif"])

# The archive's objects in order: True for a bitmap, False for a sample.
OBJECTS = (True, False, False, True, False, True, True, False)


def real(name):
    with open(os.path.join(GAME_DIR, "images", name), "rb") as f:
        return f.read()


def gif_screen(data, w, h):
    return data[:6] + struct.pack("<HH", w, h) + data[10:]


# What each kind of damage makes of a picture's real bytes; None removes it.
PICTURE_DAMAGE = {
    "missing": lambda data: None,
    "empty": lambda data: b"",
    "truncated": lambda data: data[:len(data) // 2],
    "header only": lambda data: data[:13],
    "not a GIF": lambda data: b"\x89PNG\r\n\x1a\n" + data[8:],
    "wrong signature": lambda data: b"GIF88a" + data[6:],
    "absurd screen": lambda data: gif_screen(data, 65535, 65535),
}


def write_image(game_dir, name, data):
    path = os.path.join(game_dir, "images", name)
    if data is None:
        os.remove(path)
    else:
        with open(path, "wb") as f:
            f.write(data)


def ours(stderr):
    """The lines the game wrote itself; ALSA speaks on stderr too."""
    return [line for line in stderr.splitlines() if line and not line.startswith("ALSA lib")]


def failure_box(s):
    """Under Wine: the lines of the message box a start-up failure shows,
    once the player has closed it; None when none appeared."""
    try:
        box = read_box(s)
    except AssertionError:
        return None
    close_box(s, box)
    return box["text"]


def refused_within(s, seconds):
    """(status, message box lines) once a started game ends within that
    time; (None, None) while it runs. On Windows a failure waits in its
    message box: the line on stderr tells it, and the player closes the box
    (the archive is read once the window is open)."""
    if not s.wine:
        return s.wait_exit(seconds), None
    s.find_window()

    def told():
        return any(line.startswith("lastcherry: ") for line in ours(s.stderr()))

    end = time.time() + seconds
    while time.time() < end and not told() and s.alive():
        time.sleep(0.1)
    if not told() and s.alive():
        return None, None
    box = failure_box(s) if s.alive() else None
    return s.wait_exit(10), box


def failed_start(prepare):
    """Starts the game on prepared files and waits for it to end; returns
    (status, its own stderr lines, whether a window of it is still there,
    the lines of its message box: Windows' only)."""
    with Session(prepare=prepare) as s:
        s.start(wait_window=False)
        box = failure_box(s) if s.wine else None
        status = s.wait_exit(20)
        lines = ours(s.stderr())
        window = bool(s.xdo("search", "--name", "^Last Cherry$", check=False).split())
    return status, lines, window, box


class SmallArchives:
    """Small archives packed with Allegro's dat, like the real one."""

    def __init__(self):
        self.dir = tempfile.mkdtemp(prefix="lastcherry-small-dat-")
        for i in range(len(OBJECTS)):
            Image.new("RGB", (4 + i, 3), (30 * i, 90, 220 - 20 * i)).save(self.source(i, True))
            self.wav(self.source(i, False), 6 + i)

    def source(self, i, bitmap):
        return os.path.join(self.dir, "o%d.%s" % (i, "bmp" if bitmap else "wav"))

    @staticmethod
    def wav(path, frames):
        with wave.open(path, "wb") as w:
            w.setnchannels(1)
            w.setsampwidth(2)
            w.setframerate(22050)
            w.writeframes(struct.pack("<%dh" % frames, *range(frames)))

    def pack(self, kinds, password=PASSWORD, compression="-c0"):
        """An archive with one object per entry of kinds (True: bitmap)."""
        out = os.path.join(self.dir, "out.dat")
        if os.path.exists(out):
            os.remove(out)
        for i, bitmap in enumerate(kinds):
            args = ["dat", "-n0", "-s1", compression, "-007", password]
            args += ["-bpp", "16", "-t", "BMP"] if bitmap else ["-t", "SAMP"]
            subprocess.run(args + ["-a", out, self.source(i, bitmap)], check=True,
                           stdout=subprocess.DEVNULL, cwd=self.dir)
        with open(out, "rb") as f:
            return f.read()

    def close(self):
        shutil.rmtree(self.dir, ignore_errors=True)


def cfg(text):
    def prepare(game_dir):
        with open(os.path.join(game_dir, "lastcherry.cfg"), "w") as f:
            f.write(text)
    return prepare


class BadFiles(unittest.TestCase):
    def assert_failed_naming(self, result, name):
        status, lines, window, box = result
        self.assertIsNotNone(status, "the game hung")
        self.assertGreaterEqual(status, 0, "the game died of signal %d" % -status)
        self.assertEqual(status, 1, lines)
        self.assertEqual(len(lines), 1, lines)
        self.assertTrue(lines[0].startswith("lastcherry: ") and "images/" + name in lines[0], lines)
        self.assertFalse(window, "a window is left open")
        if WINE:
            self.assertEqual(box, lines, "the message box shows the line written to stderr")

    def assert_fails_naming(self, prepare, name):
        self.assert_failed_naming(failed_start(prepare), name)

    def assert_every_damage_fails_naming(self, pictures):
        cases = [(name, kind) for name in pictures for kind in PICTURE_DAMAGE]

        def prepare_for(name, kind):
            return lambda d: write_image(d, name, PICTURE_DAMAGE[kind](real(name)))

        # Each start takes a fraction of a second; three at a time keeps the
        # whole table to about a minute. Under Wine they take turns: one
        # prefix, one Wine server.
        with concurrent.futures.ThreadPoolExecutor(1 if WINE else 3) as pool:
            results = list(pool.map(lambda c: (c, failed_start(prepare_for(*c))), cases))
        for (name, kind), result in results:
            with self.subTest(picture=name, damage=kind):
                self.assert_failed_naming(result, name)

    # Every kind of damage to one picture, then to all the others: the
    # first is what a platform's file and memory calls make differ.
    def test_the_first_picture_every_damage(self):
        self.assert_every_damage_fails_naming(PICTURES[:1])

    def test_every_other_picture_every_damage(self):
        self.assertEqual(len(PICTURES), 39)
        self.assert_every_damage_fails_naming(PICTURES[1:])

    def test_archive(self):
        data = real(ARCHIVE)
        small = SmallArchives()
        try:
            # The test's own archive builder makes archives the game accepts.
            good = small.pack(OBJECTS)
            with Session(prepare=lambda d: write_image(d, ARCHIVE, good)) as s:
                s.start()
                self.assertTrue(s.alive())
            sound_first = (False,) + OBJECTS[1:]
            bitmap_for_sound = (OBJECTS[0], True) + OBJECTS[2:]
            cases = {
                "missing": None,
                "empty": b"",
                "not an archive": b"this is not a datafile\n" * 40,
                "another password": small.pack(OBJECTS, password="not" + PASSWORD),
                "seven objects": small.pack(OBJECTS[:7]),
                "one object": small.pack(OBJECTS[:1]),
                "sound where a bitmap belongs": small.pack(sound_first),
                "bitmap where a sound belongs": small.pack(bitmap_for_sound),
                "compressed, seven objects": small.pack(OBJECTS[:7], compression="-c2"),
            }
            rng = random.Random(7)
            cuts = [4, 8, 12, 16, 64, 4096, len(data) // 2, len(data) - 1]
            cuts += sorted(rng.randrange(len(data)) for _ in range(4))
            for cut in cuts:
                cases["cut at %d" % cut] = data[:cut]
        finally:
            small.close()
        for kind, bytes_ in cases.items():
            with self.subTest(archive=kind):
                self.assert_fails_naming(lambda d: write_image(d, ARCHIVE, bytes_), ARCHIVE)
        with self.subTest(archive="the real one under a password set to another"):
            self.assert_fails_naming(cfg("[game]\narchive_password = other\n"), ARCHIVE)


def repacked(compression, strip="-s1"):
    """The real archive stored again by dat with the given compression and
    strip level (-s0 keeps names and dates and adds dat's own object)."""
    def prepare(game_dir):
        subprocess.run(["dat", "-n0", strip, compression, "-007", PASSWORD, ARCHIVE],
                       cwd=os.path.join(game_dir, "images"), check=True, stdout=subprocess.DEVNULL)
    return prepare


class CompressedArchives(unittest.TestCase):
    def test_every_way_dat_stores_it_loads_and_plays(self):
        """Plain, each object compressed, the whole file compressed, with or
        without dat's names and information: the same pictures and sounds,
        the same game."""
        menu = look.archive_picture("MENU_BACKGROUND")
        game = look.archive_picture("GAME_BACKGROUND")
        for compression, strip in (("-c0", "-s1"), ("-c1", "-s1"), ("-c2", "-s1"), ("-c2", "-s0"), ("-c0", "-s2")):
            with self.subTest(compression=compression, strip=strip), \
                    Session(prepare=repacked(compression, strip)) as s:
                size = os.path.getsize(os.path.join(s.game_dir, "images", ARCHIVE))
                to_menu(s)
                self.assertTrue(look.matches(s.shot(), menu, (0, 0, 800, 280)))
                s.click(337, 432, after=0.5)
                m = Match(self, s, 1)
                m.take(1)
                m.computer_moves()
                self.assertTrue(look.matches(s.shot(), game, (0, 0, 800, 200)))
                s.key("Escape", after=0.3)
                s.key("Escape")
                self.assertEqual(s.wait_exit(5), 0)
                if compression != "-c0":
                    self.assertLess(size, len(real(ARCHIVE)) * 0.6, "dat did not compress it")

    def test_damaged_compressed_archive_is_refused_or_loads_safely(self):
        """Cut short or with bytes flipped, a compressed archive ends start-up
        with the usual line, or (when only pixels or samples were hit) the
        game runs; never a crash or a hang."""
        whole = {}
        with tempfile.TemporaryDirectory() as d:
            os.mkdir(os.path.join(d, "images"))
            for compression in ("-c1", "-c2"):
                shutil.copy(os.path.join(GAME_DIR, "images", ARCHIVE), os.path.join(d, "images"))
                repacked(compression)(d)
                with open(os.path.join(d, "images", ARCHIVE), "rb") as f:
                    whole[compression] = f.read()
        rng = random.Random(11)
        cases = []
        for compression, data in whole.items():
            for cut in (8, 64, 4096, len(data) // 3, len(data) - 1):
                cases.append(("%s cut at %d" % (compression, cut), data[:cut]))
            for _ in range(6):
                damaged = bytearray(data)
                for _ in range(3):
                    damaged[rng.randrange(8, len(data))] ^= 1 << rng.randrange(8)
                cases.append(("%s flipped" % compression, bytes(damaged)))
        refused = ran = 0
        for name, data in cases:
            with self.subTest(archive=name), Session(prepare=lambda d, b=data: write_image(d, ARCHIVE, b)) as s:
                s.start(wait_window=False)
                status, box = refused_within(s, 3)
                if status is None:  # it runs: it must play and quit like any game
                    s.find_window()
                    time.sleep(0.3)
                    s.key("space", after=0.4)
                    s.key("Escape")
                    status = s.wait_exit(5)
                    self.assertEqual(status, 0, name)
                    ran += 1
                else:
                    lines = ours(s.stderr())
                    self.assertEqual(status, 1, lines)
                    self.assertEqual(len(lines), 1, lines)
                    self.assertIn("images/" + ARCHIVE, lines[0])
                    if WINE:
                        self.assertEqual(box, lines, "the message box shows the line written to stderr")
                    refused += 1
        print("\n%d damaged compressed archives: %d refused, %d ran" % (len(cases), refused, ran))


class ProgressFaults(unittest.TestCase):
    def assert_menu_all_locked(self, s):
        shot = s.shot()
        lock = look.picture("lock.gif")
        for place in ((552, 454), (552, 493)):
            self.assertTrue(look.shows(shot, lock, *place), "padlock at %s" % (place,))

    def test_the_first_win_makes_a_file_of_the_players_mode(self):
        """Started with a umask of 027 and no progress file: the file the
        first win makes has the mode any file the player's programs make."""
        with Session() as s:
            s.start(umask=0o027)
            time.sleep(0.3)
            s.key("space", after=0.4)
            s.click(337, 432, after=0.5)  # Play
            Match(self, s, 1).win()
            time.sleep(0.6)
            self.assertEqual(s.progress(), "2")
            self.assertEqual(stat.S_IMODE(os.stat(s.progress_path).st_mode), 0o640)

    def test_unreadable_progress_reads_as_none(self):
        contents = {"binary junk": bytes(range(256)) * 4,
                    "too large for an int": b"99999999999999999999",
                    "just past the largest int": b"2147483648"}
        for what, data in contents.items():
            with self.subTest(progress=what), Session() as s:
                with open(s.progress_path, "wb") as f:
                    f.write(data)
                to_menu(s)
                self.assertTrue(s.alive())
                self.assert_menu_all_locked(s)

    def test_leftovers_of_a_killed_save_go_at_the_next_start(self):
        """The game's own hidden copy that a killed save left goes once it is
        a minute old; a fresh one (another copy of the game may be saving)
        and every file the player named stay."""
        kept = ["test.txt.backup", "test.txt.level3", "test.txt.abcdef", ".test.txt.lastcherry-Fresh1"]
        with Session(progress="2") as s:
            images = os.path.join(s.game_dir, "images")
            for name in kept + [".test.txt.lastcherry-Ab12Cd"]:
                with open(os.path.join(images, name), "w") as f:
                    f.write("3")
            old = time.time() - 120
            os.utime(os.path.join(images, ".test.txt.lastcherry-Ab12Cd"), (old, old))
            to_menu(s)
            self.assertEqual(sorted(n for n in os.listdir(images) if "test.txt" in n), sorted(kept + ["test.txt"]))
            self.assertEqual(s.progress(), "2")

    def test_unwritable_progress_plays_on(self):
        """test.txt a folder: nothing to read, and the write after a win fails
        (a read-only images/ would do the same, but the tests may run as root)."""
        with Session() as s:
            os.mkdir(s.progress_path)
            to_menu(s)
            self.assert_menu_all_locked(s)
            s.click(337, 432, after=0.5)  # Play
            Match(self, s, 1).win()
            time.sleep(3.0)  # the level-won panel, then level 2
            self.assertTrue(s.alive())
            self.assertEqual(Match(self, s, 2).numbers(), (2, 15, 0))
            self.assertTrue(os.path.isdir(s.progress_path))
            self.assertEqual(os.listdir(os.path.join(s.game_dir, "images")).count("test.txt"), 1)
            self.assertFalse([n for n in os.listdir(os.path.join(s.game_dir, "images"))
                              if "test.txt." in n], "a temporary file is left")
            s.key("Escape", after=0.3)
            s.key("Escape")
            self.assertEqual(s.wait_exit(5), 0)


class KilledDuringWin(unittest.TestCase):
    def test_kill_while_progress_is_written(self):
        """SIGKILL as soon as the win's write shows in images/: test.txt holds
        the old value or the new one, whole."""
        with Session(progress="1") as s:
            images = os.path.join(s.game_dir, "images")
            to_menu(s)
            s.click(337, 432, after=0.5)
            m = Match(self, s, 1)
            while len(m.on_tree) > 2:  # leave a winning last take
                m.take(len(m.on_tree) % 3)
                m.computer_moves()
            seen = {}

            def watch():
                end = time.time() + 8
                while time.time() < end:
                    names = os.listdir(images)
                    temp = [n for n in names if n.startswith(".test.txt.lastcherry-")]
                    if temp or s.progress() != "1":
                        s.proc.send_signal(signal.SIGKILL)
                        seen["temporary file"] = bool(temp)
                        return
                s.proc.send_signal(signal.SIGKILL)

            watcher = threading.Thread(target=watch)
            watcher.start()
            m.take(len(m.on_tree))
            watcher.join()
            s.proc.wait(5)
            self.assertTrue(seen, "the win wrote nothing within 8 s")
            self.assertIn(s.progress(), ("1", "2"))


if __name__ == "__main__":
    unittest.main()
