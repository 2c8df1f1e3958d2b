"""The end-to-end scenarios, collected from their files, once per driver.

Every test method of tests/e2e/test_*.py and tests/web/play_*.py is a
scenario (a class with one_entry = True is one scenario as a whole), and
every driver plays it (tests/e2e/players.py), unless SKIPS says why it has
no meaning there. The files are read with Python's parser, as unittest will
load them (bases through any import, inherited tests); what cannot be read
for certain fails the listing. The CMake files list what this prints, so a
new scenario needs no list edited: it runs for every driver, unless a
pattern of SKIPS already names it.

    python3 scenarios.py list DRIVER...     one line a scenario and driver:
                                            name, folder, labels, why skipped
    python3 scenarios.py run DRIVER.NAME    plays it; exits 77 when it skipped
                                            (skipTest), fails if unittest loads
                                            other tests than were listed
    python3 scenarios.py skip DRIVER.NAME   prints why it is skipped; exits 77,
                                            or fails if it is not (any more)

Labels: the driver's name, e2e for every entry, and ci for what the test
command plays (scripts/test.sh): everything on Linux, and elsewhere
ENGINE's scenarios, where the platform or the engine makes the difference
(the test command has 45 minutes; the rest runs with ctest -L wine,
-L chromium, -L firefox or -L webkit). Skipped entries are in ci too, so
that the test command shows them.
"""
import ast
import builtins
import glob
import importlib
import os
import re
import sys
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
FOLDERS = (("e2e", "test_*.py"), ("web", "play_*.py"))
DESKTOPS = ("linux", "wine")
BROWSERS = ("chromium", "firefox", "webkit")
DRIVERS = DESKTOPS + BROWSERS
NOT_CHROMIUM = ("firefox", "webkit")

# What has no meaning for a driver, or what a driver cannot do, and why.
# (scenario pattern, drivers, reason); the first that matches counts.
SKIPS = (
    (r"test_install\.", ("wine",) + BROWSERS, "the Debian package"),
    (r"test_(setup|windows)\.", ("linux",) + BROWSERS, "Windows' own: its installer, message box and shell"),
    (r"test_web\.", ("wine",) + BROWSERS, "the Linux launcher, xdg-open (Windows: test_windows.WebLink, "
                                           "a page: play_page.WebLink)"),
    (r"test_signals\.", ("wine",) + BROWSERS, "POSIX signals"),
    (r"test_pad\.", ("wine",), "a gamepad under Wine: Wine reads the system's own input devices (evdev, hidraw) and "
                               "this machine has none to stand in for one (the Windows build's pad: wine.unit)"),
    (r"test_files\.KilledDuringWin", ("wine",), "a POSIX SIGKILL in the middle of the save (Windows' "
                                               "replacing of the file: wine.unit)"),
    (r"test_settings\.Settings\.test_allegrorc_in_home", ("wine",),
     "~/.allegrorc is Allegro's Unix port's: on Windows its configuration is allegro.cfg beside the game"),
    (r"test_menu\.Menu\.test_missing_archive", ("wine",), "Windows shows the line in a message box: "
                                                          "test_windows.StartupFailure"),
    (r"test_menu\.Menu\.test_close_button", BROWSERS, "a window's close button: a page has none"),
    (r"test_menu\.Menu\.test_missing_archive|test_(files|settings)\.", BROWSERS,
     "the game's own folder (its pictures, archive, progress file and settings) and Allegro's configuration: "
     "a page's files are its host's, packed in lastcherry.data (play_page.Failures), its progress is in the "
     "browser's storage (play_page.Storage, play_mishaps)"),
    (r"test_soak\.", BROWSERS, "the game's process: its memory, read from /proc, and its own exit, the links "
                                "through the desktop's stand-in launcher"),
    (r"test_fidelity\.", ("linux",), "compares a platform with the Linux build"),
    (r"test_match\.Repeated\.", ("linux",) + BROWSERS,
     "Wine's mouse path, where DirectInput's thread and Allegro's hold-back (wmhold.c) stand between the hand "
     "and the game and a take went missing now and then (elsewhere the mouse plays test_match.Playthrough)"),
    (r"play_", DESKTOPS, "the page around the game"),
    (r"play_leftovers\.Leftovers\.test_chromiums", NOT_CHROMIUM, "Chromium's own temporary folder"),
    (r"play_leftovers\.Leftovers\.test_a_firefox", ("chromium", "webkit"), "the Firefox driver's own start"),
    (r"play_density\.", ("chromium",), "Chromium's emulated density change sends neither a resize nor the "
                                       "media query's change, so the fault cannot show"),
    (r"play_density\.|play_page\.Size\.test_fits", ("webkit",),
     "WebDriver classic cannot change the pixel density"),
    (r"play_page\.Size\.test_the_fullscreen", ("firefox",),
     "headless Firefox denies every fullscreen request (requestFullscreen rejects: Fullscreen request denied)"),
    (r"play_page\.Storage\.test_progress_survives_a_browser_restart", ("webkit",),
     "WebKitGTK's MiniBrowser under automation keeps a site's data in memory only (nothing of it is written "
     "under its home): a new browser starts empty"),
    (r"play_page\.Storage\.test_blocked", ("webkit",),
     "WebKitGTK's MiniBrowser has no setting that blocks a site's storage (with --cookies-policy=never the "
     "page still opens its IndexedDB)"),
    (r"play_phone\.", ("firefox",),
     "a phone: its scenarios make Chromium's phone (phone.PhoneSession, DevTools' mobile emulation), while Firefox's "
     "(firefox.FirefoxPhoneSession: WebDriver's touch and pixel density, a coarse pointer by its "
     "ui.primaryPointerCapabilities setting) plays the layout's storage notice, play_layout.Layout"),
    (r"play_phone\.", ("webkit",), "a phone: WebKitGTK's WebDriver has no touch (see play_sound_touch.Touch) and "
                                   "cannot change the pixel density"),
    (r"play_layout\.Gestures\.test_a_swipe", ("firefox",),
     "Firefox hands WebDriver's touch actions to the page as touch events only, never to its scrolling: a "
     "page made to scroll does not move under them, so the fault cannot show"),
    (r"play_sound_touch\.Touch|play_platform\.SoundUnderCard\.test_a_tap|play_layout\.Gestures\.test_a_swipe",
     ("webkit",),
     "touch: WebKitGTK's WebDriver hands a touch pointer's actions on as a mouse's (the page sees pointerType "
     "mouse): it is built without WebDriver's touch interactions"),
    (r"play_platform\.ClosedTab", NOT_CHROMIUM,
     "closes the game's tab under its hidden page and plays on in the tab left, through DevTools' Target "
     "domain: no WebDriver form of it is written yet"),
    (r"play_mishaps\.HostFrame", NOT_CHROMIUM,
     "reads the page inside a host's cross-origin frame through DevTools' execution contexts: no WebDriver form "
     "is written yet (BiDi's frame contexts, classic WebDriver's Switch To Frame)"),
    (r"play_app\.Installable\.", NOT_CHROMIUM, "installability is Chromium's own verdict on the manifest, read "
                                              "through DevTools' Page domain"),
    (r"play_app\.(Update\.test_a_new|Folders\.)", ("firefox",),
     "Firefox keeps the pages a tab left in its back-forward cache, still clients of the old build's worker: "
     "the new build never takes over in the session's one tab"),
    (r"play_app\.Update\.test_a_new", ("webkit",),
     "reads the bodies each visit received, the workers' versions and the caches, through DevTools' Network, "
     "ServiceWorker and CacheStorage domains: classic WebDriver gives none of them"),
    (r"play_app\.FirstVisit\.test_a_first_visit|play_visit\.FirstVisit\.", ("webkit",),
     "WebKitGTK's automated browser keeps no HTTP cache (a fetch with cache: 'force-cache' downloads again), so "
     "the page's loads and the offline copy's each download the game"),
    (r"play_layout\.Layout\.test_taps_and_clicks_land_where_aimed_after_the_storage", ("webkit",),
     "a phone: WebKitGTK's WebDriver has no touch (see play_sound_touch.Touch) and cannot change the pixel "
     "density"),
    (r"play_layout\.Layout\.test_(taps_and_clicks_land_where_aimed_after_a_touch|upright)", NOT_CHROMIUM,
     "a touch screen taking over from the mouse while the page is open, which only Chromium's DevTools emulate "
     "(Firefox's WebDriver BiDi has no emulation.setTouchOverride, and its coarse pointer is a setting read at "
     "its start, and WebKitGTK's WebDriver gives touch actions as a mouse's), and the upright phone's own checks, "
     "written for Chromium's phone (Firefox's plays the storage notice upright)"),
    (r"play_layout\.Gestures\.test_a_long_press", NOT_CHROMIUM,
     "a finger's long press, which only Chromium's touch emulation makes: Firefox gives WebDriver's touch actions "
     "as touch events with no long press (no contextmenu after a 1.5 s hold) and WebKitGTK's WebDriver as a mouse's"),
)

# What the test command plays beyond Linux, within its 45 minutes: where the
# platform or the engine makes the difference, each once. Windows: its unit
# tests (the archives' long tables are wine.unit.archives), its own scenarios
# (the installer, the message box, the shell link), the pixels, a level won
# by the keys, keys held down, the settings (the archive's password).
# Chromium, the page's reference: the pixels, the sound, a level, the keys
# and keys held down, the gamepad (its level, the start card), the screen
# reader, a hidden tab's sound, the end card, the page's buttons by screen,
# storage, the link, page errors, the phone, the offline app, the idle cost,
# a Mac's Cmd, the page moving under the pointer and a first visit (its
# bytes, its files, its music). Firefox and WebKit: the sound, a level won
# by the keys, keys held down and the browser's repeats, the idle page's
# wake-up, and the files their pages unpack (each decodes the music itself);
# WebKit the screen reader, the sound's clock, page errors and the offline
# start.
ENGINE = {
    "wine": r"test_(fidelity|setup\.Installer\.test_install)\.?|test_keys\.(Keys\.test_level_one|HeldKeys)"
            r"|test_windows\.(StartupFailure|WebLink\.test_hostile)|test_settings\.Settings\.test_allegro_configuration",
    "chromium": r"test_fidelity\.|test_intro\.Sound|test_match\.Playthrough\.test_level_one"
                r"|play_access\.|play_cards\.EndCard|play_page\.(Storage\.test_progress_survives_a_reload|WebLink"
                r"|PageErrors)|play_phone\.(Fingers|Page\.test_sideways)"
                r"|play_app\.(Offline\.test_after|FirstVisit\.test_a_first|Update\.test_a_new)"
                r"|play_cost\.(Idle\.test_a_page|Wake|Timings)|play_platform\.(CommandKey|HeldKey)|play_layout\.(Layout\.test_taps|Gestures)"
                r"|play_buttons\.|test_keys\.HeldKeys|test_pad\.|play_visit\.",
    "firefox": r"test_intro\.Sound|test_keys\.(Keys\.test_level_one|HeldKeys)|play_platform\.HeldKey|play_cost\.Wake|play_visit\.Files",
    "webkit": r"test_intro\.Sound|test_keys\.(Keys\.test_level_one|HeldKeys)|play_platform\.HeldKey|play_cost\.Wake|play_visit\.Files"
              r"|play_sound_touch\.Sound\.test_the_sound_clock|play_page\.PageErrors"
              r"|play_app\.Offline\.test_after_one_visit|play_access\.ScreenReader",
}


def skipped(name, driver):
    for pattern, drivers, reason in SKIPS:
        if driver in drivers and re.match(pattern, name):
            return reason
    return ""


class Unreadable(Exception):
    """A scenario file that cannot be read for certain as unittest will load
    it: listing it anyway would drop or invent scenarios without a word."""

    def __init__(self, module, node, what):
        super().__init__("%s:%d: %s" % (module.path, getattr(node, "lineno", 0), what))


TESTCASE = "unittest.TestCase"
PLAIN = "a class of Python's own"  # object, Exception...: no tests of its own


# Statements whose bodies run at module level, and what keeps its names to itself.
COMPOUND = (ast.If, ast.For, ast.AsyncFor, ast.While, ast.With, ast.AsyncWith, ast.Try) + \
    ((ast.TryStar,) if hasattr(ast, "TryStar") else ())
SCOPES = (ast.FunctionDef, ast.AsyncFunctionDef, ast.ClassDef, ast.Lambda, ast.ListComp, ast.SetComp,
          ast.DictComp, ast.GeneratorExp)


class Module:
    """A file's module-level names, as its statements bind them."""

    def __init__(self, path, name):
        self.path, self.name = path, name
        with open(path) as f:
            self.tree = ast.parse(f.read(), path)
        self.bindings, self.star = {}, False
        self._bind(self.tree.body)

    def _bind(self, body):
        for node in body:
            if isinstance(node, ast.ClassDef):
                self._add(node.name, ("class", node))
            elif isinstance(node, (ast.FunctionDef, ast.AsyncFunctionDef)):
                self._add(node.name, ("function", node))
            elif isinstance(node, ast.Import):
                for a in node.names:
                    self._add(a.asname or a.name.split(".")[0], ("module", a.asname and a.name or a.name.split(".")[0]))
            elif isinstance(node, ast.ImportFrom):
                for a in node.names:
                    if a.name == "*":
                        self.star = True
                    else:
                        self._add(a.asname or a.name, ("from", (node.level, node.module, a.name)))
            elif isinstance(node, COMPOUND):
                # Module-level statements under if, try, with and loops.
                for field, value in ast.iter_fields(node):
                    if field in ("body", "orelse", "finalbody"):
                        self._bind(value)
                    elif field == "handlers":
                        for handler in value:
                            if handler.name:
                                self._add(handler.name, ("other", handler))
                            self._bind(handler.body)
                    else:
                        self._store(value)
            else:
                self._store(node)

    def _store(self, node):
        """Names an assignment (or a loop's or with's target) binds."""
        if isinstance(node, list):
            for item in node:
                self._store(item)
        elif isinstance(node, ast.Name) and isinstance(node.ctx, ast.Store):
            self._add(node.id, ("other", node))
        elif isinstance(node, ast.AST) and not isinstance(node, SCOPES):
            for child in ast.iter_child_nodes(node):
                self._store(child)

    def _add(self, name, binding):
        if binding not in self.bindings.setdefault(name, []):
            self.bindings[name].append(binding)


class ClassInfo:
    def __init__(self, module, node):
        self.module, self.node, self.name = module, node, node.name
        self.own_tests, self.one_entry = [], None
        for item in node.body:
            if isinstance(item, (ast.FunctionDef, ast.AsyncFunctionDef)) and item.name.startswith("test"):
                if item.name in self.own_tests:
                    raise Unreadable(module, item, "%s.%s is defined twice: the first is never run"
                                     % (self.name, item.name))
                self.own_tests.append(item.name)
            elif isinstance(item, (ast.Assign, ast.AnnAssign, ast.AugAssign)):
                targets = item.targets if isinstance(item, ast.Assign) else [item.target]
                for name in [n.id for t in targets for n in ast.walk(t) if isinstance(n, ast.Name)]:
                    if name == "one_entry":
                        if not (isinstance(item.value, ast.Constant) and isinstance(item.value.value, bool)):
                            raise Unreadable(module, item, "%s.one_entry is not True or False" % self.name)
                        self.one_entry = item.value.value
                    elif name.startswith("test"):
                        raise Unreadable(module, item, "%s.%s is assigned, not defined: unittest may or may "
                                         "not take it for a test" % (self.name, name))

    def __repr__(self):
        return "%s.%s" % (self.module.name, self.name)


class Reader:
    """Reads scenario files, and the modules their classes come from, with
    Python's own parser (not imported: listing needs no browser, build or
    display). What it cannot follow for certain is Unreadable."""

    def __init__(self, folders):
        self.folders, self.modules, self.classes, self.mros = folders, {}, {}, {}

    def module(self, path):
        path = os.path.abspath(path)
        if path not in self.modules:
            self.modules[path] = Module(path, os.path.basename(path)[:-3])
        return self.modules[path]

    def find(self, module, name):
        """The module name's file, looked for where the scenarios find it:
        beside the file, then in the scenario folders (the browser's
        scenarios have tests/e2e on their path)."""
        places = [os.path.dirname(module.path)] + [f for f in self.folders if f != os.path.dirname(module.path)]
        for folder in places:
            for path in (os.path.join(folder, *name.split(".")) + ".py",
                         os.path.join(folder, *name.split("."), "__init__.py")):
                if os.path.isfile(path):
                    return self.module(path)
        return None

    def info(self, module, node):
        key = (module.path, node.lineno)
        if key not in self.classes:
            self.classes[key] = ClassInfo(module, node)
        return self.classes[key]

    def lookup(self, module, name, node, seen=()):
        """What name is at module level in module: a class, a module, TESTCASE or PLAIN."""
        bindings = module.bindings.get(name, [])
        if len(bindings) > 1:
            raise Unreadable(module, node, "%s is bound %d times in %s: which one a class gets cannot be read"
                             % (name, len(bindings), module.name))
        if not bindings:
            if not module.star and isinstance(getattr(builtins, name, None), type):
                return PLAIN
            raise Unreadable(module, node, "%s: no such name in %s" % (name, module.name))
        kind, value = bindings[0]
        if kind == "class":
            return self.info(module, value)
        if kind == "module":
            return ("module", value)
        if kind == "from":
            level, source, attr = value
            if level:
                raise Unreadable(module, node, "a relative import: %s" % name)
            return self.member(module, ("module", source), attr, node, seen)
        raise Unreadable(module, node, "%s is not a class statement or an import in %s" % (name, module.name))

    def member(self, module, target, attr, node, seen=()):
        """attr of target, a module found by name."""
        if not (isinstance(target, tuple) and target[0] == "module"):
            raise Unreadable(module, node, "%s.%s: an attribute of a class" % (target, attr))
        name = target[1]
        if name == "unittest" or name.startswith("unittest."):
            value = getattr(importlib.import_module(name), attr, None)
            if isinstance(value, type):
                return TESTCASE if issubclass(value, unittest.TestCase) else PLAIN
            if isinstance(value, type(unittest)):
                return ("module", value.__name__)
            raise Unreadable(module, node, "%s.%s is not a class of unittest's" % (name, attr))
        found = self.find(module, name)
        if found is None:
            raise Unreadable(module, node, "module %s is not among the scenarios' own" % name)
        if (found.path, attr) in seen:
            raise Unreadable(module, node, "%s.%s imports itself" % (name, attr))
        if attr in found.bindings or found.star:
            return self.lookup(found, attr, node, seen + ((found.path, attr),))
        if self.find(found, name + "." + attr):
            return ("module", name + "." + attr)
        raise Unreadable(module, node, "%s has no %s" % (name, attr))

    def base(self, module, expr):
        """What a class statement's base names."""
        parts = []
        while isinstance(expr, ast.Attribute):
            parts.insert(0, expr.attr)
            expr = expr.value
        if not isinstance(expr, ast.Name):
            raise Unreadable(module, expr, "a base made by an expression: %s" % ast.unparse(expr))
        target = self.lookup(module, expr.id, expr)
        for attr in parts:
            target = self.member(module, target, attr, expr)
        if isinstance(target, tuple):
            raise Unreadable(module, expr, "%s is a module, not a class" % ast.unparse(expr))
        return target

    def mro(self, cls, seen=()):
        """The class's method resolution order, as Python makes it (C3)."""
        if cls in (TESTCASE, PLAIN):
            return [cls]
        if cls in seen:
            raise Unreadable(cls.module, cls.node, "%s inherits from itself" % cls.name)
        if cls not in self.mros:
            if cls.node.keywords:
                raise Unreadable(cls.module, cls.node, "%s's class statement has keywords" % cls.name)
            bases = [self.base(cls.module, b) for b in cls.node.bases]
            lists = [self.mro(b, seen + (cls,)) for b in bases] + [bases]
            order = [cls]
            while any(lists):
                for head in (l[0] for l in lists if l):
                    if not any(head in l[1:] for l in lists):
                        break
                else:
                    raise Unreadable(cls.module, cls.node, "%s's bases have no consistent order" % cls.name)
                order.append(head)
                lists = [l[1:] if l and l[0] is head else l for l in lists]
            self.mros[cls] = order
        return self.mros[cls]

    def scenario_classes(self, path):
        """(class name, its test methods, one_entry) of each test case
        class a scenario file defines, in file order, tests inherited too."""
        module = self.module(path)
        found = []
        for name, bindings in module.bindings.items():
            if not any(kind == "class" for kind, _ in bindings):
                continue
            if len(bindings) > 1:
                raise Unreadable(module, bindings[-1][1], "%s is bound %d times: unittest sees only the last"
                                 % (name, len(bindings)))
            cls = self.info(module, bindings[0][1])
            order = self.mro(cls)
            if TESTCASE not in order:
                continue
            classes = [c for c in order if isinstance(c, ClassInfo)]
            tests = []
            for c in classes:
                tests += [t for t in c.own_tests if t not in tests]
            one_entry = next((c.one_entry for c in classes if c.one_entry is not None), False)
            found.append((cls.node.lineno, cls.name, tests, one_entry))
        return [f[1:] for f in sorted(found)]


def collected():
    """(module, class, its tests, one_entry, folder) of every test case class."""
    folders = [os.path.join(HERE, folder) for folder, _ in FOLDERS]
    reader = Reader(folders)
    found = []
    for folder, pattern in FOLDERS:
        for file in sorted(glob.glob(os.path.join(HERE, folder, pattern))):
            module = os.path.basename(file)[:-3]
            found += [(module, cls, tests, one_entry, folder)
                      for cls, tests, one_entry in reader.scenario_classes(file)]
    return found


def scenarios():
    """(name, folder) of every scenario, in file order."""
    found = []
    for module, cls, tests, one_entry, folder in collected():
        if not tests:
            continue
        if one_entry:
            found.append(("%s.%s" % (module, cls), folder))
        else:
            found += [("%s.%s.%s" % (module, cls, t), folder) for t in tests]
    return found


def entries(drivers):
    for driver in drivers:
        for name, folder in scenarios():
            reason = skipped(name, driver)
            labels = [driver, "e2e"]
            if driver == "linux" or reason or re.match(ENGINE[driver], name):
                labels.append("ci")
            if name.startswith("test_soak."):
                labels.append("soak")
            yield "%s.%s" % (driver, name), folder, labels, reason


def known(entry):
    """(driver, scenario, folder) of an entry that scenarios.py lists, or
    None: a scenario gone or renamed since CMake listed them."""
    driver, _, name = entry.partition(".")
    folder = dict(scenarios()).get(name)
    return (driver, name, folder) if driver in DRIVERS and folder else None


def tests_of(suite):
    for test in suite:
        if isinstance(test, unittest.TestSuite):
            yield from tests_of(test)
        else:
            yield test


def run(entry, stream=None):
    """Plays one entry with unittest; 77 when what ran was skipped."""
    driver, name, folder = known(entry) or (None, None, None)
    if not name:
        print("%s: no such scenario (any more): configure again" % entry, file=sys.stderr)
        return 1
    if skipped(name, driver):
        print("%s is skipped in %s (%s): configure again" % (name, driver, skipped(name, driver)), file=sys.stderr)
        return 1
    os.environ["LASTCHERRY_DRIVER"] = driver
    sys.path.insert(0, os.path.join(HERE, folder))
    loader = unittest.TestLoader()
    module_name = name.split(".")[0]
    # What unittest loads from the file must be what was read from it.
    loaded = {t.id() for t in tests_of(loader.loadTestsFromModule(importlib.import_module(module_name)))
              if type(t).__module__ == module_name}
    read = {"%s.%s.%s" % (m, c, t) for m, c, tests, _, _ in collected() if m == module_name for t in tests}
    if loaded != read:
        print("%s: unittest loads %s, the listing has %s: the collector read the file wrong"
              % (module_name, sorted(loaded - read), sorted(read - loaded)), file=sys.stderr)
        return 1
    result = unittest.TextTestRunner(stream=stream, verbosity=2, warnings="default").run(
        loader.loadTestsFromName(name))
    if not result.wasSuccessful():
        return 1
    if result.testsRun == 0:
        print("%s: nothing ran" % entry, file=sys.stderr)
        return 1
    if result.skipped:
        print("skipped in %s: %s" % (driver, "; ".join(sorted({why for _, why in result.skipped}))))
        return 77
    return 0


def main(args):
    try:
        if args[:1] == ["list"] and set(args[1:]) <= set(DRIVERS):
            for name, folder, labels, reason in entries(args[1:]):
                assert ";" not in reason and "\t" not in reason, reason
                print("\t".join((name, folder, ",".join(labels), reason)))
            return 0
        if args[:1] == ["skip"] and len(args) == 2:
            driver, name, _ = known(args[1]) or (None, None, None)
            reason = skipped(name, driver) if name else ""
            if not reason:
                print("%s is not skipped (any more): configure again" % args[1], file=sys.stderr)
                return 1
            print("skipped in %s: %s" % (driver, reason))
            return 77
        if args[:1] == ["run"] and len(args) == 2:
            return run(args[1])
    except Unreadable as e:
        print("tests/scenarios.py cannot read a scenario file for certain: %s" % e, file=sys.stderr)
        return 1
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
