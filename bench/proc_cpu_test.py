"""proc_cpu's meter against processes whose CPU time is known: a parent in
a process group of its own and its children, each burning a set amount of
CPU at the test's word, before or inside the measured window."""
import os
import subprocess
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import proc_cpu  # noqa: E402

# A parent that starts children and reaps them at its stdin's word: "child"
# starts one, "burn I S" makes child I burn S seconds of CPU, "reap I" ends
# child I and waits for it. It answers each line with "ok".
PARENT = r"""
import subprocess, sys
CHILD = ("import sys, time\n"
         "for line in sys.stdin:\n"
         "    if line.startswith('burn'):\n"
         "        end = time.process_time() + float(line.split()[1])\n"
         "        while time.process_time() < end: pass\n"
         "    else: break\n"
         "    print('ok', flush=True)\n")
children = []
for line in sys.stdin:
    word = line.split()
    if word[0] == 'child':
        children.append(subprocess.Popen([sys.executable, '-c', CHILD], stdin=subprocess.PIPE,
                                         stdout=subprocess.PIPE, text=True))
    elif word[0] == 'burn':
        c = children[int(word[1])]
        c.stdin.write('burn %s\n' % word[2]); c.stdin.flush(); c.stdout.readline()
    elif word[0] == 'reap':
        c = children[int(word[1])]
        c.stdin.write('end\n'); c.stdin.flush(); c.wait()
    print('ok', flush=True)
"""

BURN = 0.4


class Family:
    def __init__(self):
        self.proc = subprocess.Popen([sys.executable, "-c", PARENT], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                     text=True, start_new_session=True)

    def say(self, *steps):
        for step in steps:
            self.proc.stdin.write(step + "\n")
            self.proc.stdin.flush()
            assert self.proc.stdout.readline().strip() == "ok", step

    def close(self):
        self.proc.stdin.close()
        self.proc.wait(10)


class Meter(unittest.TestCase):
    # (what happens, before the window, inside it, the seconds the window
    # must count (low, high), the processes it must name as ended)
    CASES = (
        ("a child that worked before the window, reaped inside it, adds nothing to its parent",
         ("child", "burn 0 %g" % BURN), ("reap 0",), (0.0, 0.15), 1),
        ("a child alive throughout counts what it does inside the window",
         ("child",), ("burn 0 %g" % BURN,), (BURN - 0.1, BURN + 0.15), 0),
        ("a child born inside the window and alive at its end counts all it did",
         (), ("child", "burn 0 %g" % BURN), (BURN - 0.1, BURN + 0.3), 0),
        ("a child that works and exits inside the window is not counted, and is named",
         ("child",), ("burn 0 %g" % BURN, "reap 0"), (0.0, 0.15), 1),
    )

    def test_what_a_window_counts(self):
        for what, before, inside, (low, high), ended in self.CASES:
            with self.subTest(what):
                family = Family()
                try:
                    family.say(*before)
                    time.sleep(0.2)
                    meter = proc_cpu.Meter(proc_cpu.group(family.proc.pid))
                    family.say(*inside)
                    seconds, _ = meter.read()
                    print("%s: %.3f s" % (what, seconds))
                    self.assertGreaterEqual(seconds, low)
                    self.assertLessEqual(seconds, high)
                    self.assertEqual(len(meter.ended), ended, meter.ended)
                finally:
                    family.close()


if __name__ == "__main__":
    unittest.main()
