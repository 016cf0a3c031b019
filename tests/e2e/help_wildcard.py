#!/usr/bin/env python3
"""Help on Windows, where the start-up expands wildcards in the arguments.

    help_wildcard.py --program chamfer.exe --launcher WINE_RUN --input FILE --usage FILE

"/?" is a pattern for the one-character names in the root of the current
drive, and "-?" one for the two-character names beginning with "-" in the
current folder. This lays out a drive of its own (a Wine drive letter on a
scratch folder) whose root holds a file "q" and whose folder "work" holds a
file "-1" beside the exchange file, starts the program in "work" with each
form, and checks that it still answers with the usage (--usage, LF line
ends), status 0, and leaves the folder as it was. Exit status 0 when every
form passed, 1 otherwise ("FAILED ..." says which).
"""
import argparse
import os
import string
import subprocess
import sys
import tempfile

from harness import command, listing, report


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    parser.add_argument("--launcher", required=True)
    parser.add_argument("--input", required=True)
    parser.add_argument("--usage", required=True)
    args = parser.parse_args()
    with open(args.usage, "rb") as f:
        usage = f.read()
    with open(args.input, "rb") as f:
        exchange = f.read()

    # The launcher's prefix: WINEPREFIX, or the one beside the program.
    prefix = os.environ.get("WINEPREFIX") or os.path.join(
        os.path.dirname(os.path.abspath(args.program)), "wineprefix")
    # Makes the prefix when there is none yet, so that its drives exist.
    subprocess.run(command(args.launcher, args.program, ["--version"]),
                   stdin=subprocess.DEVNULL, capture_output=True, timeout=120)
    devices = os.path.join(prefix, "dosdevices")
    letter = next((l for l in reversed(string.ascii_lowercase[3:25])
                   if not os.path.lexists(os.path.join(devices, l + ":"))), None)
    if letter is None:
        print("FAILED no free drive letter in " + devices)
        return 1

    failures = []
    with tempfile.TemporaryDirectory(prefix="chamfer-help-") as scratch:
        root = os.path.join(scratch, "root")
        work = os.path.join(root, "work")
        os.makedirs(work)
        open(os.path.join(root, "q"), "wb").close()
        open(os.path.join(work, "-1"), "wb").close()
        with open(os.path.join(work, "jwc_temp.txt"), "wb") as f:
            f.write(exchange)
        drive = os.path.join(devices, letter + ":")
        os.symlink(root, drive)
        try:
            before = listing(work)
            for form in ("/?", "-?"):
                run = subprocess.run(command(args.launcher, args.program, [form]),
                                     cwd=work, stdin=subprocess.DEVNULL, capture_output=True, timeout=120)
                stdout = run.stdout.replace(b"\r\n", b"\n")
                if run.returncode != 0:
                    failures.append("%s: exit status %d" % (form, run.returncode))
                if stdout != usage:
                    failures.append("%s: standard output differs: %r" % (form, stdout[:200]))
                if run.stderr.replace(b"\r\n", b"\n") != b"":
                    failures.append("%s: standard error: %r" % (form, run.stderr[:200]))
                if listing(work) != before:
                    failures.append("%s: the folder changed: %s" % (form, sorted(listing(work))))
                    for name in os.listdir(work):
                        os.remove(os.path.join(work, name))
                    for name, data in before.items():
                        with open(os.path.join(work, name), "wb") as f:
                            f.write(data)
        finally:
            os.remove(drive)
    return report(failures, "passed: /? and -? answer with the usage on drive %s: beside \\q and work\\-1"
                  % letter.upper())


if __name__ == "__main__":
    sys.exit(main())
