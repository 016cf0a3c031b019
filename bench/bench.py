#!/usr/bin/env python3
"""Benchmark of chamfer on the largest exchange file it accepts.

Times the program against the file operations of its own flow with nothing
done to the bytes (flow.c), natively and, for the Windows build, both as .exe
files started by wine64 directly against a running Wine server, with a floor
program that copies the same file three times (floor.c) beside them; times the
program on a typical small file against a hello-world .exe under Wine; and
measures its peak resident memory on files of several sizes. This is a measurement, not a
test: it prints PASS or MISS for each goal and exits 0 unless a run of the
program itself went wrong.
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
TYPICAL = 40    # lines of a typical exchange file
WIDTH = 253     # visible characters per line: 253 + LF is one 254-character piece
MEMORY_SIZES = (2000, 25000, LINES)   # each far beyond the 32 KiB buffers
POINTS = ["hp1 0 0", "hp2 100 0", "hp3 100 100"]
HEAD = ["lg0", "ly0", "lt1", "lc2", "hs" + " 1" * 16]
# The chamfered outline through (0,0), (100,0), (100,100) with width 5.
SEGMENTS = [
    " 0.000000000000 0.000000000000 96.464466094067 0.000000000000 ",
    " 96.464466094067 0.000000000000 100.000000000000 3.535533905933 ",
    " 100.000000000000 3.535533905933 100.000000000000 100.000000000000 ",
]
TAIL = ["lg0", "ly0", "lt1", "lc2"]   # the first attributes, given back at the end
FILLER = "abcdefghijklmnopqrstuvwxyz0123456789" * 8

# Goals: the program against its flow's own file operations on the maximal file
# (what any program that keeps the flow pays: the file read twice and written
# once, half its lines again into the result), and the typical file against a
# program that does nothing.
NATIVE_GOAL, WINE_GOAL, TYPICAL_GOAL = 1.15, 1.05, 1.10
MEMORY_LIMIT_KIB = 4096
# Resident pages differ between runs of the same file by up to about 150 KiB
# (measured: 3336 to 3480 KiB over ten runs), and the largest of 20 runs by up
# to 64 KiB; a buffer that grew with the file would add far more between 2000
# and 50000 lines (500 KiB to 12 MiB of text).
MEMORY_SPREAD_KIB = 160


def exchange_file(n, padded=True):
    """Returns (bytes of an n-line exchange file, the result the program should write).

    Padded, every line is WIDTH characters (the maximal file); otherwise each
    record has its natural length, as in a typical file.
    """
    at = {100: 0, 25000: 1, 49900: 2} if n >= LINES else {n - 3 + k: k for k in range(3)}
    lines, copied = [], []
    for i in range(n):
        if i < len(HEAD):
            text = HEAD[i]
        elif i in at:
            text = POINTS[at[i]]
        elif i % 4 == 0:
            text = ("# comment %d " % i + FILLER)[:WIDTH] if padded else "# comment %d" % i
            copied.append(text.ljust(WIDTH) if padded else text)
        elif i % 4 == 1:
            text = ("bz%d " % i + FILLER)[:WIDTH] if padded else "bz%d 1 1" % i
            copied.append(text.ljust(WIDTH) if padded else text)
        else:
            x, y = (i * 7919) % 100000 / 97.0, (i * 104729) % 100000 / 89.0
            text = " %.6f %.6f %.6f %.6f" % (x, y, y, x)
        lines.append(text.ljust(WIDTH) if padded else text)
    assert all(len(t) <= WIDTH for t in lines)
    crlf = lambda ts: "".join(t + "\r\n" for t in ts).encode("ascii")
    return crlf(lines), crlf(copied + SEGMENTS + TAIL)


class Runner:
    """Runs programs in fresh directories under scratch, each with the input hard-linked in."""

    def __init__(self, scratch, launcher=(), env=None):
        self.scratch = scratch
        self.launcher = list(launcher)
        self.env = env

    def run(self, program, source, expected=None, measure=False):
        """Runs program with no arguments in a fresh directory holding source as jwc_temp.txt.

        Checks the result when expected is given (the bytes JWC_TEMP.TXT must
        hold), else only the exit status. Returns wall seconds, or the peak
        RSS in KiB when measure is set.
        """
        work = tempfile.mkdtemp(prefix="run.", dir=self.scratch)
        os.link(source, os.path.join(work, "jwc_temp.txt"))
        argv = self.launcher + [program]
        if measure:
            # The peak is taken by a small launcher rather than from this
            # process's wait4: a child forked from a large parent inherits the
            # parent's peak.
            report = work + ".rss"
            argv = ["/usr/bin/time", "-f", "%M", "-o", report] + argv
        start = time.perf_counter()
        rc = subprocess.run(argv, cwd=work, stdout=subprocess.DEVNULL, env=self.env).returncode
        value = time.perf_counter() - start
        if measure:
            with open(report) as f:
                value = int(f.read().split()[-1])
            os.remove(report)
        problem = None
        result = os.path.join(work, "JWC_TEMP.TXT")
        if rc != 0:
            problem = "exit status %d" % rc
        elif expected is not None and not os.path.isfile(os.path.join(work, "chamfer.lock")):
            problem = "no lock file chamfer.lock, which keeps the record of the result put back"
        elif expected is not None:
            if not os.path.exists(result):
                problem = "no JWC_TEMP.TXT"
            elif os.path.exists(os.path.join(work, "JWC_TEMP.$$$")):
                problem = "work file JWC_TEMP.$$$ left behind"
            else:
                with open(result, "rb") as f:
                    if f.read() != expected:
                        problem = "JWC_TEMP.TXT is not the expected result"
        if problem:
            sys.stdout.flush()
            sys.exit("%s failed (%s); files kept in %s" % (os.path.basename(program), problem, work))
        shutil.rmtree(work)
        return value

    def rounds(self, reps, source, runs):
        """Times each (program, expected) of runs once a round, the order turned each round.

        Returns one list of wall seconds per program, the k-th entries of all
        lists from the same round.
        """
        for program, expected in runs:   # warm the caches
            self.run(program, source, expected)
        times = [[] for _ in runs]
        for k in range(reps):
            order = list(range(len(runs)))
            order = order[k % len(order):] + order[:k % len(order)]
            for i in order if k % 2 == 0 else order[::-1]:
                times[i].append(self.run(runs[i][0], source, runs[i][1]))
        return times


def wine_direct(root, prefix, program):
    """Returns (launcher, environment) that start a Windows program by wine64 itself.

    cmake/wine-run sets the prefix and its server up before each program (a
    lock, a check that the server runs, the prefix made when missing), which
    is most of the time of a short run. It runs once here, with `program`:
    its server stays up while programs keep coming (30 s after the last), so
    that each timed run is wine64 and the program alone.
    """
    env = dict(os.environ, WINEPREFIX=prefix, WINEDEBUG="-all",
               WINEDLLOVERRIDES="winedbg.exe=d;mscoree=d;mshtml=d")
    subprocess.run([os.path.join(root, "cmake", "wine-run"), program], env=env,
                   stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
    return [os.environ.get("WINE", "/usr/lib/wine/wine64")], env


def build(compiler, flags, source, output):
    """Compiles one of the bench's C files; returns output, or None with the reason printed."""
    if shutil.which(compiler) is None:
        print("  (no %s)" % compiler)
        return None
    done = subprocess.run([compiler] + flags + ["-o", output, source])
    return output if done.returncode == 0 else None


def report(labels, times):
    """Prints the median and minimum of each timing and the ratio of each to the last.

    Returns the median ratios, each over the rounds: program / last of the round.
    """
    ms = lambda seconds: "%.1f ms" % (seconds * 1000)
    ratios = []
    for label, mine in zip(labels, times):
        line = "  %-24s: %9s (min %s)" % (label, ms(statistics.median(mine)), ms(min(mine)))
        if mine is not times[-1]:
            each = [a / b for a, b in zip(mine, times[-1])]
            ratios.append(statistics.median(each))
            line += "   ratio %.3f (rounds %.3f to %.3f)" % (ratios[-1], min(each), max(each))
        print(line)
    return ratios


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    root = os.path.join(here, "..")
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--program", default=os.path.join(root, "build", "default", "chamfer"),
                    help="native program to measure (default: build/default/chamfer)")
    ap.add_argument("--windows-program", default=os.path.join(root, "build", "windows", "chamfer.exe"),
                    help="Windows program to measure under Wine (default: build/windows/chamfer.exe)")
    ap.add_argument("--reps", type=int, default=20, help="rounds of runs for each timing (default 20)")
    args = ap.parse_args()
    program = os.path.abspath(args.program)
    if not os.access(program, os.X_OK):
        sys.exit("no program at %s (build with: cmake --workflow --preset default)" % program)
    windows_program = os.path.abspath(args.windows_program)

    scratch = tempfile.mkdtemp(prefix="chamfer-bench.")   # left behind only by a failed run
    bin_dir = os.path.join(scratch, "bin")
    os.mkdir(bin_dir)
    inputs = {}
    for name, n, padded in [("maximal", LINES, True), ("typical", TYPICAL, False)] + \
                           [("lines%d" % n, n, True) for n in MEMORY_SIZES if n != LINES]:
        data, result = exchange_file(n, padded)
        path = os.path.join(scratch, name + ".txt")
        with open(path, "wb") as f:
            f.write(data)
        inputs[name] = (path, result, data, n)
    big, big_result, big_data, _ = inputs["maximal"]
    print("program : %s" % program)
    print("input   : %d lines of %d characters + CR LF, %d bytes" % (LINES, WIDTH, len(big_data)))
    print("each run in a fresh directory with the input hard-linked in; in each round every")
    print("program runs once, in turn; ratios are to the last program of the same round")
    goals = []

    def compiled(compiler, flags, suffix):
        built = [build(compiler, flags, os.path.join(here, name + ".c"), os.path.join(bin_dir, name + suffix))
                 for name in ("floor", "flow", "hello")]
        return built if None not in built else None

    print("\nnatively, %d rounds, median (minimum)" % args.reps)
    native_bin = compiled(os.environ.get("CC", "cc"), ["-O2"], "")
    if native_bin is None:
        sys.exit("could not build the bench's own programs")
    floor, flow, _ = native_bin
    native = Runner(scratch)
    ratio, floor_ratio = report(["chamfer", "floor (3 copies)", "flow's file operations"],
                                native.rounds(args.reps, big, [(program, big_result), (floor, None), (flow, None)]))
    goals.append(("natively, maximal file at most %.2fx the flow's file operations (%.3fx; the floor %.3fx)" %
                  (NATIVE_GOAL, ratio, floor_ratio), ratio <= NATIVE_GOAL))
    path, result, data, n = inputs["typical"]
    print("  typical file, %d lines (%d bytes), against the flow (no goal)" % (n, len(data)))
    report(["chamfer", "flow's file operations"], native.rounds(args.reps, path, [(program, result), (flow, None)]))

    print("\nunder Wine: %s" % windows_program)
    windows_bin = None
    if not os.path.exists(windows_program):
        print("  (no Windows program; build with: cmake --workflow --preset windows)")
    else:
        windows_bin = compiled("x86_64-w64-mingw32-gcc-posix", ["-O2", "-static"], ".exe")
    if windows_bin is not None:
        floor_exe, flow_exe, hello_exe = windows_bin
        # One Wine prefix and server for all: the one the build's tests use.
        prefix = os.environ.get("WINEPREFIX", os.path.join(os.path.dirname(windows_program), "wineprefix"))
        wine = Runner(scratch, *wine_direct(root, prefix, hello_exe))
        print("  %d rounds, median (minimum); wine64 started directly, its server running" % args.reps)
        ratio, floor_ratio = report(["chamfer.exe", "floor.exe (3 copies)", "flow's file operations"],
                                    wine.rounds(args.reps, big, [(windows_program, big_result), (floor_exe, None),
                                                                 (flow_exe, None)]))
        goals.append(("under Wine, maximal file at most %.2fx the flow's file operations (%.3fx; the floor %.3fx)"
                      % (WINE_GOAL, ratio, floor_ratio), ratio <= WINE_GOAL))
        path, result, data, n = inputs["typical"]
        print("  typical file, %d lines (%d bytes)" % (n, len(data)))
        ratio, = report(["chamfer.exe", "hello.exe"],
                        wine.rounds(args.reps, path, [(windows_program, result), (hello_exe, None)]))
        goals.append(("under Wine, typical file at most %.2fx hello-world (%.3fx)" % (TYPICAL_GOAL, ratio),
                      ratio <= TYPICAL_GOAL))
    else:
        goals.append(("under Wine: not measured", False))

    print("\npeak resident memory, natively, largest of %d runs" % args.reps)
    peaks = {}
    for name, (path, result, _, n) in sorted(inputs.items(), key=lambda item: item[1][3]):
        peaks[n] = max(native.run(program, path, result, measure=True) for _ in range(args.reps))
        print("  %5d lines    : %d KiB (%.2f MiB)%s" % (n, peaks[n], peaks[n] / 1024,
                                                      "  the buffers not yet filled" if n == TYPICAL else ""))
    bounded = [peaks[n] for n in MEMORY_SIZES]
    spread = max(bounded) - min(bounded)
    top = max(peaks.values())
    goals.append(("peak memory a fixed bound: at %s lines within %d KiB of each other (%d KiB apart)" %
                  (", ".join(str(n) for n in MEMORY_SIZES), MEMORY_SPREAD_KIB, spread),
                  spread <= MEMORY_SPREAD_KIB))
    goals.append(("peak memory under %d KiB (%d KiB)" % (MEMORY_LIMIT_KIB, top), top < MEMORY_LIMIT_KIB))

    for path, _, data, _ in inputs.values():   # hard links: no run may have written its input
        with open(path, "rb") as f:
            if f.read() != data:
                sys.exit("an input was changed by a run; files kept in %s" % scratch)
    shutil.rmtree(scratch)

    print()
    for text, ok in goals:
        print("%s  %s" % ("PASS" if ok else "MISS", text))
    return 0


if __name__ == "__main__":
    sys.exit(main())
