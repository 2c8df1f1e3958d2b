"""What the browser scenarios leave behind, whichever way they end: no
browser's temporary folder, no server."""
import os
import shutil
import signal
import tempfile
import unittest
from unittest import mock

from session import WebSession  # first: it puts tests/e2e on the path

import firefox  # noqa: E402


def children(pattern):
    """This process's children whose command line holds pattern: {pid: command}."""
    found = {}
    for pid in filter(str.isdigit, os.listdir("/proc")):
        try:
            with open("/proc/%s/stat" % pid) as f:
                parent = int(f.read().rsplit(")", 1)[1].split()[1])
            with open("/proc/%s/cmdline" % pid) as f:
                command = f.read().replace("\0", " ")
        except (FileNotFoundError, ProcessLookupError, IndexError):
            continue
        if parent == os.getpid() and pattern in command:
            found[int(pid)] = command
    return found


class Leftovers(unittest.TestCase):
    def test_chromiums_temporary_folder_goes_with_it(self):
        with WebSession() as s:
            s.load()
            # Chromium's lock names the temporary folder it made (org.chromium.Chromium.*).
            made = os.path.dirname(os.readlink(os.path.join(s.profile, "SingletonSocket")))
            self.assertTrue(os.path.isdir(made))
        try:
            self.assertFalse(os.path.exists(made), "left behind")
        finally:
            shutil.rmtree(made, ignore_errors=True)

    def test_a_firefox_that_does_not_start_leaves_no_server(self):
        before = set(os.listdir(tempfile.gettempdir()))
        with mock.patch.object(firefox, "Firefox", side_effect=RuntimeError("firefox-esr did not start")):
            with self.assertRaises(RuntimeError), firefox.FirefoxSession() as s:
                s.load()
        servers = children("serve.py")
        for pid in servers:  # not to leave them running when this fails
            os.kill(pid, signal.SIGTERM)
            os.waitpid(pid, 0)
        self.assertEqual(servers, {})
        self.assertEqual({n for n in set(os.listdir(tempfile.gettempdir())) - before
                          if n.startswith(("lastcherry-firefox-", "lastcherry-web-"))}, set())


if __name__ == "__main__":
    unittest.main()
