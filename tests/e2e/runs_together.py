#!/usr/bin/env python3
"""Runs of chamfer that overlap in one directory, or are killed half-way, on
one exchange file: nothing may be lost and success never reported wrongly.

    runs_together.py overlap --program PATH [--launcher CMD] [--fault-library LIB]
    runs_together.py kill    --program PATH [--launcher CMD] [--fault-library LIB]
        [--measure] [--wrong-result]

overlap: pairs of runs. In most, the first run is stopped (SIGSTOP) once it
holds the lock or has begun to move the host's file, the second runs to its
end, and then the first goes on; the rest are started together. The first is
stopped at each of its file calls in turn (natively, by the fault library) or
at each directory event of its run (under Wine, watched with inotifywait).

kill: a run killed (SIGKILL) at each of its file calls (natively) or at each
rename of its file (under Wine), then a second run.

What must hold afterwards, in every pair:
  - each run either succeeded (status 0) or ended with the lock's message
    (status -1) and touched nothing while the other held the lock;
  - one success: JWC_TEMP.TXT holds the result and nothing else is left;
  - two successes: only where the runs did not overlap, and JWC_TEMP.TXT then
    holds the second run's result over the first's;
  - a run killed, then a second run: the second succeeds, and JWC_TEMP.TXT
    holds the result (or, where the killed run had put its result back
    already, the second run's result over it).
The result of the input is derived by hand from a small example (three
points, one corner cut): the input's padding comments are copied through in
their place. The second run's result over the first's is whatever one run
alone makes of the result.

Every pair's verdict is printed; the counts come last. --measure prints the
counts and exits 0 however they come out (to measure older programs).
--wrong-result expects a result that differs from the true one in a byte,
so that every pair must fail: the runner's own check that it can fail.
"""
import argparse
import os
import shutil
import select
import signal
import subprocess
import sys
import tempfile
import time

from harness import command, fault_env, listing, read

LOCK = "chamfer.lock"
OWN_GROUP = {"process_group": 0} if sys.version_info >= (3, 11) else {"preexec_fn": os.setpgrp}
HELD = b"Another run of chamfer is working in this folder (it holds chamfer.lock): try again once it has ended \n"
# Comment lines and their widths: natively a few reads and writes of each file;
# under Wine, a run long enough to be caught in the middle.
PADDING = (2000, 0)
WINE_PADDING = (40000, 20)


def exchange_file(padding, width):
    """The input and its result: the road of a typical run (three points,
    /c5, one corner cut at (100, 0)) with comment lines in the middle."""
    pad = [b"# padding line %d of a big exchange file, with some padding text" % i + b" and more" * width
           for i in range(padding)]
    head = [b"lg0", b"ly0", b"lt1", b"lc2", b"hs 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1", b"# chamfer these"]
    tail = [b"hp1 0 0", b"hp2 100 0", b"hp3 100 100", b"# end"]
    # Comments go through in their place; then the segments and the attributes.
    cut = b"%.12f" % (100 - 5 / 2 ** 0.5)
    rest = b"%.12f" % (5 / 2 ** 0.5)
    segments = [b" 0.000000000000 0.000000000000 " + cut + b" 0.000000000000 ",
                b" " + cut + b" 0.000000000000 100.000000000000 " + rest + b" ",
                b" 100.000000000000 " + rest + b" 100.000000000000 100.000000000000 "]
    result = [b"# chamfer these"] + pad + [b"# end"] + segments + [b"lg0", b"ly0", b"lt1", b"lc2"]
    crlf = lambda lines: b"".join(l + b"\r\n" for l in lines)
    return crlf(head + pad + tail), crlf(result)


class Runner:
    def __init__(self, opts):
        self.command = command(opts.launcher, opts.program, ["/c5"])
        self.wine = bool(opts.launcher.strip())
        self.env = dict(os.environ)
        if not self.wine:
            if not opts.fault_library:
                raise SystemExit("natively the fault library is needed (--fault-library)")
            self.env = fault_env(opts.fault_library)
        self.input, self.result = exchange_file(*(WINE_PADDING if self.wine else PADDING))
        if opts.wrong_result:
            self.result = self.result.replace(b"lc2", b"lc3")
        self.rerun = None

    def start(self, work, signal_at=None, tag="run"):
        env = dict(self.env)
        if signal_at:
            env["CHAMFER_SIGNAL"] = signal_at
        out = open(os.path.join(work, "..", tag + ".out"), "w+b")
        err = open(os.path.join(work, "..", tag + ".err"), "w+b")
        # A process group of its own: a stopped run in a group that other
        # processes leave (Wine's, ending) would be sent SIGHUP by the kernel.
        proc = subprocess.Popen(self.command, cwd=work, env=env, stdin=subprocess.DEVNULL, stdout=out, stderr=err,
                                **OWN_GROUP)
        proc.files = (out, err)
        return proc

    @staticmethod
    def wait(proc, stopped=False):
        """Waits for the end of proc (or, with stopped, for it to stop or end);
        returns True when it stopped. Sets proc.status and proc.stderr at the end."""
        while True:
            try:
                pid, raw = os.waitpid(proc.pid, os.WUNTRACED if stopped else 0)
            except ChildProcessError:
                raise SystemExit("lost track of a run")
            if os.WIFSTOPPED(raw):
                if stopped:
                    return True
                continue
            break
        proc.returncode = proc.status = os.waitstatus_to_exitcode(raw)
        for f in proc.files:
            f.seek(0)
        proc.stderr = proc.files[1].read().replace(b"\r\n", b"\n")
        for f in proc.files:
            f.close()
        return False

    @staticmethod
    def alive(proc):
        """True while proc runs (or is stopped); it is not reaped."""
        return os.waitid(os.P_PID, proc.pid, os.WEXITED | os.WNOHANG | os.WNOWAIT) is None

    def alone(self, work):
        proc = self.start(work)
        self.wait(proc)
        return proc

    def second_over_first(self):
        """What one run alone makes of the result."""
        if self.rerun is None:
            base = tempfile.mkdtemp(prefix="chamfer-rerun-")
            work = os.path.join(base, "dir")
            os.mkdir(work)
            with open(os.path.join(work, "jwc_temp.txt"), "wb") as f:
                f.write(self.result)
            proc = self.alone(work)
            if proc.status != 0:
                raise SystemExit("a run over the result alone failed with status %d" % proc.status)
            self.rerun = read(os.path.join(work, "JWC_TEMP.TXT"))
            shutil.rmtree(base)
        return self.rerun


def holds_flock(pid, path):
    """True when process pid holds a flock lock on the file at path (natively,
    from /proc/locks): not on a lock file it has removed already."""
    try:
        inode = os.stat(path).st_ino
    except FileNotFoundError:
        return False
    with open("/proc/locks") as f:
        for fields in (l.split() for l in f):
            if len(fields) > 5 and fields[1] == "FLOCK" and fields[4] == str(pid) and \
                    int(fields[5].split(":")[2]) == inode:
                return True
    return False


def fresh(runner):
    base = tempfile.mkdtemp(prefix="chamfer-together-")
    work = os.path.join(base, "dir")
    os.mkdir(work)
    with open(os.path.join(work, "jwc_temp.txt"), "wb") as f:
        f.write(runner.input)
    return base, work


def outcome(runner, runs, work, overlapped):
    """The faults of a pair of finished runs."""
    faults = []
    ok = [p for p in runs if p.status == 0]
    for p in runs:
        if p.status != 0 and not (p.status in (-1, 255) and p.stderr == HELD):
            faults.append("a run ended with status %d and %r" % (p.status, p.stderr[:120]))
    files = listing(work)
    final = files.get("JWC_TEMP.TXT")
    if len(ok) == 2 and overlapped:
        faults.append("both runs reported success, though they overlapped")
    elif len(ok) == 2 and final != runner.second_over_first():
        faults.append("both runs reported success, but JWC_TEMP.TXT is not the second run's result over the first's")
    elif len(ok) == 1 and final != runner.result:
        faults.append("one run reported success, but JWC_TEMP.TXT does not hold the result")
    elif not ok:
        faults.append("no run succeeded")
    if set(files) != {"JWC_TEMP.TXT"}:
        faults.append("the directory holds %s" % ", ".join(files))
    garbled = final is not None and final not in (runner.input, runner.result, runner.second_over_first())
    if garbled:
        faults.append("JWC_TEMP.TXT is garbled: %d bytes, neither the input nor a result" % len(final))
    # The worst of these: the host's data gone, or a success that is not one.
    kept = runner.input in files.values() or runner.result in files.values()
    lost = garbled or (len(ok) == 2 and (overlapped or final != runner.second_over_first())) or \
        (len(ok) == 1 and final != runner.result) or (not ok and not kept)
    return faults, lost


class Watch:
    """inotifywait on a directory: its events, one line each, as "EVENT NAME"."""

    def __init__(self, work):
        # Line by line, as each event comes: not in blocks when the pipe is full.
        self.proc = subprocess.Popen(["stdbuf", "-oL", "inotifywait", "-m", "--format", "%e %f", "-e", "create", "-e", "moved_to",
                                      "-e", "close_write", work],
                                     stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        while b"Watches established" not in self.proc.stderr.readline():
            if self.proc.poll() is not None:
                raise SystemExit("inotifywait did not start")

    def until(self, wanted, count, runner, proc):
        """Reads events until the count-th one in wanted; False when the run
        ends first."""
        seen = 0
        pending = b""
        fd = self.proc.stdout.fileno()
        while True:
            while b"\n" in pending:
                line, pending = pending.split(b"\n", 1)
                if line.strip() in wanted:
                    seen += 1
                    if seen == count:
                        return True
            if select.select([fd], [], [], 0.05)[0]:
                chunk = os.read(fd, 4096)
                if not chunk:
                    return False
                pending += chunk
            elif not runner.alive(proc):
                return False

    def close(self):
        self.proc.kill()
        self.proc.wait()


# Under Wine: the directory events of one run, in order, at which a run is
# stopped or killed.
WINE_STOPS = [(b"CREATE chamfer.lock", 1), (b"MOVED_TO JWC_x2x2.$$", 1), (b"MOVED_TO JWC_x2x2.$$$", 1),
              (b"MOVED_TO JWC_TEMP.TXT", 1), (b"CREATE JWC_TEMP.$$$", 1), (b"CLOSE_WRITE,CLOSE JWC_TEMP.$$$", 1),
              (b"CLOSE_WRITE,CLOSE JWC_TEMP.$$$", 2), (b"MOVED_TO JWC_TEMP.TXT", 2)]
WINE_KILLS = [(b"MOVED_TO JWC_x2x2.$$", 1), (b"MOVED_TO JWC_x2x2.$$$", 1), (b"MOVED_TO JWC_TEMP.TXT", 1),
              (b"MOVED_TO JWC_TEMP.TXT", 2)]


def first_stopped(runner, work, k):
    """Starts the first run of a pair and stops it at its k-th point; returns
    it, or None when there is no k-th point (it ran to its end)."""
    if not runner.wine:
        proc = runner.start(work, "STOP:%d" % k, "first")
        return proc if runner.wait(proc, stopped=True) else None
    if k > len(WINE_STOPS):
        return None
    event, count = WINE_STOPS[k - 1]
    watch = Watch(work)
    proc = runner.start(work, tag="first")
    try:
        caught = watch.until({event}, count, runner, proc)
    finally:
        watch.close()
    if caught and runner.alive(proc):
        os.kill(proc.pid, signal.SIGSTOP)
        if runner.wait(proc, stopped=True):
            return proc
    if proc.returncode is None:
        runner.wait(proc)
    return proc  # ended before it could be stopped: a pair that did not overlap


def overlap(runner, report):
    pairs = failed = sure = lost = 0
    k = 0
    while True:
        k += 1
        base, work = fresh(runner)
        before = listing(work)
        first = first_stopped(runner, work, k)
        if first is None:
            shutil.rmtree(base)
            break
        stopped = first.returncode is None
        at_pause = listing(work)
        if stopped and runner.wine:
            # Wine's server renames and opens files for its programs: one call
            # that the run made just before it stopped may still be under way.
            # Stopped, it can have only that one.
            for wait in range(50):
                time.sleep(0.1)
                now = listing(work)
                if now == at_pause:
                    break
                at_pause = now
        locked = stopped and (os.path.exists(os.path.join(work, LOCK)) if runner.wine else holds_flock(first.pid, os.path.join(work, LOCK)))
        # Without a lock to see: the first has begun, and not yet finished,
        # moving the host's file.
        midway = {n: d for n, d in at_pause.items() if n != LOCK} not in (before, {"JWC_TEMP.TXT": runner.result})
        overlapped = stopped and (locked or midway)
        second = runner.start(work, tag="second")
        runner.wait(second)
        faults = []
        if overlapped and listing(work) != at_pause:
            faults.append("the second run changed the directory while the first held it")
        if stopped:
            os.kill(first.pid, signal.SIGCONT)
            runner.wait(first)
        if overlapped and first.status != 0:
            faults.append("the first run, stopped while it held the lock, did not finish")
        more, bad = outcome(runner, [first, second], work, overlapped)
        faults += more
        lost += bad
        pairs += 1
        sure += overlapped
        failed += bool(faults)
        report("pair %d (first stopped at %s%s): %s" % (pairs, "call %d" % k if not runner.wine else WINE_STOPS[k - 1],
               ", overlapping" if overlapped else "", "; ".join(faults) or "ok"))
        shutil.rmtree(base)
    together = 10
    for n in range(together):
        base, work = fresh(runner)
        runs = [runner.start(work, tag="a"), runner.start(work, tag="b")]
        for p in runs:
            runner.wait(p)
        faults, bad = outcome(runner, runs, work, overlapped=False)
        lost += bad
        overlapping = any(p.stderr == HELD for p in runs)
        note = "overlapping" if overlapping else "not seen to overlap"
        sure += overlapping
        pairs += 1
        failed += bool(faults)
        report("pair %d (started together, %s): %s" % (pairs, note, "; ".join(faults) or "ok"))
        shutil.rmtree(base)
    return ("%d pairs, %d of them overlapping, %d failed (%d with data lost or a wrong success)"
            % (pairs, sure, failed, lost)), failed


def kill(runner, report):
    kills = failed = 0
    k = 0
    while True:
        k += 1
        base, work = fresh(runner)
        if not runner.wine:
            first = runner.start(work, "KILL:%d" % k, "first")
            runner.wait(first)
            where = "call %d" % k
        else:
            if k > len(WINE_KILLS) * 3:
                shutil.rmtree(base)
                break
            event, count = WINE_KILLS[(k - 1) % len(WINE_KILLS)]
            watch = Watch(work)
            first = runner.start(work, tag="first")
            try:
                if watch.until({event}, count, runner, first) and runner.alive(first):
                    os.kill(first.pid, signal.SIGKILL)
            finally:
                watch.close()
            if first.returncode is None:
                runner.wait(first)
            where = "%s %d" % (event.decode(), count)
        if first.status != -signal.SIGKILL:
            shutil.rmtree(base)
            if runner.wine:
                report("kill %d (%s): the run ended before the kill" % (k, where))
                continue
            break
        if runner.wine:
            # Wine closes a killed process's handles, and so removes its lock
            # file, a moment after the process is seen to have ended.
            for wait in range(200):
                if not os.path.exists(os.path.join(work, LOCK)):
                    break
                time.sleep(0.05)
        left = listing(work)
        finished = left.get("JWC_TEMP.TXT") == runner.result  # the result was put back
        second = runner.alone(work)
        faults = []
        if second.status != 0:
            faults.append("the second run ended with status %d and %r" % (second.status, second.stderr[:120]))
        files = listing(work)
        want = runner.second_over_first() if finished else runner.result
        if files.get("JWC_TEMP.TXT") != want:
            faults.append("JWC_TEMP.TXT does not hold the %s" %
                          ("second run's result over the first's" if finished else "result"))
        if set(files) != {"JWC_TEMP.TXT"}:
            faults.append("the directory holds %s" % ", ".join(files))
        kills += 1
        failed += bool(faults)
        report("kill %d (%s; left %s): %s" % (kills, where, ", ".join(left), "; ".join(faults) or "ok"))
        shutil.rmtree(base)
    return "%d kills, %d failed" % (kills, failed), failed


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("test", choices=["overlap", "kill"])
    parser.add_argument("--program", required=True)
    parser.add_argument("--launcher", default="")
    parser.add_argument("--fault-library", default="")
    parser.add_argument("--measure", action="store_true")
    parser.add_argument("--wrong-result", action="store_true")
    opts = parser.parse_args()
    runner = Runner(opts)
    started = time.monotonic()
    summary, failed = (overlap if opts.test == "overlap" else kill)(runner, print)
    print("%s: %s in %.1f s" % (opts.test, summary, time.monotonic() - started))
    if failed and not opts.measure:
        print("FAILED %s: %s" % (opts.test, summary))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
