"""The browser shows what the Linux build shows: the same screens played the
same way on both (tests/e2e/test_fidelity.py's play_screens), the canvas's
pixels against the Linux window's, 0 pixels differing in RGB.

LASTCHERRY_HOST_BUILD is the Linux build (default build/); LASTCHERRY_KEEP=1
keeps the pictures."""
import os
import tempfile
import unittest

from session import WebSession  # first: it puts tests/e2e on the path

from harness import Session  # noqa: E402
from test_fidelity import HOST_BUILD, compare, play_screens  # noqa: E402


class Fidelity(unittest.TestCase):
    session = WebSession

    def test_same_screens_as_linux(self):
        shots = {}
        with Session(progress="3", wine=None, game=os.path.join(HOST_BUILD, "game")) as s:
            shots["linux"] = play_screens(self, s)
        with self.session(progress="3") as s:
            shots["browser"] = play_screens(self, s)
        keep = os.environ.get("LASTCHERRY_KEEP") and tempfile.mkdtemp(prefix="lastcherry-web-fidelity-")
        for name in shots["linux"]:
            linux, browser = shots["linux"][name], shots["browser"][name]
            self.assertEqual(linux.size, browser.size)
            differ, differ565, largest, box = compare(linux, browser)
            print("%-24s %d of %d pixels differ (%d in 5-6-5), largest channel difference %d, within %s"
                  % (name, differ, linux.size[0] * linux.size[1], differ565, largest, box))
            if keep:
                for platform in shots:
                    shots[platform][name].save(os.path.join(keep, "%s-%s.png" % (
                        name.replace(" ", "-").replace(",", ""), platform)))
            with self.subTest(screen=name):
                self.assertEqual(differ, 0, "%s differs in %d pixels within %s" % (name, differ, box))
        if keep:
            print("kept", keep)


if __name__ == "__main__":
    unittest.main()
