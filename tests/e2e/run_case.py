#!/usr/bin/env python3
"""Runs one end-to-end case of chamfer as the host runs the program.

    run_case.py --program PATH [--launcher CMD] [--platform linux|windows] CASE_DIR

The case is a folder:

    args        the program's arguments, one a line (none when absent)
    in/         files put into a fresh directory before the run
    expect/     every file the directory must hold afterwards, byte for byte
    stdout      expected standard output (empty when absent)
    stderr      expected standard error (empty when absent)
    status      expected exit status as a process sees it (0 when absent)
    case        directives, one a line:
                  note TEXT        why the case exists: the rule it pins or the
                                   fault it guards, in one line; the first line
                                   of every case file (a case without one
                                   fails), ignored by the run
                  platform NAME    run only on that platform (linux, windows)
                  mkdir NAME       make a directory in the fresh directory first
                  dir NAME         a directory the folder must hold afterwards
                                   (when none is given: those made by mkdir)
                  symlink NAME TO  make a symbolic link first (linux only)
                  readonly NAME    make file NAME read-only (no write
                                   permission: on Windows its read-only
                                   attribute) once the directory is laid out
                  mkfifo NAME      make a FIFO first (linux only)
                  fifo NAME        a FIFO the folder must hold afterwards
                                   (when none is given: those made by mkfifo);
                                   a FIFO is never read
                  numeric          compare the numbers in files within TOLERANCE
                  fault CALL:NAME:N  make the Nth call of CALL (fopen, rename)
                                   on file NAME fail (needs --fault-library;
                                   skipped where there is none)
                  fault CALL:NAME:K:B  make CALL (fread, fwrite) on the Kth
                                   opening of NAME fail after B bytes (as
                                   above)
                  tmpfs SIZE [free=BYTES] [nr_inodes=N]
                                   the fresh directory is a tmpfs of SIZE
                                   bytes (as mount takes it: 64k), so that a
                                   write fails with a full disk (free: after
                                   in/, mkdir and symlink, a file "filler"
                                   leaves exactly BYTES free, a multiple of
                                   the page size) or a create fails (nr_inodes
                                   counts the directory itself and every file)
                  chattr +i NAME   make file NAME, or with "." the directory,
                                   immutable once the directory is laid out
                                   (such a file cannot be written, renamed or
                                   replaced; in such a directory no file can
                                   be created or renamed); undone after the run
                A case fails, before anything runs, on an unknown directive
                and on one given twice where only one can apply: note, numeric,
                fault and tmpfs once, platform, mkdir, dir, symlink, readonly and
                chattr once for each name.
                Cases with tmpfs or chattr need root and are skipped without
                it or where the mount or the flag cannot be made; the mount is
                taken down and the flags undone however the run ends. The
                filler is not compared, but must keep its size.

Where the outcome differs by platform, a case says so explicitly: stdout,
stderr, status and expect/ may each have a variant named NAME.linux or
NAME.windows, used on that platform instead.

A file named X.repeat in in/ or expect/ stands for file X: its lines are taken
byte for byte, except that a line "@repeat N TEXT" stands for its TEXT (with
the line's own line end) N times.

Standard output and error of a Windows program arrive with CR LF line ends;
on that platform they are compared with CR LF read as LF. Files are always
compared byte for byte (or, in numeric cases, number by number).
"""
import argparse
import difflib
import os
import re
import shutil
import stat
import subprocess
import sys
import tempfile
import time

from harness import CaseError, command, directives as read_directives, fault_env

# Relative tolerance for numbers in the files of cases marked "numeric": the
# C runtimes' atan2, sin and cos differ in the last bit now and then, which can
# move the 12th decimal of a chamfer coordinate. A real fault moves far more.
TOLERANCE = 1e-11

SKIPPED = 77
NUMBER = re.compile(rb"-?\d+\.\d+")


def expand_repeat(data):
    out = []
    for line in data.splitlines(keepends=True):
        match = re.match(rb"@repeat (\d+) (.*)$", line, re.S)
        out.append(match.group(2) * int(match.group(1)) if match else line)
    return b"".join(out)


def load_tree(folder):
    files = {}
    if not os.path.isdir(folder):
        return files
    for name in sorted(os.listdir(folder)):
        with open(os.path.join(folder, name), "rb") as f:
            data = f.read()
        if name.endswith(".repeat"):
            name, data = name[: -len(".repeat")], expand_repeat(data)
        files[name] = data
    return files


def variant(case, name, platform):
    specific = os.path.join(case, name + "." + platform)
    return specific if os.path.exists(specific) else os.path.join(case, name)


def read(path, default=b""):
    if not os.path.exists(path):
        return default
    with open(path, "rb") as f:
        return f.read()


def numbers_match(actual, expected):
    """Same text between the numbers, and numbers within TOLERANCE."""
    if NUMBER.split(actual) != NUMBER.split(expected):
        return False
    got, want = NUMBER.findall(actual), NUMBER.findall(expected)
    if len(got) != len(want):
        return False
    for g, w in zip(got, want):
        a, b = float(g), float(w)
        if abs(a - b) > TOLERANCE * max(1.0, abs(b)):
            return False
    return True


def show(label, actual, expected):
    lines = difflib.unified_diff(
        [repr(l) for l in expected.splitlines(keepends=True)],
        [repr(l) for l in actual.splitlines(keepends=True)],
        "expected " + label, "actual " + label, lineterm="", n=2)
    out = list(lines)
    print("\n".join(out[:60]) + ("\n..." if len(out) > 60 else ""))


# What a case has mounted, and the chattr that undoes each flag it set: undone
# by release() however the run ends.
MOUNTS = []
FROZEN = []
FILLER = "filler"


def root_directives(directives):
    return [d for d in directives if d[0] in ("tmpfs", "chattr")]


def mount_tmpfs(directives, work):
    """Mounts the tmpfs a case asks for on `work`; returns why it cannot, or None."""
    for d in directives:
        if d[0] != "tmpfs":
            continue
        options = ["size=" + d[1]] + [o for o in d[2:] if o.startswith("nr_inodes=")]
        done = subprocess.run(["mount", "-t", "tmpfs", "-o", ",".join(options), "chamfer-e2e", work],
                              capture_output=True, text=True)
        if done.returncode != 0:
            return "cannot mount a tmpfs: " + (done.stderr.strip().splitlines() or [""])[0]
        MOUNTS.append(work)
    return None


def fill(directives, work):
    """Leaves exactly the free room a case's tmpfs asks for."""
    for d in directives:
        for o in d[2:] if d[0] == "tmpfs" else []:
            if not o.startswith("free="):
                continue
            want = int(o[len("free="):])
            fs = os.statvfs(work)
            room = fs.f_bavail * fs.f_frsize
            if want % fs.f_frsize or want > room:
                raise SystemExit("free=%d: not a multiple of %d or more than the %d bytes free"
                                 % (want, fs.f_frsize, room))
            with open(os.path.join(work, FILLER), "wb") as f:
                f.write(bytes(room - want))
            fs = os.statvfs(work)
            if fs.f_bavail * fs.f_frsize != want:
                raise SystemExit("free=%d: the filler left %d bytes" % (want, fs.f_bavail * fs.f_frsize))
            return room - want
    return None


def freeze(directives, work):
    """Applies the case's chattr directives; returns why it cannot, or None."""
    for d in directives:
        if d[0] != "chattr":
            continue
        path = os.path.normpath(os.path.join(work, d[2]))
        done = subprocess.run(["chattr", d[1], path], capture_output=True, text=True)
        if done.returncode != 0:
            return "cannot chattr: " + (done.stderr.strip().splitlines() or [""])[0]
        FROZEN.append(("-" + d[1][1:], path))
    return None


def thaw():
    while FROZEN:
        subprocess.run(["chattr", *FROZEN[-1]], check=True)
        FROZEN.pop()


def release(keep=None):
    """Undoes every chattr, then takes down the mount, even when a chattr
    cannot be undone. The files in `keep` (name to bytes) are put back into
    the bare directory for a look."""
    while FROZEN:
        subprocess.run(["chattr", *FROZEN.pop()], capture_output=True)
    while MOUNTS:
        work = MOUNTS.pop()
        for attempt in range(20):
            if subprocess.run(["umount", work], capture_output=True).returncode == 0:
                break
            time.sleep(0.1)  # a process that had it as its directory is ending
        else:
            subprocess.run(["umount", "-l", work], check=True)
        if keep is None:
            os.rmdir(work)  # the run broke off: nothing to look at
        for name, data in (keep or {}).items():
            with open(os.path.join(work, name), "wb") as f:
                f.write(data)


def check_run(proc, case, platform):
    """The failures of a finished run: its exit status, standard output and error."""
    failures = []
    status = int(read(variant(case, "status", platform), b"0").strip() or b"0")
    if proc.returncode != status:
        failures.append("exit status %d, expected %d" % (proc.returncode, status))
    for stream, got in (("stdout", proc.stdout), ("stderr", proc.stderr)):
        if platform == "windows":
            got = got.replace(b"\r\n", b"\n")
        want = read(variant(case, stream, platform))
        if got != want:
            failures.append(stream + " differs")
            show(stream, got, want)
    return failures


def check_files(actual, expected, numeric=False):
    """The failures of the files the directory holds against those expected."""
    failures = []
    for name in sorted(set(actual) | set(expected)):
        if name not in expected:
            failures.append("unexpected file " + name)
            show(name, actual[name], b"")
        elif name not in actual:
            failures.append("missing file " + name)
        elif actual[name] != expected[name] and not (numeric and numbers_match(actual[name], expected[name])):
            failures.append("file %s differs" % name)
            show(name, actual[name], expected[name])
    return failures


def verdict(case, failures, work):
    """Prints the failures and keeps the directory, or removes it; the exit status."""
    if failures:
        print("FAILED %s\n  %s\n  left in %s" % (os.path.basename(case), "\n  ".join(failures), work))
        return 1
    shutil.rmtree(work)
    return 0


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    parser.add_argument("--launcher", default="")
    parser.add_argument("--platform", default="linux", choices=["linux", "windows"])
    parser.add_argument("--fault-library", default="")
    parser.add_argument("case")
    opts = parser.parse_args()
    case, platform = opts.case, opts.platform

    try:
        directives = read_directives(case, single={"numeric", "fault", "tmpfs"},
                                     repeated={"platform", "mkdir", "dir", "symlink", "mkfifo", "fifo", "readonly", "chattr"})
    except CaseError as e:
        print("FAILED %s\n  %s" % (os.path.basename(case), e))
        return 1
    platforms = [d[1] for d in directives if d[0] == "platform"]
    if platforms and platform not in platforms:
        print("skipped: only on " + ", ".join(platforms))
        return SKIPPED
    if root_directives(directives) and os.geteuid() != 0:
        print("skipped: needs root for " + ", ".join(sorted({d[0] for d in root_directives(directives)})))
        return SKIPPED
    numeric = any(d[0] == "numeric" for d in directives)
    env = None
    faults = [d[1] for d in directives if d[0] == "fault"]
    if faults:
        if not opts.fault_library:
            print("skipped: no fault library on this platform")
            return SKIPPED
        env = fault_env(opts.fault_library, faults[0])

    args = read(os.path.join(case, "args")).decode("utf-8").splitlines()
    work = tempfile.mkdtemp(prefix="chamfer-e2e-")
    why = mount_tmpfs(directives, work)
    if why:
        os.rmdir(work)
        print("skipped: " + why)
        return SKIPPED
    dirs = set()
    for name, data in load_tree(os.path.join(case, "in")).items():
        with open(os.path.join(work, name), "wb") as f:
            f.write(data)
    for d in directives:
        if d[0] == "mkdir":
            os.mkdir(os.path.join(work, d[1]))
            dirs.add(d[1])
        elif d[0] == "symlink":
            os.symlink(d[2], os.path.join(work, d[1]))
        elif d[0] == "mkfifo":
            os.mkfifo(os.path.join(work, d[1]))
    for d in directives:
        if d[0] == "readonly":
            os.chmod(os.path.join(work, d[1]), 0o444)
    filler = fill(directives, work)
    why = freeze(directives, work)
    if why:
        release({})
        shutil.rmtree(work)
        print("skipped: " + why)
        return SKIPPED

    proc = subprocess.run(command(opts.launcher, opts.program, args), cwd=work, env=env, stdin=subprocess.DEVNULL, capture_output=True, timeout=100)
    thaw()

    failures = check_run(proc, case, platform)

    dirs = {d[1] for d in directives if d[0] == "dir"} or dirs
    fifos = {d[1] for d in directives if d[0] == "fifo"} or {d[1] for d in directives if d[0] == "mkfifo"}
    expected = load_tree(variant(case, "expect", platform))
    actual = {}
    for name in sorted(os.listdir(work)):
        path = os.path.join(work, name)
        if os.path.islink(path) or name in dirs:
            continue
        if filler is not None and name == FILLER:
            if os.path.getsize(path) != filler:
                failures.append("the filler changed its size")
            continue
        if os.path.isdir(path):
            failures.append("unexpected directory " + name)
            continue
        if stat.S_ISFIFO(os.stat(path).st_mode):
            if name not in fifos:
                failures.append("unexpected FIFO " + name)
            continue
        actual[name] = read(path)
    for name in dirs:
        if not os.path.isdir(os.path.join(work, name)):
            failures.append("directory %s is gone" % name)
    for name in fifos:
        path = os.path.join(work, name)
        if not (os.path.lexists(path) and stat.S_ISFIFO(os.lstat(path).st_mode)):
            failures.append("FIFO %s is gone" % name)
    failures += check_files(actual, expected, numeric)

    release(actual)
    return verdict(case, failures, work)


if __name__ == "__main__":
    try:
        sys.exit(main())
    finally:
        release()
