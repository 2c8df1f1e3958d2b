"""The scenario collector (scenarios.py) on small scenario files: it lists
what unittest runs from them, each scenario once, or refuses the file and
names the line; an entry that skips is skipped, and an entry whose scenario
or skip is gone, or that plays another driver's browser, fails."""
import contextlib
import importlib
import io
import os
import re
import shutil
import sys
import tempfile
import textwrap
import unittest
from unittest import mock

import scenarios

HERE = os.path.dirname(os.path.abspath(__file__))
WEB, E2E = os.path.join(HERE, "web"), os.path.join(HERE, "e2e")

# Files of a scenario folder, test_case.py the scenario file; whatever unittest loads from it is listed.
COLLECTED = {
    "a base through a module alias": {"test_case.py": """
        import unittest as ut

        class A(ut.TestCase):
            def test_one(self):
                pass
        """},
    "a dotted base from a helper module": {"helpers.py": """
        import unittest

        class Base(unittest.TestCase):
            def test_inherited(self):
                pass
        """, "test_case.py": """
        import helpers as x

        class A(x.Base):
            def test_own(self):
                pass
        """},
    "a second base, the tests in the first": {"test_case.py": """
        import unittest

        class Checks:
            def test_from_the_mixin(self):
                pass

        class A(Checks, unittest.TestCase):
            def test_own(self):
                pass
        """},
    "tests inherited from another scenario class": {"test_case.py": """
        import unittest

        class A(unittest.TestCase):
            def test_one(self):
                pass

            def test_two(self):
                pass

        class B(A):
            pass

        class C(A):
            def test_two(self):
                pass

            def test_three(self):
                pass
        """},
    "one entry, inherited with the tests": {"test_case.py": """
        from unittest import TestCase as Case

        class Made(Case):
            one_entry = True

            def test_one(self):
                pass

        class Again(Made):
            def test_two(self):
                pass

        class Apart(Made):
            one_entry = False
        """},
    "a column-0 line inside a triple-quoted string": {"test_case.py": '''
        import unittest

        class A(unittest.TestCase):
            def test_one(self):
                """A docstring
        with a line at column 0."""
                text = """
        class B(unittest.TestCase):
            def test_not_a_test(self):
        """

            def test_two(self):
                pass
        '''},
    "test methods on classes that are no test cases": {"test_case.py": """
        import unittest

        class Failure(Exception):
            def test_like(self):
                pass

        class Helper:
            def test_like(self):
                pass

        class A(unittest.TestCase):
            def testing(self):
                pass
        """},
    "classes under if and try": {"test_case.py": """
        import sys
        import unittest

        if sys.version_info > (3,):
            class A(unittest.TestCase):
                def test_one(self):
                    pass
        try:
            import nothing_of_that_name
        except ImportError:
            class B(unittest.TestCase):
                def test_two(self):
                    pass
        """},
}

# Files that cannot be read for certain: the listing fails and names the line.
REFUSED = {
    "a base made by a call": ("""
        import unittest

        def made():
            return unittest.TestCase

        class A(made()):
            def test_one(self):
                pass
        """, 6),
    "a base from a module that is not the scenarios' own": ("""
        import elsewhere

        class A(elsewhere.Base):
            def test_one(self):
                pass
        """, 3),
    "a base bound by an assignment": ("""
        import unittest

        Base = unittest.TestCase

        class A(Base):
            def test_one(self):
                pass
        """, 5),
    "a test assigned, not defined": ("""
        import unittest

        class A(unittest.TestCase):
            def test_one(self):
                pass

            test_two = test_one
        """, 7),
    "a test defined twice": ("""
        import unittest

        class A(unittest.TestCase):
            def test_one(self):
                pass

            def test_one(self):
                pass
        """, 7),
    "a class defined twice": ("""
        import unittest

        class A(unittest.TestCase):
            def test_one(self):
                pass

        class A(unittest.TestCase):
            def test_two(self):
                pass
        """, 7),
}

# A scenario file for the entries' results: test_case.Class, the exit status.
PLAYED = """
import unittest

class Passes(unittest.TestCase):
    def test_it(self):
        pass

class Skips(unittest.TestCase):
    def test_it(self):
        self.skipTest("nothing to play it with here")

class SkipsASubTest(unittest.TestCase):
    def test_it(self):
        for case in (1, 2):
            with self.subTest(case=case):
                if case == 2:
                    self.skipTest("not the second here")

class Fails(unittest.TestCase):
    def test_it(self):
        self.fail("as it should")

class PassesAndSkips(unittest.TestCase):
    one_entry = True

    def test_passes(self):
        pass

    def test_skips(self):
        self.skipTest("nothing to play it with here")
"""
RESULTS = {"Passes.test_it": 0, "Skips.test_it": 77, "SkipsASubTest.test_it": 77, "Fails.test_it": 1,
           "PassesAndSkips": 77}


class Folder(unittest.TestCase):
    @contextlib.contextmanager
    def folder(self, files):
        """A scenario folder of the test's own, the collector pointed at it."""
        here = tempfile.mkdtemp(prefix="lastcherry-scenarios-")
        modules, path = set(sys.modules), list(sys.path)
        try:
            os.makedirs(os.path.join(here, "e2e"))
            for name, text in files.items():
                with open(os.path.join(here, "e2e", name), "w") as f:
                    f.write(textwrap.dedent(text).lstrip("\n"))
            importlib.invalidate_caches()
            with mock.patch.object(scenarios, "HERE", here), \
                    mock.patch.object(scenarios, "FOLDERS", (("e2e", "test_*.py"),)):
                yield os.path.join(here, "e2e")
        finally:
            # The case's modules, and the tests' it imported (each case's test_case is another).
            for name in set(sys.modules) - modules:
                if os.path.abspath(getattr(sys.modules[name], "__file__", None) or "/").startswith((HERE, here)):
                    del sys.modules[name]
            sys.path[:] = path
            shutil.rmtree(here)

    def main(self, *args):
        """scenarios.py's exit status and what it printed."""
        out, err = io.StringIO(), io.StringIO()
        with contextlib.redirect_stdout(out), contextlib.redirect_stderr(err), mock.patch.dict(os.environ):
            status = scenarios.main(list(args))
        return status, out.getvalue(), err.getvalue()


class Collector(Folder):
    def loaded(self, folder):
        """The scenarios unittest itself finds in test_case.py: a class whose
        one_entry is true is one, otherwise each test of a class is one."""
        sys.path.insert(0, folder)
        module = importlib.import_module("test_case")
        found = set()
        for suite in unittest.TestLoader().loadTestsFromModule(module):
            for test in suite:
                if type(test).__module__ == "test_case":
                    cls = type(test)
                    found.add("test_case." + cls.__name__ if getattr(cls, "one_entry", False) else test.id())
        return found

    def test_lists_what_unittest_runs(self):
        for name, files in COLLECTED.items():
            with self.subTest(name), self.folder(files) as folder:
                status, out, err = self.main("list", "linux")
                self.assertEqual(status, 0, err)
                listed = [line.split("\t")[0][len("linux."):] for line in out.splitlines()]
                self.assertEqual(len(listed), len(set(listed)), "listed twice")
                self.assertEqual(set(listed), self.loaded(folder))

    def test_refuses_what_it_cannot_read_for_certain(self):
        for name, (text, line) in REFUSED.items():
            with self.subTest(name), self.folder({"test_case.py": text}):
                status, out, err = self.main("list", "linux")
                self.assertEqual((status, out), (1, ""))
                self.assertIn("test_case.py:%d:" % line, err)


class Entries(Folder):
    def test_an_entry_that_skips_is_skipped(self):
        with self.folder({"test_case.py": PLAYED}), mock.patch.object(scenarios, "SKIPS", ()):
            for name, status in RESULTS.items():
                with self.subTest(name):
                    played = self.main("run", "linux.test_case." + name)
                    self.assertEqual(played[0], status, played)
                    if status == 77:
                        self.assertIn("skipped in linux: not", played[1])

    def test_a_skip_or_a_scenario_gone_fails(self):
        skips = ((r"test_case\.Passes\.", ("firefox",), "what firefox cannot do"),)
        # entry, how it is played, the exit status
        cases = (("firefox.test_case.Passes.test_it", "skip", 77),
                 ("chromium.test_case.Passes.test_it", "skip", 1),
                 ("firefox.test_case.Gone.test_it", "skip", 1),
                 ("firefox.test_case.Passes.test_it", "run", 1),
                 ("chromium.test_case.Gone.test_it", "run", 1))
        with self.folder({"test_case.py": PLAYED}), mock.patch.object(scenarios, "SKIPS", skips):
            for entry, how, status in cases:
                with self.subTest(entry=entry, how=how):
                    played = self.main(how, entry)
                    self.assertEqual(played[0], status, played)

    def test_a_test_made_at_run_time_fails_the_run(self):
        """A test the listing cannot see: the file is read wrong."""
        with self.folder({"test_case.py": PLAYED + "\nPasses.test_made = Passes.test_it\n"}), \
                mock.patch.object(scenarios, "SKIPS", ()):
            status, _, err = self.main("run", "linux.test_case.Passes.test_it")
        self.assertEqual(status, 1)
        self.assertIn("test_case.Passes.test_made", err)

    def test_a_scenario_under_a_driver_it_does_not_play_fails(self):
        """A scenario that makes its own session (Chromium's, the desktop's)
        fails under another driver, before anything starts."""
        # the session's module and class, the driver
        cases = {"chromium's session under firefox": ("session", "WebSession", "firefox"),
                 "chromium's session under webkit": ("session", "WebSession", "webkit"),
                 "the desktop's session in a browser": ("harness", "Session", "chromium"),
                 "the desktop's session under wine without its prefix": ("harness", "Session", "wine")}
        for name, (module, cls, driver) in cases.items():
            scenario = """
                import subprocess
                import sys
                import unittest
                from unittest import mock
                sys.path[:0] = [%r, %r]
                from %s import %s

                class A(unittest.TestCase):
                    def test_it(self):
                        with mock.patch.object(subprocess, "Popen", side_effect=AssertionError("started")):
                            %s()
                """ % (WEB, E2E, module, cls, cls)
            with self.subTest(name), self.folder({"test_case.py": scenario}), \
                    mock.patch.object(scenarios, "SKIPS", ()), \
                    mock.patch.dict(os.environ, {"LASTCHERRY_WINEPREFIX": "", "LASTCHERRY_SITE": WEB}):
                status, out, err = self.main("run", "%s.test_case.A.test_it" % driver)
                self.assertEqual(status, 1, err)
                self.assertIn("LASTCHERRY_DRIVER=%s" % driver, err)
                self.assertNotIn("started", err)


def alternatives(pattern):
    """Each way through pattern's alternations, as a pattern of its own: a
    group (a|b) becomes (?:a) in one and (?:b) in the other."""
    def sequence(i):
        """The alternatives from i to the end of the group: ([variant...], next i)."""
        variants, current = [], [""]
        while i < len(pattern) and pattern[i] != ")":
            c = pattern[i]
            if c == "|":
                variants += current
                current, i = [""], i + 1
            elif c == "(":
                i += 3 if pattern.startswith("(?:", i) else 1
                inner, i = sequence(i)
                current = [v + "(?:" + w + ")" for v in current for w in inner]
                i += 1  # the group's ")"
            elif c == "[":
                end = pattern.index("]", i + 2)
                current = [v + pattern[i:end + 1] for v in current]
                i = end + 1
            else:
                piece = pattern[i:i + 2] if c == "\\" else c
                current = [v + piece for v in current]
                i += len(piece)
        return variants + current, i
    found, end = sequence(0)
    assert end == len(pattern), "an unbalanced ) in %r" % pattern
    return found


class Patterns(unittest.TestCase):
    """What the test command plays and what it skips is chosen by patterns:
    a misspelt one (play_acess for play_access) drops its scenarios without a
    word. Each way through each pattern names a scenario that exists."""

    def test_each_alternative_names_a_scenario(self):
        names = [name for name, _ in scenarios.scenarios()]
        patterns = [("ENGINE[%s]" % driver, pattern) for driver, pattern in scenarios.ENGINE.items()]
        patterns += [("SKIPS: " + reason[:40], pattern) for pattern, _, reason in scenarios.SKIPS]
        for where, pattern in patterns:
            for alternative in alternatives(pattern):
                with self.subTest(where=where, alternative=alternative):
                    self.assertTrue(any(re.match(alternative, name) for name in names),
                                    "%s: %r names no scenario" % (where, alternative))

    def test_the_alternatives_of_a_pattern(self):
        cases = {r"a\.b": [r"a\.b"], r"x|y": ["x", "y"], r"t_(a|b\.c)\.?|d": [r"t_(?:a)\.?", r"t_(?:b\.c)\.?", "d"],
                 r"p\.(A\.(x|y)|B)": [r"p\.(?:A\.(?:x))", r"p\.(?:A\.(?:y))", r"p\.(?:B)"], r"[|]z": [r"[|]z"]}
        for pattern, expected in cases.items():
            with self.subTest(pattern=pattern):
                self.assertEqual(alternatives(pattern), expected)


if __name__ == "__main__":
    unittest.main()
