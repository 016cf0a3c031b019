#!/usr/bin/env python3
"""A read of the exchange file that fails, wherever it fails, fails the run.

    read_fault_sweep.py --program PATH --fault-library PATH

The exchange file is read twice: by the staging copy (its first opening) and
by the record reader (its second). For each, the fault library makes the
reads fail after N bytes, for N swept over the file: at its start, across the
program's read buffer, between a CR and its LF, and at its very end, where
the failing read is the one that would have found the end of the file. Every
such run must end with "Cannot read file: JWC_TEMP.TXT \\n" on standard error
and the step's status (-1 for the copy, 1 for the reader), the complete input
in "JWC_TEMP.TXT" and the work file left beside it (with the lock file,
which stays). One byte more than the
file holds lets the run finish normally.
"""
import argparse
import os
import shutil
import subprocess
import sys
import tempfile

from harness import command, fault_env, listing

BUFFER = 32 * 1024  # the program's read buffer
MESSAGE = b"Cannot read file: JWC_TEMP.TXT \n"


def exchange_file():
    lines = [b"lg0", b"ly0", b"lt1", b"lc2", b"hs" + b" 1" * 16, b"hp1 0 0", b"hp2 100 0"]
    lines += [b"# comment line %04d, long enough to take a few buffers" % k for k in range(1500)]
    lines += [b"hp3 100 100", b"# end"]
    return b"".join(line + b"\r\n" for line in lines)


def run(program, library, faulted, data, opening, passed):
    work = tempfile.mkdtemp(prefix="chamfer-sweep-")
    with open(os.path.join(work, "jwc_temp.txt"), "wb") as f:
        f.write(data)
    env = fault_env(library, "fread:%s:%d:%d" % (faulted, opening, passed))
    proc = subprocess.run(command("", program, ["/c5"]), cwd=work, env=env,
                          stdin=subprocess.DEVNULL, capture_output=True, timeout=60)
    files = listing(work)
    shutil.rmtree(work)
    return proc, files


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    parser.add_argument("--fault-library", required=True)
    # The guard of this sweep makes the reads of a file fail that the program
    # never reads: then every run that must fail goes through, and each is a failure.
    parser.add_argument("--faulted", default="JWC_TEMP.TXT", help=argparse.SUPPRESS)
    opts = parser.parse_args()

    data = exchange_file()
    size = len(data)
    cr = data.index(b"\r")
    points = {0, 1, cr, cr + 1, BUFFER - 1, BUFFER, BUFFER + 1, 2 * BUFFER, size - 1, size}
    points |= set(range(0, size, size // 17))
    failures = []
    for opening, status, step in ((1, 255, "staging copy"), (2, 1, "reader")):
        for passed in sorted(points):
            proc, files = run(opts.program, opts.fault_library, opts.faulted, data, opening, passed)
            problems = []
            if proc.returncode != status:
                problems.append("exit status %d, expected %d" % (proc.returncode, status))
            if proc.stderr != MESSAGE or proc.stdout:
                problems.append("output %r %r" % (proc.stdout, proc.stderr))
            if sorted(files) != ["JWC_TEMP.$$$", "JWC_TEMP.TXT", "chamfer.lock"]:
                problems.append("files %s" % sorted(files))
            elif files["JWC_TEMP.TXT"] != data:
                problems.append("JWC_TEMP.TXT does not hold the input")
            if problems:
                failures.append("%s, read fails after %d bytes: %s" % (step, passed, "; ".join(problems)))

        proc, files = run(opts.program, opts.fault_library, opts.faulted, data, opening, size + 1)
        if proc.returncode != 0 or proc.stderr or sorted(files) != ["JWC_TEMP.TXT", "chamfer.lock"] or \
                files["JWC_TEMP.TXT"] == data:
            failures.append("%s, reads of the whole file go through: the run did not finish (status %d)"
                            % (step, proc.returncode))

    print("\n".join(failures) if failures else
          "%d read faults over %d bytes, in both reads: every run failed as it must" % (2 * len(points), size))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
