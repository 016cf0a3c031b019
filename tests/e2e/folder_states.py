#!/usr/bin/env python3
"""Runs of chamfer in folders where more than one file of the host's is there:
beside files that killed runs left, beside JWC_TEMP.TXT, with times that a
copy kept, with two names of one file. One table of folder states, each
brought about step by step as it comes about for a user, then run once.

    folder_states.py --program PATH [--launcher CMD] [--platform linux|windows]
                     [--wrong-result]

Each state is a list of steps, a clock's tick apart (so that the system's own
change times, which no program can set back, come in their order), and what
must hold after the last run: its status and standard error, and every file
the folder holds (the lock file by its presence alone). The steps:

    write NAME D          drawing D written into NAME, a new file where there
                          is none (a left-over is written so, as a kill leaves
                          it: what a run renamed last)
    run                   a run to its end, which must end with status 0 (its
                          result is then the last result)
    copy NAME D SECONDS   drawing D, made elsewhere with a last-write time
                          SECONDS back, copied into NAME keeping that time
                          (into the file there, as Windows copy and Explorer
                          do, or cp -p)
    link NAME TO          a second name NAME of file TO (a hard link, as a
                          backup or sync tool restores them)
    mkdir NAME            a directory
    touch NAME            the file's change time now, the rest as it was (its
                          attributes set again, as a backup clears the archive
                          attribute): the same file, the same identity
    second                waits for the start of a second, so that the steps
                          after it fall within it (where they did not, the
                          state is laid out again)

The result of a drawing is derived by hand: three points (0,0), (100,0),
(100,100), width 5, the one corner cut (2.5 / cos 45 degrees from it), the
comment line first, no attribute read (each written back as its mark).
Where a state differs by platform (the two names jwc_temp.txt and
JWC_TEMP.TXT are two files only where names tell case apart; under Wine a
Linux folder does, as a Windows folder that tells case apart), it says so.
--wrong-result expects a result that differs in a byte, so that every state
that ends with a result must fail: the runner's own check that it can fail.
"""
import argparse
import math
import os
import shutil
import subprocess
import sys
import tempfile
import time

from harness import CHANGE_TICK, command, listing, run_started

LOCK = "chamfer.lock"
HOST, EXCHANGE, FIRST, SECOND = "jwc_temp.txt", "JWC_TEMP.TXT", "JWC_x2x2.$$", "JWC_x2x2.$$$"
KEPT1, KEPT2 = "chamfer_kept1.txt", "chamfer_kept2.txt"
LAST = b"JWC_TEMP.TXT holds the result of the last run: the CAD program has written no new exchange file \n"
CANNOT = b"Cannot open file: JWC_TEMP.TXT \n"

# The drawings, each with a comment of its own length, so that no two files
# have one size.
COMMENTS = {"A": b"# drawing A", "B": b"# the drawing B", "C": b"# a copy C of a drawing"}
POINTS = b"hp1 0 0\r\nhp2 100 0\r\nhp3 100 100\r\n"


def drawing(key):
    return COMMENTS[key] + b"\r\n" + POINTS


def result(key, wrong=False):
    t = 2.5 / math.cos(math.pi / 4)
    seg = lambda x1, y1, x2, y2: b" %.12f %.12f %.12f %.12f \r\n" % (x1, y1, x2, y2)
    marks = b"lg14\r\nly14\r\nlt20\r\nlc2%d\r\n" % (1 if wrong else 0)
    return COMMENTS[key] + b"\r\n" + seg(0, 0, 100 - t, 0) + seg(100 - t, 0, 100, t) + seg(100, t, 100, 100) + marks


# Expected files: ("D", key) the drawing, ("R", key) its result.
D = lambda key: ("D", key)
R = lambda key: ("R", key)

# Each state: why it is here, its steps, and what must hold, with the
# platform's own where it differs: status, stderr and files.
STATES = [
    ("a copy that keeps an old time, made over the last result beside a left-over, is the newer file: chamfered, "
     "the left-over kept",
     [("write", HOST, "A"), ("run",), ("write", FIRST, "B"), ("copy", EXCHANGE, "C", 3600)],
     {"status": 0, "files": {EXCHANGE: R("C"), KEPT1: D("B")}}),
    ("an input under JWC_TEMP.TXT beside a newer left-over is kept, never replaced unread; the left-over chamfered",
     [("write", EXCHANGE, "A"), ("write", FIRST, "B")],
     {"status": 0, "files": {EXCHANGE: R("B"), KEPT1: D("A")}}),
    ("an input under JWC_TEMP.TXT beside a newer jwc_temp.txt is kept; the host's file chamfered",
     [("write", EXCHANGE, "A"), ("write", HOST, "B")],
     {"status": 0, "files": {EXCHANGE: R("B"), KEPT1: D("A")}}),
    ("an input under JWC_TEMP.TXT newer than the jwc_temp.txt beside it is chamfered; the older one kept",
     [("write", HOST, "A"), ("write", EXCHANGE, "B")],
     {"status": 0, "files": {EXCHANGE: R("B"), KEPT1: D("A")}}),
    ("all three: the host's newest file chamfered, the left-over and the input under JWC_TEMP.TXT kept, the "
     "left-over first",
     [("write", FIRST, "A"), ("write", EXCHANGE, "B"), ("write", HOST, "C")],
     {"status": 0, "files": {EXCHANGE: R("C"), KEPT1: D("A"), KEPT2: D("B")}}),
    ("the last result under a second name jwc_temp.txt is the last result: refused, touching nothing",
     [("write", HOST, "A"), ("run",), ("link", HOST, EXCHANGE)],
     {"status": 255, "stderr": LAST, "files": {EXCHANGE: R("A"), HOST: R("A")}}),
    ("the last result under two names beside a left-over: the left-over chamfered, the host's name on the old "
     "result gone, so that no later run chamfers it",
     [("write", HOST, "A"), ("run",), ("link", HOST, EXCHANGE), ("write", FIRST, "B")],
     {"status": 0, "files": {EXCHANGE: R("B")}}),
    ("a new input under two names is chamfered once, no intermediate name left, and a double start then refused",
     [("write", EXCHANGE, "A"), ("link", HOST, EXCHANGE), ("run",)],
     {"status": 255, "stderr": LAST, "files": {EXCHANGE: R("A")}}),
    ("a left-over that is a second name of the input under JWC_TEMP.TXT is that input: chamfered once, the "
     "second name gone",
     [("write", EXCHANGE, "A"), ("link", SECOND, EXCHANGE)],
     {"status": 0, "files": {EXCHANGE: R("A")}}),
    ("a directory named jwc_temp.txt beside the newest left-over does not send it aside: natively it is taken "
     "up and chamfered; on Windows the directory is JWC_TEMP.TXT too, its last rename fails and it stays",
     [("mkdir", HOST), ("write", FIRST, "A")],
     {"status": 0, "files": {EXCHANGE: R("A")},
      "windows": {"status": 255, "stderr": CANNOT, "files": {SECOND: D("A")}, "lock": False}}),
    ("a left-over older than the last result (whose attributes a backup set again since) is taken up: the last "
     "result is no file of the host's",
     [("write", HOST, "A"), ("run",), ("write", FIRST, "B"), ("touch", EXCHANGE)],
     {"status": 0, "files": {EXCHANGE: R("B")}}),
    ("of two files within one second the later wins: a left-over 0.1 s after the input under JWC_TEMP.TXT is "
     "chamfered, the input kept",
     [("second",), ("write", EXCHANGE, "A"), ("pause",), ("write", FIRST, "B")],
     {"status": 0, "files": {EXCHANGE: R("B"), KEPT1: D("A")}}),
]


def bytes_of(expected, wrong):
    kind, key = expected
    return drawing(key) if kind == "D" else result(key, wrong)


class Runner:
    def __init__(self, opts):
        self.command = command(opts.launcher, opts.program, [])
        self.platform = opts.platform
        self.wrong = opts.wrong_result

    def run(self, work):
        return run_started(lambda: subprocess.run(self.command, cwd=work, stdin=subprocess.DEVNULL,
                                                  capture_output=True, timeout=100))

    def lay_out(self, steps, work, base):
        """Brings the steps about in WORK; returns why it could not, or None.
        A state whose steps after "second" did not fall within it is laid out
        again, up to three times."""
        within = None
        for step in steps:
            what = step[0]
            path = os.path.join(work, step[1]) if len(step) > 1 else None
            if what == "write":
                with open(path, "wb") as f:
                    f.write(drawing(step[2]))
            elif what == "run":
                proc = self.run(work)
                if proc.returncode != 0:
                    return "a run before the last ended with status %d: %r" % (proc.returncode, proc.stderr[:160])
            elif what == "copy":
                made = os.path.join(base, "copied-" + step[2])
                with open(made, "wb") as f:
                    f.write(drawing(step[2]))
                back = time.time() - step[3]
                os.utime(made, (back, back))
                shutil.copy2(made, path)
            elif what == "link":
                os.link(os.path.join(work, step[2]), path)
            elif what == "mkdir":
                os.mkdir(path)
            elif what == "touch":
                st = os.stat(path)
                os.utime(path, ns=(st.st_atime_ns, st.st_mtime_ns))
            elif what == "second":
                while time.time() % 1 > 0.05:
                    time.sleep(0.01)
                within = int(time.time())
            elif what == "pause":
                time.sleep(0.1)
            time.sleep(CHANGE_TICK)
        if within is not None:
            changed = [os.stat(os.path.join(work, s[1])).st_ctime_ns for s in steps if s[0] == "write"]
            if any(c // 10 ** 9 != within for c in changed) or len(set(changed)) != len(changed):
                return "again"
        return None

    def state(self, steps, want):
        want = dict(want, **want.get(self.platform, {}))
        for attempt in range(3):
            base = tempfile.mkdtemp(prefix="chamfer-states-")
            work = os.path.join(base, "dir")
            os.mkdir(work)
            why = self.lay_out(steps, work, base)
            if why != "again":
                break
            shutil.rmtree(base)
        if why is not None:
            shutil.rmtree(base)
            return [why if why != "again" else "the steps never fell within one second"]
        proc = self.run(work)
        faults = []
        if proc.returncode != want["status"]:
            faults.append("status %d, expected %d" % (proc.returncode, want["status"]))
        stderr = proc.stderr.replace(b"\r\n", b"\n")
        if stderr != want.get("stderr", b""):
            faults.append("standard error %r" % stderr[:200])
        files = listing(work)
        for name in [s[1] for s in steps if s[0] == "mkdir"]:
            if not os.path.isdir(os.path.join(work, name)):
                faults.append("the directory %s is gone" % name)
            files.pop(name, None)
        expected = {name: bytes_of(e, self.wrong) for name, e in want["files"].items()}
        if want.get("lock", True):
            expected[LOCK] = None
        for name in sorted(set(files) | set(expected)):
            if name not in expected:
                faults.append("unexpected %s (%d bytes)" % (name, len(files[name] or b"")))
            elif name not in files:
                faults.append("missing %s" % name)
            elif name != LOCK and files[name] != expected[name]:
                faults.append("%s holds %r" % (name, (files[name] or b"")[:60]))
        shutil.rmtree(base)
        return faults


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    parser.add_argument("--launcher", default="")
    parser.add_argument("--platform", default="linux", choices=["linux", "windows"])
    parser.add_argument("--wrong-result", action="store_true")
    opts = parser.parse_args()
    runner = Runner(opts)
    failed = 0
    for k, (why, steps, want) in enumerate(STATES, 1):
        faults = runner.state(steps, want)
        failed += bool(faults)
        print("state %d (%s): %s" % (k, why, "; ".join(faults) or "ok"))
    summary = "%d states, %d failed" % (len(STATES), failed)
    print(summary)
    if failed:
        print("FAILED folder states: " + summary)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
