#!/usr/bin/env python3
"""Benchmark of chamfer on the largest exchange file it accepts.

Times the program against copying the same file three times with cp and
measures its peak resident memory on a large and a small input. This is a
measurement, not a test: it prints PASS or MISS for each goal and exits 0
unless a run of the program itself went wrong.
"""
import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

LINES = 50000   # most lines the program accepts
SMALL = 10      # lines of the small input
WIDTH = 253     # visible characters per line: 253 + LF is one 254-character piece
POINTS = {100: "hp1 0 0", 25000: "hp2 100 0", 49900: "hp3 100 100"}
HEAD = ["lg0", "ly0", "lt1", "lc2", "hs" + " 1" * 16]
# The chamfered outline through (0,0), (100,0), (100,100) with width 5.
SEGMENTS = [
    " 0.000000000000 0.000000000000 96.464466094067 0.000000000000 ",
    " 96.464466094067 0.000000000000 100.000000000000 3.535533905933 ",
    " 100.000000000000 3.535533905933 100.000000000000 100.000000000000 ",
]
TAIL = ["lg0", "ly0", "lt1", "lc2"]   # the first attributes, given back at the end
FILLER = "abcdefghijklmnopqrstuvwxyz0123456789" * 8


def exchange_file(n):
    """Returns (bytes of an n-line exchange file, the result the program should write)."""
    points = POINTS if n >= LINES else {n - 3 + k: p for k, p in enumerate(POINTS.values())}
    lines, copied = [], []
    for i in range(n):
        if i < len(HEAD):
            text = HEAD[i].ljust(WIDTH)
        elif i in points:
            text = points[i].ljust(WIDTH)
        elif i % 4 == 0:
            text = ("# comment %d " % i + FILLER)[:WIDTH]
            copied.append(text)
        elif i % 4 == 1:
            text = ("bz%d " % i + FILLER)[:WIDTH]
            copied.append(text)
        else:
            x, y = (i * 7919) % 100000 / 97.0, (i * 104729) % 100000 / 89.0
            text = (" %.6f %.6f %.6f %.6f" % (x, y, y, x)).ljust(WIDTH)
        lines.append(text)
    assert all(len(t) == WIDTH for t in lines)
    crlf = lambda ts: "".join(t + "\r\n" for t in ts).encode("ascii")
    return crlf(lines), crlf(copied + SEGMENTS + TAIL)


def run(argv, cwd):
    """Runs argv in cwd; returns (exit status, wall seconds)."""
    start = time.perf_counter()
    rc = subprocess.run(argv, cwd=cwd, stdout=subprocess.DEVNULL).returncode
    return rc, time.perf_counter() - start


def peak_kib(argv, cwd):
    """Runs argv in cwd under /usr/bin/time; returns (exit status, peak RSS in KiB).

    The peak is taken by a small launcher rather than from this process's
    wait4: a child forked from a large parent inherits the parent's peak.
    """
    report = os.path.join(cwd, "..", os.path.basename(cwd) + ".rss")
    rc = subprocess.run(["/usr/bin/time", "-f", "%M", "-o", report] + argv, cwd=cwd,
                        stdout=subprocess.DEVNULL).returncode
    with open(report) as f:
        kib = int(f.read().split()[-1])
    os.remove(report)
    return rc, kib


def run_program(program, scratch, name, data, expected, measure=run):
    """One run in a fresh directory holding a fresh jwc_temp.txt; checks the result.

    Returns the wall seconds, or the peak RSS in KiB when measure is peak_kib.
    """
    work = tempfile.mkdtemp(prefix=name + ".", dir=scratch)
    with open(os.path.join(work, "jwc_temp.txt"), "wb") as f:
        f.write(data)
    rc, value = measure([program], work)
    result = os.path.join(work, "JWC_TEMP.TXT")
    problem = None
    if rc != 0:
        problem = "exit status %d" % rc
    elif not os.path.exists(result):
        problem = "no JWC_TEMP.TXT"
    elif os.path.exists(os.path.join(work, "JWC_TEMP.$$$")):
        problem = "work file JWC_TEMP.$$$ left behind"
    else:
        with open(result, "rb") as f:
            if f.read() != expected:
                problem = "JWC_TEMP.TXT is not the expected result"
    if problem:
        sys.stdout.flush()
        sys.exit("chamfer run failed (%s); files kept in %s" % (problem, work))
    shutil.rmtree(work)
    return value


def run_baseline(scratch, data):
    """cp a b; cp b c; cp c d in a fresh directory; returns wall seconds."""
    work = tempfile.mkdtemp(prefix="cp.", dir=scratch)
    with open(os.path.join(work, "a"), "wb") as f:
        f.write(data)
    total = 0.0
    for src, dst in ("ab", "bc", "cd"):
        rc, seconds = run(["cp", src, dst], work)
        if rc != 0:
            sys.exit("cp failed with status %d" % rc)
        total += seconds
    shutil.rmtree(work)
    return total


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--program", default=os.path.join(here, "..", "build", "default", "chamfer"),
                    help="program to measure (default: build/default/chamfer)")
    ap.add_argument("--reps", type=int, default=10, help="repetitions of each timing (default 10)")
    args = ap.parse_args()
    program = os.path.abspath(args.program)
    if not os.access(program, os.X_OK):
        sys.exit("no program at %s (build with: cmake --workflow --preset default)" % program)

    scratch = tempfile.mkdtemp(prefix="chamfer-bench.")   # left behind only by a failed run
    big, big_result = exchange_file(LINES)
    small, small_result = exchange_file(SMALL)
    print("program : %s" % program)
    print("input   : %d lines of %d characters + CR LF, %d bytes" % (LINES, WIDTH, len(big)))

    run_program(program, scratch, "warm", big, big_result)   # warm the caches
    run_baseline(scratch, big)
    prog_t, base_t = [], []
    for _ in range(args.reps):   # interleaved, so both see the same machine load
        prog_t.append(run_program(program, scratch, "big", big, big_result))
        base_t.append(run_baseline(scratch, big))
    big_rss = [run_program(program, scratch, "big", big, big_result, peak_kib)
               for _ in range(args.reps)]
    small_rss = [run_program(program, scratch, "small", small, small_result, peak_kib)
                 for _ in range(args.reps)]
    shutil.rmtree(scratch)

    ms = lambda seconds: "%.1f ms" % (seconds * 1000)
    prog, base = statistics.median(prog_t), statistics.median(base_t)
    ratio = prog / base
    print("\n%d repetitions, median (minimum)" % args.reps)
    print("  program        : %s (%s)" % (ms(prog), ms(min(prog_t))))
    print("  3 x cp         : %s (%s)" % (ms(base), ms(min(base_t))))
    print("  ratio          : %.2f (%.2f)" % (ratio, min(prog_t) / min(base_t)))
    big_kib, small_kib = max(big_rss), max(small_rss)
    print("peak resident memory, largest of %d runs" % args.reps)
    print("  %5d lines    : %d KiB (%.2f MiB)" % (LINES, big_kib, big_kib / 1024))
    print("  %5d lines    : %d KiB (%.2f MiB)" % (SMALL, small_kib, small_kib / 1024))

    # Page-level noise between runs is a few KiB; anything that grows with the
    # file would add far more than 64 KiB for 50000 lines.
    goals = [
        ("peak memory independent of file size (difference %d KiB, allowed 64)" %
         (big_kib - small_kib), big_kib - small_kib <= 64),
        ("peak memory under 4 MiB (%.2f MiB)" % (big_kib / 1024), big_kib < 4096),
        ("wall time within 2x of 3 x cp (%.2fx)" % ratio, ratio <= 2.0),
    ]
    print()
    for text, ok in goals:
        print("%s  %s" % ("PASS" if ok else "MISS", text))
    return 0


if __name__ == "__main__":
    sys.exit(main())
