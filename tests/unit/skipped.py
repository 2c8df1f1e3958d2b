"""The unit tests that skipped (GTEST_SKIP) in the run that wrote REPORT,
GoogleTest's XML report, each with its reason: exits 77, so that CTest
shows them as skipped beside the passed run, or 0 when none skipped.

    python3 skipped.py REPORT
"""
import sys
import xml.etree.ElementTree as ElementTree


def skipped(report):
    """[(suite.test, why)] of the tests that skipped."""
    root = ElementTree.parse(report).getroot()
    found = []
    for case in root.iter("testcase"):
        if case.get("result") == "skipped":
            why = " ".join(s.text.strip().replace("\n", ": ") for s in case.iter("skipped") if s.text)
            found.append(("%s.%s" % (case.get("classname"), case.get("name")), why))
    # The suites' own counts: a report read wrong must not pass for one without skips.
    counted = sum(int(suite.get("skipped", 0)) for suite in root.iter("testsuite"))
    if counted != len(found) or not any(True for _ in root.iter("testcase")):
        raise ValueError("%s: %d tests skipped by the suites' counts, %d found" % (report, counted, len(found)))
    return found


def main(args):
    if len(args) != 1:
        print(__doc__, file=sys.stderr)
        return 2
    found = skipped(args[0])
    for name, why in found:
        print("skipped %s: %s" % (name, why))
    return 77 if found else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
