#!/usr/bin/env python3
"""Runs one end-to-end case of chamfer.exe under Wine while another program
holds a file of the case directory open, as a virus scanner or an indexer does
for a moment with a file just written.

    lock_case.py --program chamfer.exe --holder hold.exe --launcher CMD CASE_DIR

The case is a folder as for run_case.py (args, in/, expect/, stdout, stderr,
status), whose `case` file holds:

    note TEXT        why the case exists
    hold NAME MS     hold.exe opens NAME, sharing it for reading only; once it
                     says it holds it the run starts, and MS ms after that
                     hold.exe lets go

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

from harness import CaseError, command, directives as read_directives
from run_case import check_files, check_run, load_tree, read, verdict


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    parser.add_argument("--holder", required=True)
    parser.add_argument("--launcher", default="")
    parser.add_argument("case")
    opts = parser.parse_args()
    case = opts.case

    try:
        directives = read_directives(case, single={"hold"}, repeated=set())
        (name, ms), = [d[1:] for d in directives if d[0] == "hold"]
    except (CaseError, ValueError) as e:
        print("FAILED %s\n  %s" % (os.path.basename(case), e if isinstance(e, CaseError) else
                                    "its case file holds no hold NAME MS line"))
        return 1
    args = read(os.path.join(case, "args")).decode("utf-8").splitlines()
    work = tempfile.mkdtemp(prefix="chamfer-lock-")
    for file, data in load_tree(os.path.join(case, "in")).items():
        with open(os.path.join(work, file), "wb") as f:
            f.write(data)

    holder = subprocess.Popen(command(opts.launcher, opts.holder, [name, ms]), cwd=work,
                              stdin=subprocess.DEVNULL, stdout=subprocess.PIPE)
    try:
        said = holder.stdout.readline().strip()
        if said != b"held":
            print("FAILED %s\n  hold.exe said %r, not that it holds %s" % (os.path.basename(case), said, name))
            return 1
        held = time.monotonic()
        released = []
        waiter = threading.Thread(target=lambda: released.append((holder.stdout.readline(), time.monotonic())))
        waiter.start()
        proc = subprocess.run(command(opts.launcher, opts.program, args), cwd=work, stdin=subprocess.DEVNULL, capture_output=True, timeout=100)
        ended = time.monotonic()
        holder.wait(timeout=100)
        waiter.join()
    finally:
        if holder.poll() is None:
            holder.kill()
    print("%s held for %s ms; chamfer.exe ended %d ms after the hold began, hold.exe let go after %d ms"
          % (name, ms, (ended - held) * 1000, (released[0][1] - held) * 1000))

    failures = [] if released[0][0].strip() == b"released" else ["hold.exe did not let go"]
    failures += check_run(proc, case, "windows")
    actual = {file: read(os.path.join(work, file)) for file in sorted(os.listdir(work))}
    failures += check_files(actual, load_tree(os.path.join(case, "expect")))
    return verdict(case, failures, work)


if __name__ == "__main__":
    sys.exit(main())
