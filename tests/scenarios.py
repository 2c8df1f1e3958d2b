"""The end-to-end scenarios, collected from their files, once per driver.

Every test method of tests/e2e/test_*.py and tests/web/play_*.py is a
scenario (a class with one_entry = True is one scenario as a whole), and
every driver plays it (tests/e2e/players.py), unless SKIPS says why it has
no meaning there. The CMake files list what this prints, so a new scenario
runs everywhere without editing a list:

    python3 scenarios.py list DRIVER...     one line a scenario and driver:
                                            name, folder, labels, why skipped
    python3 scenarios.py skip NAME          prints why NAME is skipped; exits 77

Labels: the driver's name, e2e for every entry, and ci for what the test
command plays (scripts/test.sh): everything on Linux, and elsewhere
ENGINE's scenarios, where the platform or the engine makes the difference
(the test command has 45 minutes; the rest runs with ctest -L wine,
-L chromium, -L firefox or -L webkit). Skipped entries are in ci too, so
that the test command shows them.
"""
import glob
import os
import re
import sys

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
    (r"test_files\.KilledDuringWin", ("wine",), "a POSIX SIGKILL in the middle of the save (Windows' "
                                               "replacing of the file: wine.unit)"),
    (r"test_settings\.Settings\.test_allegrorc_in_home", ("wine",),
     "~/.allegrorc is Allegro's Unix port's: on Windows its configuration is allegro.cfg beside the game"),
    (r"test_menu\.Menu\.test_missing_archive", ("wine",), "Windows shows the line in a message box: "
                                                          "test_windows.StartupFailure"),
    (r"test_menu\.Menu\.test_(close_button|missing_archive)|test_(files|settings|soak)\.", BROWSERS,
     "the game's folder and window: a page has its host's files (play_page.Failures), the browser's "
     "storage (play_mishaps) and no close button"),
    (r"test_fidelity\.", ("linux",), "compares a platform with the Linux build"),
    (r"play_", DESKTOPS, "the page around the game"),
    (r"play_leftovers\.Leftovers\.test_chromiums", NOT_CHROMIUM, "Chromium's own temporary folder"),
    (r"play_leftovers\.Leftovers\.test_a_firefox", ("chromium", "webkit"), "the Firefox driver's own start"),
    (r"play_density\.", ("chromium",), "Chromium's emulated density change sends neither a resize nor the "
                                       "media query's change, so the fault cannot show"),
    (r"play_density\.", ("webkit",), "WebDriver classic cannot change the pixel density"),
    (r"play_page\.Storage\.test_progress_survives_a_browser_restart", ("webkit",),
     "WebKitGTK's MiniBrowser under automation keeps a site's data in memory only: a new browser starts empty"),
    (r"play_page\.Storage\.test_blocked", ("webkit",), "WebKitGTK's MiniBrowser has no setting that blocks "
                                                       "a site's storage"),
    (r"test_intro\.Sound|play_sound_touch\.Sound|play_cost\.Idle\.test_the_sound", ("firefox",),
     "no sound here: with no sound card headless Firefox opens no audio output, and with its null "
     "output (media.cubeb.force_null_context) the page's audio never starts running"),
    (r"play_phone\.", NOT_CHROMIUM, "a phone: Chromium's mobile emulation (DevTools' device metrics and touch)"),
    (r"play_sound_touch\.Touch|play_platform\.SoundUnderCard", NOT_CHROMIUM,
     "touch: Chromium's touch emulation (DevTools)"),
    (r"play_platform\.Platform|play_page\.HiddenTab", NOT_CHROMIUM,
     "a hidden tab and raw input events in any order: DevTools' Target and Input domains"),
    (r"play_cost\.Idle\.test_a_page_left_alone", NOT_CHROMIUM, "measures Chromium's own process tree"),
    (r"play_mishaps\.LostRelease", NOT_CHROMIUM, "a press never released: WebDriver releases every "
                                                 "button when its actions end"),
    (r"play_mishaps\.HostFrame", NOT_CHROMIUM, "reads a cross-origin frame through DevTools' contexts"),
    (r"play_page\.(Size|Frames|Failures)", NOT_CHROMIUM,
     "DevTools' device metrics, animation-frame and start-up script hooks"),
    (r"play_app\.", NOT_CHROMIUM, "installability and the offline copy read through DevTools' Page, "
                                  "ServiceWorker and Network domains"),
)

# What the test command plays beyond Linux, within its 45 minutes: where the
# platform or the engine makes the difference. Windows: its unit tests, its
# own scenarios (installer, message box, shell link), the pixels, the sound,
# a level won, the settings (the archive's password) and every kind of
# damaged picture. Chromium, the page's reference: the pixels, a level,
# the restart keys, the sound, the cards, storage, the link, page errors,
# input and time in any order of events, the phone, the offline app and the
# idle cost. Firefox and WebKit: the pixels and a level won; WebKit the
# sound and its clock, and page errors.
ENGINE = {
    "wine": r"test_(fidelity|setup)\.|test_intro\.Sound|test_match\.Playthrough\.test_level_one"
            r"|test_windows\.(StartupFailure|WebLink\.test_(hostile|address_arrives))"
            r"|test_settings\.Settings\.test_allegro_configuration|test_files\.BadFiles\.test_the_first_picture",
    "chromium": r"test_fidelity\.|test_intro\.Sound|test_match\.Playthrough\.test_(level_one|every_way)"
                r"|play_cards\.(StartCard|EndCard)|play_page\.(Storage|WebLink|PageErrors)|play_phone\."
                r"|play_app\.|play_cost\.|play_platform\.Platform",
    "firefox": r"test_fidelity\.|test_match\.Playthrough\.test_level_one",
    "webkit": r"test_fidelity\.|test_intro\.Sound|test_match\.Playthrough\.test_level_one"
              r"|play_sound_touch\.Sound\.test_the_sound_clock|play_page\.PageErrors",
}


def skipped(name, driver):
    for pattern, drivers, reason in SKIPS:
        if driver in drivers and re.match(pattern, name):
            return reason
    return ""


def scenarios():
    """(name, folder) of every scenario, in file order."""
    found = []
    for folder, pattern in FOLDERS:
        path = os.path.join(HERE, folder)
        for file in sorted(glob.glob(os.path.join(path, pattern))):
            module = os.path.basename(file)[:-3]
            # Read, not imported: listing needs no browser, build or display.
            with open(file) as f:
                text = f.read()
            for cls, body in re.findall(r"^class (\w+)\((?:unittest\.TestCase|\w+)\):\n(.*?)(?=^\S|\Z)", text,
                                        re.M | re.S):
                tests = re.findall(r"^    def (test_\w+)\(", body, re.M)
                if not tests:
                    continue
                if re.search(r"^    one_entry = True", body, re.M):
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


def main(args):
    if args[:1] == ["list"] and set(args[1:]) <= set(DRIVERS):
        for name, folder, labels, reason in entries(args[1:]):
            assert ";" not in reason and "\t" not in reason, reason
            print("\t".join((name, folder, ",".join(labels), reason)))
        return 0
    if args[:1] == ["skip"] and len(args) == 2:
        driver, name = args[1].split(".", 1)
        print("skipped in %s: %s" % (driver, skipped(name, driver)))
        return 77
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
