"""What every runner of the tests does alike: read a case and its directives,
start a program through the launcher, set up the fault library, lay out a
case's directory (with its tmpfs and chattr flags), check a run and the tree it
leaves against the case, and give the verdict."""
import collections
import difflib
import importlib.util
import os
import re
import shlex
import shutil
import stat
import subprocess
import tempfile
import textwrap
import time

SKIPPED = 77  # the status CTest counts as a skipped test (SKIP_RETURN_CODE)

# ---- the directives of a case file -------------------------------------------

# A directive applies once to a case, or once for each name it is given: for
# those, the name is the word that stands at NAME in its first form.
ONCE, PER_NAME = "once", "once for each name"
Directive = collections.namedtuple("Directive", "name applies runners forms")
CASE, LOCK = "run_case.py", "lock_case.py"

# Every directive of every runner, with what each does: the runners' own
# documentation prints this table (describe), and a test holds them to it.
DIRECTIVES = (
    Directive("note", ONCE, (CASE, LOCK), (
        ("note TEXT", "why the case exists: the rule it pins or the fault it guards, in one line; the first "
                      "line of every case file (a case without one fails), ignored by the run"),)),
    Directive("platform", PER_NAME, (CASE,), (
        ("platform NAME", "run only on that platform (linux, windows)"),)),
    Directive("env", PER_NAME, (CASE,), (
        ("env NAME VALUE", "run the program with the environment variable NAME set to VALUE (under Wine "
                           "LC_ALL gives the user's display language and code pages, also where Linux has no "
                           "such locale: env LC_ALL ja_JP.UTF-8 is a Japanese Windows)"),)),
    Directive("mkdir", PER_NAME, (CASE,), (
        ("mkdir NAME", "make a directory in the fresh directory first"),)),
    Directive("dir", PER_NAME, (CASE,), (
        ("dir NAME", "a directory the folder must hold afterwards (when none is given: those made by mkdir)"),)),
    Directive("symlink", PER_NAME, (CASE,), (
        ("symlink NAME TO", "make a symbolic link first (on the Windows leg the program sees it as Wine "
                            "shows a Linux link)"),)),
    Directive("readonly", PER_NAME, (CASE,), (
        ("readonly NAME", "make file NAME read-only (no write permission: on Windows its read-only "
                          "attribute) once the directory is laid out"),)),
    Directive("hardlink", PER_NAME, (CASE,), (
        ("hardlink NAME TO", "give file TO the second name NAME (a hard link: one file, two names) once the "
                             "directory is laid out"),)),
    Directive("age", PER_NAME, (CASE,), (
        ("age NAME SECONDS", "set the last-write time of file NAME SECONDS seconds back from now once the "
                             "directory is laid out (with rerun, when then/ writes NAME: once it is written)"),)),
    Directive("mkfifo", PER_NAME, (CASE,), (
        ("mkfifo NAME", "make a FIFO first (under Wine it is a pipe to the program)"),)),
    Directive("fifo", PER_NAME, (CASE,), (
        ("fifo NAME", "a FIFO the folder must hold afterwards (when none is given: those made by mkfifo); "
                      "a FIFO is never read"),)),
    Directive("numeric", ONCE, (CASE,), (
        ("numeric", "compare the numbers in files within TOLERANCE"),)),
    Directive("fault", ONCE, (CASE,), (
        ("fault CALL:NAME:N", "make the Nth call of CALL (fopen, rename) on file NAME fail (needs "
                              "--fault-library; skipped where there is none); a fault that never comes "
                              "about is said on standard error, which fails the case"),
        ("fault CALL:NAME:K:B", "make CALL (fread, fwrite) on the Kth opening of NAME fail after B bytes "
                                "(as above)"),
        ("fault fsync:NAME:K", "make the flush to the disk of the file from the Kth opening of NAME fail (as "
                               "above)"))),
    Directive("tmpfs", ONCE, (CASE,), (
        ("tmpfs SIZE [free=BYTES] [nr_inodes=N]",
         "the fresh directory is a tmpfs of SIZE bytes (as mount takes it: 64k), so that a write fails with a "
         "full disk (free: after in/, mkdir and symlink, a file \"filler\" leaves exactly BYTES free, a "
         "multiple of the page size) or a create fails (nr_inodes counts the directory itself and every "
         "file)"),)),
    Directive("rerun", ONCE, (CASE,), (
        ("rerun", "the program runs again with the same arguments once the first run has ended, which must "
                  "end with status 0, and the files of then/ are written into the folder (each into the file "
                  "of that name where there is one, emptied and written again as a program writes a file "
                  "anew; made otherwise); stdout, stderr and status are the second run's"),)),
    Directive("recopy", PER_NAME, (CASE,), (
        ("recopy NAME", "with rerun: between the runs, once then/ is written, file NAME is replaced by a copy "
                        "of itself that keeps its last-write time (made under another name, then renamed over "
                        "it): the same bytes and time, but another file"),)),
    Directive("chattr", PER_NAME, (CASE,), (
        ("chattr +i NAME", "make file NAME, or with \".\" the directory, immutable once the directory is laid "
                           "out (such a file cannot be written, renamed or replaced; in such a directory no "
                           "file can be created or renamed); undone after the run"),)),
    Directive("hold", ONCE, (LOCK,), (
        ("hold NAME MS", "hold.exe opens NAME, sharing it for reading only; once it says it holds it the run "
                         "starts, and MS ms after that hold.exe lets go"),)),
)
TABLE = {d.name: d for d in DIRECTIVES}


def honoured(runner):
    """The directives a runner takes, in the table's order."""
    return [d.name for d in DIRECTIVES if runner in d.runners]


def name_at(directive):
    """Where the name of a directive that applies once for each name stands."""
    return directive.forms[0][0].split().index("NAME")


def describe(runner, indent=4, column=21, width=79):
    """The directives a runner takes, each form with what it does, and the
    rule of which may be given more than once: the text the runner's
    documentation holds, word for word."""
    pad = " " * indent
    lines = []
    for name in honoured(runner):
        for form, text in TABLE[name].forms:
            body = textwrap.wrap(text, width - indent - column, break_on_hyphens=False)
            if len(form) + 2 <= column:
                lines.append(pad + form.ljust(column) + body.pop(0))
            else:
                lines.append(pad + form)
            lines += [pad + " " * column + line for line in body]

    def listed(names):
        return ", ".join(names[:-1]) + " and " + names[-1] if len(names) > 1 else names[0]
    once = [n for n in honoured(runner) if TABLE[n].applies == ONCE]
    per_name = [n for n in honoured(runner) if TABLE[n].applies == PER_NAME]
    rule = ("A case fails, before anything runs, on an unknown directive and on one given twice where only "
            "one can apply: " + listed(once) + " once" +
            ("; " + listed(per_name) + " once for each name." if per_name else "."))
    return "\n".join(lines + [""] + textwrap.wrap(rule, width - indent, initial_indent=pad,
                                                  subsequent_indent=pad)) + "\n"


class CaseError(Exception):
    """A case file that the runner cannot honour."""


class Skipped(Exception):
    """A case that cannot run here, and why."""


def directives(case, runner):
    """The directives of CASE/case, split into words: those the runner takes
    (see DIRECTIVES). Anything else, a directive given twice where only one can
    apply, or a case file that does not begin with a note raises CaseError."""
    text = read(os.path.join(case, "case")).decode()
    lines = [l.split() for l in text.splitlines() if l.strip()]
    if not lines or lines[0][0] != "note" or len(lines[0]) < 2:
        raise CaseError("its case file does not begin with a note line")
    taken = honoured(runner)
    seen = set()
    for words in lines:
        word = words[0]
        if word not in taken:
            raise CaseError("unknown directive: " + " ".join(words))
        key = word
        if TABLE[word].applies == PER_NAME:
            at = name_at(TABLE[word])
            key = (word, words[at] if len(words) > at else "")
        if key in seen:
            raise CaseError("%r given twice: only one can apply" % (" ".join(key) if isinstance(key, tuple) else key))
        seen.add(key)
    return lines


def case_env(directives, env=None):
    """The environment of a run: ENV (the runner's own when None) with the
    variables the case's env directives set; None where it sets none and ENV
    is None."""
    settings = [d[1:3] for d in directives if d[0] == "env"]
    if not settings:
        return env
    env = dict(os.environ if env is None else env)
    env.update(settings)
    return env


# The launcher is a shell script, and bash says on standard error that Linux
# has no locale of the name an env directive gives LC_ALL: Wine takes the
# name all the same.
NO_SUCH_LOCALE = re.compile(rb"^(?:/\S*/)?bash: warning: setlocale: LC_ALL: cannot change locale \([^)\n]*\)\r?\n",
                            re.M)


def without_shell_warnings(stderr):
    """STDERR without the launcher's warnings of a locale Linux lacks."""
    return NO_SUCH_LOCALE.sub(b"", stderr)


def named(directives, name):
    """The names that the directives NAME give (their first word), in order."""
    return [d[1] for d in directives if d[0] == name]


# ---- starting the program --------------------------------------------------

def _preview():
    """The preview, which stands alone for developers: the launcher's command
    line is built there, once, and the runners take it from it."""
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "preview", "chamfer-preview.py")
    spec = importlib.util.spec_from_file_location("chamfer_preview", path)
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    return module


launch = _preview().launch


def command(launcher, program, args):
    """The command line that starts PROGRAM with ARGS through LAUNCHER (a
    command line itself, empty for none), from any directory."""
    return launch(launcher, program) + list(args)


def fault_env(library, fault=None, unmet=False):
    """The environment of a run with the fault library loaded, making FAULT
    happen when given; with UNMET, a fault that never comes about is said on
    standard error at the end of the run."""
    env = dict(os.environ)
    env["LD_PRELOAD"] = os.path.abspath(library)
    if fault is not None:
        env["CHAMFER_FAULT"] = fault
    if unmet:
        env["CHAMFER_FAULT_UNMET"] = "report"
    # A sanitizer runtime wants to come first; the fault library only wraps a
    # few calls and passes them on.
    env["ASAN_OPTIONS"] = env.get("ASAN_OPTIONS", "") + ":verify_asan_link_order=0"
    return env


# When Wine's loader cannot lay out a new process's memory it ends with status
# 1 before anything of the program is loaded. The launcher lets through
# Wine's err channel of "virtual" for it, so such a start says this and
# nothing else on standard error; no run of the program can say it.
NOT_STARTED = re.compile(rb"err:virtual:virtual_alloc_first_teb wine: failed to map the shared user data: [0-9a-f]+\n")


def never_started(status, stderr):
    """True when Wine ended a run before the program was loaded."""
    return status == 1 and NOT_STARTED.fullmatch(stderr.replace(b"\r\n", b"\n")) is not None


def run_started(run):
    """The finished process of run() (a function that runs the program and
    returns its CompletedProcess with the standard error captured). A start
    that Wine ended before the program was loaded is tried once more, and
    the runner says so."""
    proc = run()
    if never_started(proc.returncode, proc.stderr):
        print("note: Wine ended the start before the program was loaded (%s); started it once more"
              % proc.stderr.decode(errors="replace").strip())
        proc = run()
    return proc


# ---- a case's files --------------------------------------------------------

def read(path, default=b""):
    if not os.path.exists(path):
        return default
    with open(path, "rb") as f:
        return f.read()


def expand_repeat(data):
    """The bytes a .repeat file stands for: a line "@repeat N TEXT" is its TEXT,
    with the line's own line end, N times; every other line as it is."""
    out = []
    for line in data.splitlines(keepends=True):
        match = re.match(rb"@repeat (\d+) (.*)$", line, re.S)
        out.append(match.group(2) * int(match.group(1)) if match else line)
    return b"".join(out)


def load_tree(folder):
    """The files of a case's folder (in/, expect/), X.repeat as X."""
    files = {}
    if not os.path.isdir(folder):
        return files
    for name in sorted(os.listdir(folder)):
        data = read(os.path.join(folder, name))
        if name.endswith(".repeat"):
            name, data = name[: -len(".repeat")], expand_repeat(data)
        files[name] = data
    return files


def variant(case, name, platform):
    """CASE/NAME.PLATFORM where the case has one, otherwise CASE/NAME."""
    specific = os.path.join(case, name + "." + platform)
    return specific if os.path.exists(specific) else os.path.join(case, name)


def listing(folder):
    """The directory's files and their bytes (anything but a file as None)."""
    files = {}
    for name in sorted(os.listdir(folder)):
        path = os.path.join(folder, name)
        files[name] = read(path) if os.path.isfile(path) and not os.path.islink(path) else None
    return files


def runnable(directives, platform, fault_library):
    """Raises Skipped when the case cannot run here: on another platform,
    without root for its tmpfs or chattr, without the fault library."""
    platforms = named(directives, "platform")
    if platforms and platform not in platforms:
        raise Skipped("only on " + ", ".join(platforms))
    if root_directives(directives) and os.geteuid() != 0:
        raise Skipped("needs root for " + ", ".join(sorted({d[0] for d in root_directives(directives)})))
    if named(directives, "fault") and not fault_library:
        raise Skipped("no fault library on this platform")


def set_up(case, directives):
    """A fresh directory laid out for the case, on its tmpfs and with its
    flags set: (the directory, the directories made, the filler's size or
    None). Raises Skipped, with nothing left behind, where the mount or a flag
    cannot be made."""
    work = tempfile.mkdtemp(prefix="chamfer-e2e-")
    why = mount_tmpfs(directives, work)
    if why:
        os.rmdir(work)
        raise Skipped(why)
    made = lay_out(case, directives, work)
    filler = fill(directives, work)
    why = freeze(directives, work)
    if why:
        release({})
        shutil.rmtree(work)
        raise Skipped(why)
    return work, made, filler


def lay_out(case, directives, work):
    """Puts the case's in/ into WORK and makes what its directives ask for;
    returns the directories made."""
    for name, data in load_tree(os.path.join(case, "in")).items():
        with open(os.path.join(work, name), "wb") as f:
            f.write(data)
    made = set()
    for d in directives:
        if d[0] == "mkdir":
            os.mkdir(os.path.join(work, d[1]))
            made.add(d[1])
        elif d[0] == "symlink":
            os.symlink(d[2], os.path.join(work, d[1]))
        elif d[0] == "mkfifo":
            os.mkfifo(os.path.join(work, d[1]))
    for name in named(directives, "readonly"):
        os.chmod(os.path.join(work, name), 0o444)
    for d in directives:
        if d[0] == "hardlink":
            os.link(os.path.join(work, d[2]), os.path.join(work, d[1]))
    later = set(load_tree(os.path.join(case, "then"))) if any(d[0] == "rerun" for d in directives) else set()
    set_back(directives, work, lambda name: name not in later)
    return made


def set_back(directives, work, chosen):
    """Sets the last-write time of each file an age directive names, where
    chosen(name) holds, its seconds back from now."""
    now = time.time()
    for d in directives:
        if d[0] == "age" and chosen(d[1]):
            path = os.path.join(work, d[1])
            os.utime(path, (os.stat(path).st_atime, now - float(d[2])), follow_symlinks=False)


def write_then(case, work, directives=()):
    """Writes the case's then/ into WORK between two runs, into the very file
    of each name where there is one, as a program that writes a file anew;
    then sets back the times that age directives give those names, and makes
    the copies that recopy directives ask for."""
    written = load_tree(os.path.join(case, "then"))
    for name, data in written.items():
        path = os.path.join(work, name)
        with open(path, "r+b" if os.path.isfile(path) else "wb") as f:
            f.truncate(0)
            f.write(data)
    set_back(directives, work, lambda name: name in written)
    for name in named(directives, "recopy"):
        path = os.path.join(work, name)
        copy = os.path.join(work, name + ".recopy")
        shutil.copy2(path, copy)
        os.replace(copy, path)


# ---- tmpfs and chattr: set up, and released however the run ends -----------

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
    """Leaves exactly the free room a case's tmpfs asks for; returns the
    filler's size, or None when there is none."""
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


# ---- checking a run --------------------------------------------------------

# Relative tolerance for numbers in the files of cases marked "numeric": the
# C runtimes' atan2, sin and cos differ in the last bit now and then, which can
# move the 12th decimal of a chamfer coordinate. A real fault moves far more.
TOLERANCE = 1e-11
NUMBER = re.compile(rb"-?\d+\.\d+")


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


def check_tree(case, directives, platform, work, made=(), filler=None):
    """The failures of the directory a run left against the case's expect/,
    and its files (name to bytes). Links are passed over, the directories
    (dir, or those made) and FIFOs (fifo, or those made) must still be there,
    and the filler must keep its size."""
    failures = []
    dirs = set(named(directives, "dir")) or set(made)
    fifos = set(named(directives, "fifo")) or set(named(directives, "mkfifo"))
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
    numeric = any(d[0] == "numeric" for d in directives)
    failures += check_files(actual, load_tree(variant(case, "expect", platform)), numeric)
    return failures, actual


# The program's lock file, which stays in the folder: a run that puts a result
# back keeps that result's identity in it, which differs from run to run.
LOCK_FILE = "chamfer.lock"


def check_files(actual, expected, numeric=False):
    """The failures of the files the directory holds against those expected;
    the lock file is compared by its presence alone."""
    failures = []
    for name in sorted(set(actual) | set(expected)):
        if name not in expected:
            failures.append("unexpected file " + name)
            show(name, actual[name], b"")
        elif name not in actual:
            failures.append("missing file " + name)
        elif name == LOCK_FILE:
            continue
        elif actual[name] != expected[name] and not (numeric and numbers_match(actual[name], expected[name])):
            failures.append("file %s differs" % name)
            show(name, actual[name], expected[name])
    return failures


def verdict(name, failures, work=None):
    """Prints the failures of NAME (and where its directory is kept for a
    look), or removes the directory; the exit status."""
    if failures:
        print("FAILED %s\n  %s" % (name, "\n  ".join(failures + (["left in " + work] if work else []))))
        return 1
    if work:
        shutil.rmtree(work)
    return 0


def report(failures, passed):
    """Prints each failure on a line "FAILED ...", or when there is none the
    line PASSED; the exit status."""
    for failure in failures:
        print("FAILED " + failure)
    if not failures:
        print(passed)
    return 1 if failures else 0
