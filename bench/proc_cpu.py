"""CPU time from /proc, for the timing scripts: whole processes (every
thread, and the children they reaped), in seconds."""
import os
import re

TICK = os.sysconf("SC_CLK_TCK")


def _stat(pid):
    with open("/proc/%d/stat" % pid) as f:
        return f.read().rsplit(")", 1)[1].split()


def kind(pid):
    """Chromium's name for a process (its --type=, with a utility's sub-type;
    "browser" for the first, which has none), else the program's name.
    Chromium rewrites its processes' command lines into one string."""
    try:
        with open("/proc/%d/cmdline" % pid, "rb") as f:
            line = f.read().replace(b"\0", b" ").decode(errors="replace")
    except OSError:
        return "?"
    t = re.search(r"--type=(\S+)", line)
    if t:
        sub = re.search(r"--utility-sub-type=(\S+)", line)
        return t.group(1) + (" " + sub.group(1).split(".")[-1] if sub else "")
    try:
        name = os.path.basename(os.readlink("/proc/%d/exe" % pid))
    except OSError:
        name = os.path.basename(line.split(" ", 1)[0])
    return "browser" if "chrom" in name else name


def seconds_by_process(wanted):
    """{pid: (kind, CPU seconds)} of the processes wanted(pid, pgid) picks:
    user and system time, theirs and their reaped children's."""
    out = {}
    for name in os.listdir("/proc"):
        if not name.isdigit():
            continue
        pid = int(name)
        try:
            fields = _stat(pid)
        except OSError:
            continue
        if wanted(pid, int(fields[2])):
            out[pid] = (kind(pid), sum(int(v) for v in fields[11:15]) / TICK)
    return out


def group(pgid, *also):
    """A process group's processes (a browser started in a session of its
    own), and the pids also given."""
    return lambda pid, g: g == pgid or pid in also


def pids(*wanted):
    return lambda pid, g: pid in wanted


class Meter:
    """CPU the processes wanted(pid, pgid) pick take from now on: seconds
    in all, and by kind of process. A process that ends meanwhile loses what
    it took; the scripts measure processes that stay."""

    def __init__(self, wanted):
        self.wanted = wanted
        self.start = seconds_by_process(wanted)

    def read(self):
        now = seconds_by_process(self.wanted)
        by_kind = {}
        for pid, (k, s) in now.items():
            by_kind[k] = by_kind.get(k, 0.0) + s - self.start.get(pid, (k, 0.0))[1]
        return sum(by_kind.values()), by_kind


def seconds_by_thread(wanted):
    """{(pid, tid): (process kind, thread name, CPU seconds)} of every thread
    of the processes wanted(pid, pgid) picks."""
    out = {}
    for pid, (k, _) in seconds_by_process(wanted).items():
        try:
            tids = os.listdir("/proc/%d/task" % pid)
        except OSError:
            continue
        for tid in tids:
            try:
                with open("/proc/%d/task/%s/stat" % (pid, tid)) as f:
                    text = f.read()
            except OSError:
                continue
            fields = text.rsplit(")", 1)[1].split()
            name = text[text.index("(") + 1:text.rindex(")")]
            out[(pid, int(tid))] = (k, name, (int(fields[11]) + int(fields[12])) / TICK)
    return out


class ThreadMeter:
    """CPU each thread of the processes wanted(pid, pgid) picks takes from
    now on: {(pid, tid): (process kind, thread name, seconds)}."""

    def __init__(self, wanted):
        self.wanted = wanted
        self.start = seconds_by_thread(wanted)

    def read(self):
        return {key: (k, name, s - self.start.get(key, (k, name, 0.0))[2])
                for key, (k, name, s) in seconds_by_thread(self.wanted).items()}
