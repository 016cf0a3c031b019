#!/usr/bin/env python3
"""The usage's language on a console and in a file, under Wine (Windows only).

    help_console.py --program chamfer.exe --screen screen.exe --launcher WINE_RUN
                    --english FILE --japanese FILE

A pipe is what the end-to-end cases give the program; a user types /? in a
console window, or sends it to a file. This runs chamfer.exe /? in a console
of its own (screen.exe, which reads back what the console shows) and with its
output in a file, each with the user's display language that Wine takes from
LC_ALL, and checks what comes out against --english (the English usage) and
--japanese (the Japanese usage in Shift_JIS, as a pipe gets it; both with LF
line ends):

    Japanese, console in code page 932     the Japanese on the screen
    Japanese, console in code page 65001   the Japanese on the screen
    Japanese, console in code page 437     the English (the Japanese garbled)
    English, console in code page 932      the English
    Japanese, output in a file             the Japanese, its Shift_JIS bytes

Exit status 0 when every run passed, 1 otherwise ("FAILED ..." says which).
"""
import argparse
import os
import shutil
import subprocess
import sys
import tempfile

from harness import command, report, without_shell_warnings

JAPANESE, ENGLISH = "ja_JP.UTF-8", "C"
CONSOLES = ((JAPANESE, 932, "japanese"), (JAPANESE, 65001, "japanese"), (JAPANESE, 437, "english"),
            (ENGLISH, 932, "english"))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    parser.add_argument("--screen", required=True)
    parser.add_argument("--launcher", required=True)
    parser.add_argument("--english", required=True)
    parser.add_argument("--japanese", required=True)
    args = parser.parse_args()
    with open(args.english, "rb") as f:
        english = f.read()
    with open(args.japanese, "rb") as f:
        japanese = f.read()
    shown = {"english": english.decode("ascii"), "japanese": japanese.decode("cp932")}

    failures = []
    with tempfile.TemporaryDirectory(prefix="chamfer-help-console-") as work:
        # In the folder it runs in, where the console's command line names it.
        shutil.copy(args.program, os.path.join(work, "chamfer.exe"))
        for locale, code_page, language in CONSOLES:
            what = "LC_ALL=%s, console in code page %d" % (locale, code_page)
            screen = os.path.join(work, "screen.txt")
            line = command(args.launcher, args.screen, [str(code_page), "screen.txt", ".\\chamfer.exe", "/?"])
            done = subprocess.run(line, cwd=work, env=dict(os.environ, LC_ALL=locale), stdin=subprocess.DEVNULL,
                                  capture_output=True, timeout=120)
            if done.returncode != 0 or not os.path.exists(screen):
                failures.append("%s: screen.exe ended with status %d: %r"
                                % (what, done.returncode, without_shell_warnings(done.stderr)[:300]))
                continue
            with open(screen, "rb") as f:
                status, _, text = f.read().decode("utf-8").partition("\n")
            os.remove(screen)
            if status != "0":
                failures.append("%s: exit status %s" % (what, status))
            if text != shown[language]:
                failures.append("%s: the screen is not the %s usage: %r" % (what, language.capitalize(), text[:200]))

        what = "LC_ALL=%s, output in a file" % JAPANESE
        with open(os.path.join(work, "usage.txt"), "wb") as out:
            done = subprocess.run(command(args.launcher, os.path.join(work, "chamfer.exe"), ["/?"]),
                                  cwd=work, env=dict(os.environ, LC_ALL=JAPANESE), stdin=subprocess.DEVNULL,
                                  stdout=out, stderr=subprocess.PIPE, timeout=120)
        with open(os.path.join(work, "usage.txt"), "rb") as f:
            written = f.read()
        if done.returncode != 0:
            failures.append("%s: exit status %d" % (what, done.returncode))
        if written != japanese.replace(b"\n", b"\r\n"):
            failures.append("%s: not the Japanese usage in Shift_JIS: %r" % (what, written[:200]))
        if without_shell_warnings(done.stderr) != b"":
            failures.append("%s: standard error: %r" % (what, done.stderr[:200]))
    return report(failures, "passed: the usage in Japanese on consoles in code pages 932 and 65001 and in a file, "
                            "in English at 437 and for an English user")


if __name__ == "__main__":
    sys.exit(main())
