#!/usr/bin/env python3
"""Runs of chamfer that overlap in one directory, or are killed half-way, on
one exchange file: nothing may be lost and success never reported wrongly.

    runs_together.py overlap --program PATH [--launcher CMD] [--fault-library LIB]
    runs_together.py kill    --program PATH [--launcher CMD] [--fault-library LIB]
    runs_together.py lost    --program PATH --fault-library LIB
    runs_together.py gone    --program PATH --fault-library LIB
    runs_together.py three   --program PATH --fault-library LIB
    runs_together.py replaced --program PATH --fault-library LIB
    runs_together.py held    --program PATH --fault-library LIB
    runs_together.py copied  --program PATH [--launcher CMD] [--fault-library LIB]
        [--measure] [--wrong-result]

overlap: pairs of runs. In most, the first run is stopped (SIGSTOP) once it
holds the lock or has begun to move the host's file, the second runs to its
end, and then the first goes on; then three runs are started together, as
"chamfer /c5 & chamfer /c5 & chamfer /c5" starts them. The first is stopped at
each of its file calls in turn (natively, by the fault library) or at each
directory event of its run (under Wine, watched with inotifywait).

kill: a run killed (SIGKILL) at each of its file calls (natively) or at each
rename of its file (under Wine), then a second run.

lost (natively): chamfer.lock deleted (by hand, say) while a run A holds it,
and a second run B started, which makes a new one. A stopped once its work
file holds the whole result, B stopped once it has emptied its own work file
under the same name, then A goes on: A must see that its lock file lost its
name and end with that message before it puts anything in place, touching
nothing; B then finishes. And A stopped as soon as it holds the lock, B run
to its end, then A: A must not chamfer B's result again.

gone (natively): a run A in a folder without an exchange file, which made the
lock file, removes it as it ends, while a run B has it open and is about to
lock it; then the host writes its file. B must lock a file that has the name
(its own, made anew), not the one A removed, and finish; A leaves nothing.

three (natively): the race of three runs over a lock file that loses its name.
B is stopped once it has opened chamfer.lock and before it locks it; the file
is removed (as by hand, or by a run of an older chamfer at its end); C makes
a new one and is stopped once it holds its lock; then B goes on. B must find
that its file has no name any more and end with the lock's message, touching
nothing, while C holds the folder; C then finishes.

replaced (natively): a run A in a folder without an exchange file, stopped
as soon as it holds the lock file it made; the file deleted, and a run B
started, which makes a new one and is stopped holding it; then A goes on. A
must end as without an exchange file and leave B's lock file where it is,
B holding it; then the host writes its file and B finishes.

held (natively): two runs started together in a folder without an exchange
file, where the one that made the lock file (A, stopped before it locks it)
finds it held by the other (B, stopped holding it): A ends with the lock's
message, B as without an exchange file, and no lock file is left; then the
host writes its file and a run takes it as usual.

copied: a run puts back its result; the host writes a new file and a run is
killed once it has renamed that to JWC_x2x2.$$ (natively by the fault
library, under Wine at that directory event); then a file is copied over
JWC_TEMP.TXT by a copy that keeps its last-write time, an hour back. The
next run must chamfer the copy, the newest file, and keep the left-over as
chamfer_kept1.txt.

What must hold afterwards, in every pair or three:
  - one run succeeded (status 0); every other one ended with the lock's
    message, or (once the result was put back) with the message that
    JWC_TEMP.TXT holds the last run's result, status -1, and touched nothing;
  - JWC_TEMP.TXT holds the result, and only the lock file is left beside it:
    a result is never chamfered again;
  - a run killed, then a second run: the second succeeds and JWC_TEMP.TXT
    holds the result, or, where the killed run had put its result back
    already, the second says so and leaves it as it is.
The result of the input is derived by hand from a small example (three
points, one corner cut): the input's padding comments are copied through in
their place.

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
LAST = b"JWC_TEMP.TXT holds the result of the last run: the CAD program has written no new exchange file \n"
LOST = (b"The lock file chamfer.lock was deleted or replaced while chamfer worked: this run stops, leaving the files "
        b"as they are; start chamfer again \n")
NONE = (b"Cannot open file: JWC_TEMP.TXT \n"
        b"No jwc_temp.txt was found in this folder: chamfer /? shows how to use chamfer \n")
LEFT = {"JWC_TEMP.TXT", LOCK}
# Comment lines and their widths: natively a few reads and writes of each file;
# under Wine, a run long enough to be caught in the middle.
PADDING = (2000, 0)
WINE_PADDING = (40000, 20)


def exchange_file(padding, width, title=b"# chamfer these"):
    """The input and its result: the road of a typical run (three points,
    /c5, one corner cut at (100, 0)) with comment lines in the middle, the
    first of them TITLE."""
    pad = [b"# padding line %d of a big exchange file, with some padding text" % i + b" and more" * width
           for i in range(padding)]
    head = [b"lg0", b"ly0", b"lt1", b"lc2", b"hs 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1", title]
    tail = [b"hp1 0 0", b"hp2 100 0", b"hp3 100 100", b"# end"]
    # Comments go through in their place; then the segments and the attributes.
    cut = b"%.12f" % (100 - 5 / 2 ** 0.5)
    rest = b"%.12f" % (5 / 2 ** 0.5)
    segments = [b" 0.000000000000 0.000000000000 " + cut + b" 0.000000000000 ",
                b" " + cut + b" 0.000000000000 100.000000000000 " + rest + b" ",
                b" 100.000000000000 " + rest + b" 100.000000000000 100.000000000000 "]
    result = [title] + pad + [b"# end"] + segments + [b"lg0", b"ly0", b"lt1", b"lc2"]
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
        self.padding = WINE_PADDING if self.wine else PADDING
        self.wrong = opts.wrong_result
        self.input, self.result = self.drawing()

    def drawing(self, title=b"# chamfer these"):
        """An input of the size of this platform's runs and its result (with
        --wrong-result, a result wrong in a byte)."""
        data, result = exchange_file(*self.padding, title)
        return data, result.replace(b"lc2", b"lc3") if self.wrong else result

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


def has_open(pid, path):
    """True when process pid has the file at path open (natively, from /proc)."""
    try:
        named = os.stat(path)
    except FileNotFoundError:
        return False
    fds = "/proc/%d/fd" % pid
    for fd in os.listdir(fds):
        try:
            st = os.stat(os.path.join(fds, fd))
        except OSError:
            continue
        if (st.st_dev, st.st_ino) == (named.st_dev, named.st_ino):
            return True
    return False


def fresh(runner):
    base = tempfile.mkdtemp(prefix="chamfer-together-")
    work = os.path.join(base, "dir")
    os.mkdir(work)
    with open(os.path.join(work, "jwc_temp.txt"), "wb") as f:
        f.write(runner.input)
    return base, work


def refused(p, also=()):
    """True when run p ended with one of the messages of a run that touches
    nothing (or one of ALSO)."""
    return p.status in (-1, 255) and p.stderr in (HELD, LAST) + tuple(also)


def outcome(runner, runs, work, also=()):
    """The faults of runs over one input that have all ended, and whether
    the host's data were lost or a success reported wrongly; ALSO: the further
    messages of a run that touches nothing that these runs may end with."""
    faults = []
    ok = [p for p in runs if p.status == 0]
    for p in runs:
        if p.status != 0 and not refused(p, also):
            faults.append("a run ended with status %d and %r" % (p.status, p.stderr[:120]))
    files = listing(work)
    final = files.get("JWC_TEMP.TXT")
    if len(ok) > 1:
        faults.append("%d runs reported success: the result was chamfered again" % len(ok))
    elif len(ok) == 1 and final != runner.result:
        faults.append("one run reported success, but JWC_TEMP.TXT does not hold the result")
    elif not ok:
        faults.append("no run succeeded")
    if set(files) != LEFT:
        faults.append("the directory holds %s" % ", ".join(files))
    garbled = final is not None and final not in (runner.input, runner.result)
    if garbled:
        faults.append("JWC_TEMP.TXT is garbled: %d bytes, neither the input nor the result" % len(final))
    # The worst of these: the host's data gone, or a success that is not one.
    kept = runner.input in files.values() or runner.result in files.values()
    lost = garbled or len(ok) > 1 or (len(ok) == 1 and final != runner.result) or (not ok and not kept)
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
        more, bad = outcome(runner, [first, second], work)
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
        runs = [runner.start(work, tag=tag) for tag in ("a", "b", "c")]
        for p in runs:
            runner.wait(p)
        faults, bad = outcome(runner, runs, work)
        lost += bad
        overlapping = any(p.stderr == HELD for p in runs)
        note = "overlapping" if overlapping else "one after the other"
        sure += overlapping
        pairs += 1
        failed += bool(faults)
        report("three %d (started together, %s): %s" % (n + 1, note, "; ".join(faults) or "ok"))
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
        left = listing(work)
        finished = left.get("JWC_TEMP.TXT") == runner.result  # the result was put back
        second = runner.alone(work)
        # Wine closes a killed process's handles, the lock's among them, a
        # moment after the process is seen to have ended: a run started in
        # that moment finds the lock held and touches nothing.
        tries = 1
        while runner.wine and second.stderr == HELD and listing(work) == left and tries < 50:
            time.sleep(0.1)
            second = runner.alone(work)
            tries += 1
        faults = []
        if finished and not (refused(second) and second.stderr == LAST):
            faults.append("the second run over the result put back ended with status %d and %r, not the last "
                          "result's message" % (second.status, second.stderr[:120]))
        elif not finished and second.status != 0:
            faults.append("the second run ended with status %d and %r" % (second.status, second.stderr[:120]))
        files = listing(work)
        if files.get("JWC_TEMP.TXT") != runner.result:
            faults.append("JWC_TEMP.TXT does not hold the result")
        if set(files) != LEFT:
            faults.append("the directory holds %s" % ", ".join(files))
        kills += 1
        failed += bool(faults)
        report("kill %d (%s; left %s%s): %s" % (kills, where, ", ".join(left),
                                                "; %d tries" % tries if tries > 1 else "", "; ".join(faults) or "ok"))
        shutil.rmtree(base)
    return "%d kills, %d failed" % (kills, failed), failed


def stopped_when(runner, work, tag, wanted):
    """Starts a run that stops at its first file call, then at each next one
    in turn, until it is stopped where wanted(run) holds; returns it stopped
    there, or None when it ends first. A run stopped before that is killed
    there: it must not have touched the exchange file yet (wanted comes first)."""
    for k in range(1, 12):
        proc = runner.start(work, "STOP:%d" % k, tag)
        if not runner.wait(proc, stopped=True):
            return None
        if wanted(proc):
            return proc
        os.kill(proc.pid, signal.SIGKILL)
        runner.wait(proc)
    return None


def three(runner, report):
    """B has opened the lock file, which then loses its name; C makes a new
    one and holds it; B goes on."""
    if runner.wine:
        raise SystemExit("three runs over a lock file that loses its name: natively only")
    base, work = fresh(runner)
    lock = os.path.join(work, LOCK)
    b = stopped_when(runner, work, "b", lambda p: has_open(p.pid, lock) and not holds_flock(p.pid, lock))
    if b is None:
        shutil.rmtree(base)
        return "no point at which B has the lock file open, unlocked", 1
    os.remove(lock)
    c = stopped_when(runner, work, "c", lambda p: holds_flock(p.pid, lock))
    faults = []
    if c is None:
        faults.append("C never held the new lock file")
        os.kill(b.pid, signal.SIGCONT)
        runner.wait(b)
    else:
        at_pause = listing(work)
        os.kill(b.pid, signal.SIGCONT)
        runner.wait(b)
        if listing(work) != at_pause:
            faults.append("B changed the folder while C held it")
        if b.stderr != HELD:
            faults.append("B, whose lock file lost its name, ended with status %d and %r, not the lock's message"
                          % (b.status, b.stderr[:120]))
        os.kill(c.pid, signal.SIGCONT)
        runner.wait(c)
        more, bad = outcome(runner, [b, c], work)
        faults += more
    report("three runs: B stopped with the lock file open, the file removed, C stopped holding a new one: %s"
           % ("; ".join(faults) or "ok"))
    shutil.rmtree(base)
    return "1 race, %d faults" % len(faults), len(faults)


def first_stop(runner, wanted, layout=None):
    """The first file call k at which a run started in a fresh folder (laid out
    by LAYOUT, or holding the input as jwc_temp.txt) and stopped there finds
    wanted(run, folder) true; None when the run ends first. Every run tried
    is killed and its folder removed: only the number is kept."""
    for k in range(1, 400):
        base, work = fresh(runner)
        if layout:
            os.remove(os.path.join(work, "jwc_temp.txt"))
            layout(work)
        proc = runner.start(work, "STOP:%d" % k, "probe")
        stopped = runner.wait(proc, stopped=True)
        found = stopped and wanted(proc, work)
        if stopped:
            os.kill(proc.pid, signal.SIGKILL)
            runner.wait(proc)
        shutil.rmtree(base)
        if not stopped:
            return None
        if found:
            return k
    return None


def stopped_at(runner, work, k, tag):
    """Starts a run in WORK that stops at its k-th file call; returns it
    stopped, or None when it ended first."""
    proc = runner.start(work, "STOP:%d" % k, tag)
    return proc if runner.wait(proc, stopped=True) else None


def resume_lost(runner, a, work):
    """Lets run A, stopped, go on once its lock file has lost its name: it
    must end with the lost lock's message and leave the folder as it was."""
    faults = []
    at_pause = listing(work)
    os.kill(a.pid, signal.SIGCONT)
    runner.wait(a)
    if a.stderr != LOST:
        faults.append("A, whose lock file lost its name, ended with status %d and %r, not the lost lock's "
                      "message" % (a.status, a.stderr[:120]))
    if listing(work) != at_pause:
        faults.append("A changed the folder once its lock file had lost its name")
    return faults


def lost(runner, report):
    """A's lock file deleted while A works and B started; both orders of what
    comes then."""
    if runner.wine:
        raise SystemExit("a lock file deleted while a run holds it: natively only (on Windows it cannot be)")
    lock_of = lambda work: os.path.join(work, LOCK)
    races = faults_total = 0

    def finished_work_file(p, work):
        files = listing(work)
        return holds_flock(p.pid, lock_of(work)) and files.get("JWC_TEMP.$$$") == runner.result and \
            files.get("JWC_TEMP.TXT") == runner.input

    def own_work_file_emptied(p, work):
        return holds_flock(p.pid, lock_of(work)) and listing(work).get("JWC_TEMP.$$$") == b"" and \
            has_open(p.pid, os.path.join(work, "JWC_TEMP.$$$"))

    def beside_a_finished_work_file(work):
        for name, data in (("JWC_TEMP.TXT", runner.input), ("JWC_TEMP.$$$", runner.result)):
            with open(os.path.join(work, name), "wb") as f:
                f.write(data)

    def just_locked(p, work):
        return holds_flock(p.pid, lock_of(work)) and set(listing(work)) == {"jwc_temp.txt", LOCK}

    # 1: A's work file finished, B's emptied under the same name, then A.
    ka = first_stop(runner, finished_work_file)
    kb = first_stop(runner, own_work_file_emptied, beside_a_finished_work_file)
    faults = []
    if ka is None or kb is None:
        faults.append("no point where A's work file is finished (%s) or B's emptied (%s)" % (ka, kb))
    else:
        base, work = fresh(runner)
        a = stopped_at(runner, work, ka, "a")
        os.remove(lock_of(work))
        b = stopped_at(runner, work, kb, "b")
        if a is None or b is None or not own_work_file_emptied(b, work):
            faults.append("A or B did not stop where the race needs it")
        if a is not None:
            faults += resume_lost(runner, a, work)
        if b is not None:
            os.kill(b.pid, signal.SIGCONT)
            runner.wait(b)
        if a is not None and b is not None:
            more, bad = outcome(runner, [a, b], work, (LOST,))
            faults += more
        shutil.rmtree(base)
    report("A stopped with its work file finished, its lock file deleted, B stopped with its own work file "
           "emptied, then A: %s" % ("; ".join(faults) or "ok"))
    races += 1
    faults_total += len(faults)

    # 2: A stopped as soon as it holds the lock, B run to its end, then A.
    faults = []
    ka = first_stop(runner, just_locked)
    if ka is None:
        faults.append("no point where A holds the lock and has moved nothing")
    else:
        base, work = fresh(runner)
        a = stopped_at(runner, work, ka, "a")
        os.remove(lock_of(work))
        b = runner.alone(work)
        if a is None:
            faults.append("A did not stop where the race needs it")
        else:
            faults += resume_lost(runner, a, work)
            more, bad = outcome(runner, [a, b], work, (LOST,))
            faults += more
        shutil.rmtree(base)
    report("A stopped holding the lock, its lock file deleted, B run to its end, then A: %s"
           % ("; ".join(faults) or "ok"))
    races += 1
    faults_total += len(faults)
    return "%d races, %d faults" % (races, faults_total), faults_total


def host_file_then(runner, b, work):
    """The host writes its file into WORK, then the stopped run B goes on: the
    faults of how the folder ends."""
    with open(os.path.join(work, "jwc_temp.txt"), "wb") as f:
        f.write(runner.input)
    os.kill(b.pid, signal.SIGCONT)
    runner.wait(b)
    more, _ = outcome(runner, [b], work)
    return more


def end_race(runner, procs, base, report, faults, told):
    """Ends a race: kills what of `procs` still runs, reports `told` with the
    faults found, removes its folder and gives the runner's summary."""
    for p in procs:
        if p is not None and p.returncode is None:
            os.kill(p.pid, signal.SIGKILL)
            runner.wait(p)
    report("%s: %s" % (told, "; ".join(faults) or "ok"))
    shutil.rmtree(base)
    return "1 race, %d faults" % len(faults), len(faults)


def gone(runner, report):
    """A removes the lock file it made while B has it open, unlocked."""
    if runner.wine:
        raise SystemExit("a lock file removed while another run has it open: natively only")
    base, work = fresh(runner)
    os.remove(os.path.join(work, "jwc_temp.txt"))
    lock = os.path.join(work, LOCK)
    faults = []
    # A's point is found in folders of its own: a run killed there before it
    # holds the lock may leave a lock file it made, which A would then not
    # have made.
    ka = first_stop(runner, lambda p, folder: holds_flock(p.pid, os.path.join(folder, LOCK)), lambda folder: None)
    a = ka and stopped_at(runner, work, ka, "a")
    b = a and stopped_when(runner, work, "b", lambda p: has_open(p.pid, lock) and not holds_flock(p.pid, lock))
    if a is None or b is None:
        faults.append("A never held the lock, or B never had it open unlocked")
    else:
        os.kill(a.pid, signal.SIGCONT)
        runner.wait(a)
        if a.stderr != NONE:
            faults.append("A, in a folder without an exchange file, ended with status %d and %r" % (a.status, a.stderr[:160]))
        if listing(work):
            faults.append("A left %s behind" % ", ".join(listing(work)))
        faults += host_file_then(runner, b, work)
    return end_race(runner, (a, b), base, report, faults,
                    "A, without an exchange file, removes its lock file while B has it open unlocked; then the "
                    "host's file")


def replaced(runner, report):
    """A, without an exchange file, ends after its lock file was replaced by
    B's: it must leave B's where it is."""
    if runner.wine:
        raise SystemExit("a lock file replaced while a run holds it: natively only (on Windows it cannot be)")
    base, work = fresh(runner)
    os.remove(os.path.join(work, "jwc_temp.txt"))
    lock = os.path.join(work, LOCK)
    faults = []
    ka = first_stop(runner, lambda p, folder: holds_flock(p.pid, os.path.join(folder, LOCK)), lambda folder: None)
    a = ka and stopped_at(runner, work, ka, "a")
    if a:
        os.remove(lock)
    b = a and stopped_when(runner, work, "b", lambda p: holds_flock(p.pid, lock))
    if a is None or b is None:
        faults.append("A never held the lock, or B never held the new lock file")
    else:
        os.kill(a.pid, signal.SIGCONT)
        runner.wait(a)
        if a.stderr != NONE:
            faults.append("A, in a folder without an exchange file, ended with status %d and %r"
                          % (a.status, a.stderr[:160]))
        if not holds_flock(b.pid, lock):
            faults.append("A removed the lock file that B holds")
        faults += host_file_then(runner, b, work)
    return end_race(runner, (a, b), base, report, faults,
                    "A, without an exchange file, stopped holding its lock; the lock file replaced by B's, B stopped "
                    "holding it; then A, then the host's file and B")


def held(runner, report):
    """A made the lock file, B locked it first; neither leaves it behind."""
    if runner.wine:
        raise SystemExit("a lock file made by one run and locked by another: natively only (on Windows the run "
                         "that makes it holds it)")
    base, work = fresh(runner)
    os.remove(os.path.join(work, "jwc_temp.txt"))
    lock = os.path.join(work, LOCK)
    faults = []
    a = stopped_when(runner, work, "a", lambda p: has_open(p.pid, lock) and not holds_flock(p.pid, lock))
    b = a and stopped_when(runner, work, "b", lambda p: holds_flock(p.pid, lock))
    if a is None or b is None:
        faults.append("A never had the lock file it made open unlocked, or B never held it")
    else:
        os.kill(a.pid, signal.SIGCONT)
        runner.wait(a)
        if a.stderr != HELD:
            faults.append("A, whose lock file B holds, ended with status %d and %r" % (a.status, a.stderr[:160]))
        os.kill(b.pid, signal.SIGCONT)
        runner.wait(b)
        if b.stderr != NONE:
            faults.append("B, in a folder without an exchange file, ended with status %d and %r"
                          % (b.status, b.stderr[:160]))
        if listing(work):
            faults.append("left behind: %s" % ", ".join(listing(work)))
        with open(os.path.join(work, "jwc_temp.txt"), "wb") as f:
            f.write(runner.input)
        more, bad = outcome(runner, [runner.alone(work)], work)
        faults += more
    return end_race(runner, (a, b), base, report, faults,
                    "A made the lock file and was stopped before locking it, B stopped holding it; then A, then B")


def killed_after_first_rename(runner, work):
    """Starts a run in WORK and kills it once the host's file is under
    JWC_x2x2.$$ and nothing else of its has moved; returns it, ended, or
    None when it never got there."""
    if not runner.wine:
        def renamed(p):
            files = listing(work)
            return "JWC_x2x2.$$" in files and "jwc_temp.txt" not in files
        proc = stopped_when(runner, work, "killed", renamed)
        if proc is None:
            return None
        os.kill(proc.pid, signal.SIGKILL)
        runner.wait(proc)
        return proc
    watch = Watch(work)
    proc = runner.start(work, tag="killed")
    try:
        if watch.until({b"MOVED_TO JWC_x2x2.$$"}, 1, runner, proc) and runner.alive(proc):
            os.kill(proc.pid, signal.SIGKILL)
    finally:
        watch.close()
    if proc.returncode is None:
        runner.wait(proc)
    return proc if proc.status == -signal.SIGKILL else None


def copied(runner, report):
    """A copy that keeps an old time over JWC_TEMP.TXT after a kill."""
    base, work = fresh(runner)
    kept = runner.drawing(b"# the drawing that a killed run left")[0]
    copy, copy_result = runner.drawing(b"# the copy, kept at an old time")
    faults = []
    first = runner.alone(work)
    if first.status != 0:
        faults.append("the first run ended with status %d and %r" % (first.status, first.stderr[:120]))
    # The host writes its next file: natively a new jwc_temp.txt; on Windows
    # into the file that answers to that name, JWC_TEMP.TXT.
    name, mode = ("JWC_TEMP.TXT", "r+b") if runner.wine else ("jwc_temp.txt", "wb")
    with open(os.path.join(work, name), mode) as f:
        f.truncate(0)
        f.write(kept)
    killed = killed_after_first_rename(runner, work)
    if killed is None:
        faults.append("the second run was never killed with the host's file under JWC_x2x2.$$")
    else:
        made = os.path.join(base, "copy.txt")
        with open(made, "wb") as f:
            f.write(copy)
        an_hour_back = time.time() - 3600
        os.utime(made, (an_hour_back, an_hour_back))
        shutil.copy2(made, os.path.join(work, "JWC_TEMP.TXT"))
        last = runner.alone(work)
        tries = 1
        while runner.wine and last.stderr == HELD and tries < 50:
            time.sleep(0.1)
            last = runner.alone(work)
            tries += 1
        if last.status != 0:
            faults.append("the run after the copy ended with status %d and %r" % (last.status, last.stderr[:120]))
        files = listing(work)
        if files.get("JWC_TEMP.TXT") != copy_result:
            faults.append("JWC_TEMP.TXT does not hold the copy's result")
        if files.get("chamfer_kept1.txt") != kept:
            faults.append("chamfer_kept1.txt does not hold the left-over")
        if set(files) != LEFT | {"chamfer_kept1.txt"}:
            faults.append("the directory holds %s" % ", ".join(files))
    report("a result put back, the next run killed with the host's file under JWC_x2x2.$$, a copy that keeps an "
           "old time over JWC_TEMP.TXT, a run: %s" % ("; ".join(faults) or "ok"))
    shutil.rmtree(base)
    return "1 copy, %d faults" % len(faults), len(faults)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("test", choices=["overlap", "kill", "lost", "gone", "three", "replaced", "held", "copied"])
    parser.add_argument("--program", required=True)
    parser.add_argument("--launcher", default="")
    parser.add_argument("--fault-library", default="")
    parser.add_argument("--measure", action="store_true")
    parser.add_argument("--wrong-result", action="store_true")
    opts = parser.parse_args()
    runner = Runner(opts)
    started = time.monotonic()
    summary, failed = {"overlap": overlap, "kill": kill, "lost": lost, "gone": gone, "three": three,
                       "replaced": replaced, "held": held, "copied": copied}[opts.test](runner, print)
    print("%s: %s in %.1f s" % (opts.test, summary, time.monotonic() - started))
    if failed and not opts.measure:
        print("FAILED %s: %s" % (opts.test, summary))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
