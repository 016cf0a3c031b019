#!/usr/bin/env python3
"""Runs one end-to-end case of chamfer as the host runs the program.

    run_case.py --program PATH [--launcher CMD] [--platform linux|windows]
                [--fault-library PATH] CASE_DIR

The case is a folder:

    args        the program's arguments, one a line (none when absent)
    in/         files put into a fresh directory before the run
    expect/     every file the directory must hold afterwards, byte for byte
                (the lock file chamfer.lock by its presence alone: a run that
                put a result back keeps its own record there)
    then/       with rerun: files written into the directory between the runs
    stdout      expected standard output (empty when absent)
    stderr      expected standard error (empty when absent)
    status      expected exit status as a process sees it (0 when absent)
    case        directives, one a line, as below

The directives (the harness's table, harness.DIRECTIVES):

    note TEXT            why the case exists: the rule it pins or the fault it
                         guards, in one line; the first line of every case file
                         (a case without one fails), ignored by the run
    platform NAME        run only on that platform (linux, windows)
    env NAME VALUE       run the program with the environment variable NAME set
                         to VALUE (under Wine LC_ALL gives the user's display
                         language and code pages, also where Linux has no such
                         locale: env LC_ALL ja_JP.UTF-8 is a Japanese Windows)
    mkdir NAME           make a directory in the fresh directory first
    dir NAME             a directory the folder must hold afterwards (when none
                         is given: those made by mkdir)
    symlink NAME TO      make a symbolic link first (on the Windows leg the
                         program sees it as Wine shows a Linux link)
    readonly NAME        make file NAME read-only (no write permission: on
                         Windows its read-only attribute) once the directory is
                         laid out
    hardlink NAME TO     give file TO the second name NAME (a hard link: one
                         file, two names) once the directory is laid out
    age NAME SECONDS     set the last-write time of file NAME SECONDS seconds
                         back from now once the directory is laid out (with
                         rerun, when then/ writes NAME: once it is written)
    mkfifo NAME          make a FIFO first (under Wine it is a pipe to the
                         program)
    fifo NAME            a FIFO the folder must hold afterwards (when none is
                         given: those made by mkfifo); a FIFO is never read
    numeric              compare the numbers in files within TOLERANCE
    fault CALL:NAME:N    make the Nth call of CALL (fopen, rename) on file NAME
                         fail (needs --fault-library; skipped where there is
                         none); a fault that never comes about is said on
                         standard error, which fails the case
    fault CALL:NAME:K:B  make CALL (fread, fwrite) on the Kth opening of NAME
                         fail after B bytes (as above)
    fault fsync:NAME:K   make the flush to the disk of the file from the Kth
                         opening of NAME fail (as above)
    tmpfs SIZE [free=BYTES] [nr_inodes=N]
                         the fresh directory is a tmpfs of SIZE bytes (as mount
                         takes it: 64k), so that a write fails with a full disk
                         (free: after in/, mkdir and symlink, a file "filler"
                         leaves exactly BYTES free, a multiple of the page
                         size) or a create fails (nr_inodes counts the
                         directory itself and every file)
    rerun                the program runs again with the same arguments once
                         the first run has ended, which must end with status 0,
                         and the files of then/ are written into the folder
                         (each into the file of that name where there is one,
                         emptied and written again as a program writes a file
                         anew; made otherwise); stdout, stderr and status are
                         the second run's
    recopy NAME          with rerun: between the runs, once then/ is written,
                         file NAME is replaced by a copy of itself that keeps
                         its last-write time (made under another name, then
                         renamed over it): the same bytes and time, but another
                         file
    chattr +i NAME       make file NAME, or with "." the directory, immutable
                         once the directory is laid out (such a file cannot be
                         written, renamed or replaced; in such a directory no
                         file can be created or renamed); undone after the run

    A case fails, before anything runs, on an unknown directive and on one
    given twice where only one can apply: note, numeric, fault, tmpfs and
    rerun once; platform, env, mkdir, dir, symlink, readonly, hardlink,
    age, mkfifo, fifo, recopy and chattr once for each name.

Cases with tmpfs or chattr need root and are skipped without it or where the
mount or the flag cannot be made; the mount is taken down and the flags undone
however the run ends. The filler is not compared, but must keep its size.

Where the outcome differs by platform, a case says so explicitly: stdout,
stderr, status and expect/ may each have a variant named NAME.linux or
NAME.windows, used on that platform instead.

A file named X.repeat in in/, expect/ or then/ stands for file X: its lines are taken
byte for byte, except that a line "@repeat N TEXT" stands for its TEXT (with
the line's own line end) N times.

Standard output and error of a Windows program arrive with CR LF line ends;
on that platform they are compared with CR LF read as LF. Files are always
compared byte for byte (or, in numeric cases, number by number).
"""
import argparse
import os
import subprocess
import sys

from harness import (CASE, SKIPPED, CaseError, Skipped, case_env, check_run, check_tree, command, directives,
                     fault_env, named, read, release, run_started, runnable, set_up, thaw, verdict,
                     without_shell_warnings, write_then)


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
        given = directives(case, CASE)
    except CaseError as e:
        return verdict(os.path.basename(case), [str(e)])
    try:
        runnable(given, platform, opts.fault_library)
        faults = named(given, "fault")
        env = case_env(given, fault_env(opts.fault_library, faults[0], unmet=True) if faults else None)
        args = read(os.path.join(case, "args")).decode("utf-8").splitlines()
        work, made, filler = set_up(case, given)
    except Skipped as why:
        print("skipped: %s" % why)
        return SKIPPED

    def run():
        proc = run_started(lambda: subprocess.run(command(opts.launcher, opts.program, args), cwd=work, env=env,
                                                  stdin=subprocess.DEVNULL, capture_output=True, timeout=100))
        if named(given, "env"):
            proc.stderr = without_shell_warnings(proc.stderr)
        return proc
    proc = run()
    failures = []
    if any(d[0] == "rerun" for d in given):
        if proc.returncode != 0:
            failures.append("the first run ended with status %d: %r" % (proc.returncode, proc.stderr[:200]))
        write_then(case, work, given)
        proc = run()
    thaw()
    failures += check_run(proc, case, platform)
    more, actual = check_tree(case, given, platform, work, made, filler)
    release(actual)
    return verdict(os.path.basename(case), failures + more, work)


if __name__ == "__main__":
    try:
        sys.exit(main())
    finally:
        release()
