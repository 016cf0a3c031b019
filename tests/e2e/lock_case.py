#!/usr/bin/env python3
"""Runs one end-to-end case of chamfer.exe under Wine while another program
holds a file of the case directory open, as a virus scanner or an indexer does
for a moment with a file just written.

    lock_case.py --program chamfer.exe --holder hold.exe --launcher CMD CASE_DIR

The case is a folder as for run_case.py (args, in/, expect/, stdout, stderr,
status), whose `case` file holds:

    note TEXT            why the case exists: the rule it pins or the fault it
                         guards, in one line; the first line of every case file
                         (a case without one fails), ignored by the run
    hold NAME MS         hold.exe opens NAME, sharing it for reading only; once
                         it says it holds it the run starts, and MS ms after
                         that hold.exe lets go

    A case fails, before anything runs, on an unknown directive and on one
    given twice where only one can apply: note and hold once.

The program and hold.exe must lie in the same directory, so that the launcher
runs both in one Wine prefix, where they see each other's handles. The times
of the run are printed (ctest -V shows them).
"""
import argparse
import os
import subprocess
import sys
import tempfile
import threading
import time

from harness import LOCK, CaseError, check_run, check_tree, command, directives, lay_out, read, verdict


def hold_and_run(opts, work, name, ms, args):
    """Runs the program while hold.exe holds NAME for MS ms: (hold.exe's
    failure or None, the finished run)."""
    holder = subprocess.Popen(command(opts.launcher, opts.holder, [name, ms]), cwd=work,
                              stdin=subprocess.DEVNULL, stdout=subprocess.PIPE)
    try:
        said = holder.stdout.readline().strip()
        if said != b"held":
            return "hold.exe said %r, not that it holds %s" % (said, name), None
        held = time.monotonic()
        released = []
        waiter = threading.Thread(target=lambda: released.append((holder.stdout.readline(), time.monotonic())))
        waiter.start()
        proc = subprocess.run(command(opts.launcher, opts.program, args), cwd=work, stdin=subprocess.DEVNULL,
                              capture_output=True, timeout=100)
        ended = time.monotonic()
        holder.wait(timeout=100)
        waiter.join()
    finally:
        if holder.poll() is None:
            holder.kill()
    print("%s held for %s ms; chamfer.exe ended %d ms after the hold began, hold.exe let go after %d ms"
          % (name, ms, (ended - held) * 1000, (released[0][1] - held) * 1000))
    return (None if released[0][0].strip() == b"released" else "hold.exe did not let go"), proc


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    parser.add_argument("--holder", required=True)
    parser.add_argument("--launcher", default="")
    parser.add_argument("case")
    opts = parser.parse_args()
    case = opts.case
    try:
        given = directives(case, LOCK)
        (name, ms), = [d[1:] for d in given if d[0] == "hold"]
    except (CaseError, ValueError) as e:
        return verdict(os.path.basename(case), [str(e) if isinstance(e, CaseError) else
                                                "its case file holds no hold NAME MS line"])
    args = read(os.path.join(case, "args")).decode("utf-8").splitlines()
    work = tempfile.mkdtemp(prefix="chamfer-lock-")
    lay_out(case, given, work)
    failure, proc = hold_and_run(opts, work, name, ms, args)
    if proc is None:
        return verdict(os.path.basename(case), [failure])
    failures = [failure] if failure else []
    failures += check_run(proc, case, "windows")
    failures += check_tree(case, given, "windows", work)[0]
    return verdict(os.path.basename(case), failures, work)


if __name__ == "__main__":
    sys.exit(main())
