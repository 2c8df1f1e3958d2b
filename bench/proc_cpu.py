"""CPU time from /proc, for the timing scripts and the idle page's test:
each process's own user and system time (every thread of it), in seconds.

What a window counts: the time each process alive at its end took since
its start (all of it for one born inside the window). A process is known by
its pid and its start time, so a pid reused inside the window is a new
process. The time of children the processes reaped (cutime and cstime in
/proc) is never added: it holds a child's whole life, most of it maybe
before the window, and a child still alive is counted by itself already. A
process that ends inside the window is not counted at all (its time since
the start is lost with it): Meter.read() names those, so that a script can
say so, and its figure is a floor then."""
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


def own_seconds(fields):
    """A process's (or thread's) own user and system time from its stat
    fields after the name: utime and stime, never its reaped children's."""
    return (int(fields[11]) + int(fields[12])) / TICK


def seconds_by_process(wanted):
    """{(pid, start time): (kind, CPU seconds)} of the live processes
    wanted(pid, pgid) picks: their own user and system time."""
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
            out[(pid, int(fields[19]))] = (kind(pid), own_seconds(fields))
    return out


def group(pgid, *also):
    """A process group's processes (a browser started in a session of its
    own), and the pids also given."""
    return lambda pid, g: g == pgid or pid in also


def pids(*wanted):
    return lambda pid, g: pid in wanted


class Meter:
    """CPU the processes wanted(pid, pgid) pick take from now on: seconds
    in all, and by kind of process (see the module's note for what counts)."""

    def __init__(self, wanted):
        self.wanted = wanted
        self.start = seconds_by_process(wanted)
        self.ended = []

    def read(self):
        """(seconds, {kind: seconds}); self.ended then lists the kinds of
        the processes alive at the start and gone now, not counted."""
        now = seconds_by_process(self.wanted)
        by_kind = {}
        for key, (k, s) in now.items():
            by_kind[k] = by_kind.get(k, 0.0) + s - self.start.get(key, (k, 0.0))[1]
        self.ended = sorted(k for key, (k, _) in self.start.items() if key not in now)
        return sum(by_kind.values()), by_kind


def seconds_by_thread(wanted):
    """{(pid, tid, start time): (process kind, thread name, CPU seconds)} of
    every thread of the live processes wanted(pid, pgid) picks."""
    out = {}
    for (pid, _), (k, _) in seconds_by_process(wanted).items():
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
            out[(pid, int(tid), int(fields[19]))] = (k, name, own_seconds(fields))
    return out


class ThreadMeter:
    """CPU each thread of the processes wanted(pid, pgid) picks takes from
    now on: {(pid, tid, start time): (process kind, thread name, seconds)},
    the threads alive at the end (as Meter counts processes)."""

    def __init__(self, wanted):
        self.wanted = wanted
        self.start = seconds_by_thread(wanted)

    def read(self):
        return {key: (k, name, s - self.start.get(key, (k, name, 0.0))[2])
                for key, (k, name, s) in seconds_by_thread(self.wanted).items()}
