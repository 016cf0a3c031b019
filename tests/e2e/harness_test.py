#!/usr/bin/env python3
"""The harness's own table and helpers: what a case file may hold for each
runner, the runners' documentation of it, the launcher's command line, the
starts that Wine ended before the program was loaded and the reading of
.repeat files."""
import ast
import os
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import harness  # noqa: E402
from harness import CASE, LOCK, CaseError  # noqa: E402


def parse(text, runner=CASE):
    with tempfile.TemporaryDirectory() as case:
        if text is not None:
            with open(os.path.join(case, "case"), "w") as f:
                f.write(text)
        return harness.directives(case, runner)


class Directives(unittest.TestCase):
    def test_refused(self):
        for runner, text, why in (
                (CASE, None, "does not begin with a note"),
                (CASE, "", "does not begin with a note"),
                (CASE, "mkdir a\nnote late\n", "does not begin with a note"),
                (CASE, "note\n", "does not begin with a note"),
                (LOCK, "hold a 10\n", "does not begin with a note"),
                (CASE, "note x\nnote y\n", "'note' given twice"),
                (CASE, "note x\nfault fopen:A:1\nfault rename:B:1\n", "'fault' given twice"),
                (CASE, "note x\ntmpfs 64k\ntmpfs 128k\n", "'tmpfs' given twice"),
                (CASE, "note x\nnumeric\nnumeric\n", "'numeric' given twice"),
                (CASE, "note x\nrerun\nrerun\n", "'rerun' given twice"),
                (CASE, "note x\nplatform linux\nplatform linux\n", "'platform linux' given twice"),
                (CASE, "note x\nenv LC_ALL C\nenv LC_ALL ja_JP.UTF-8\n", "'env LC_ALL' given twice"),
                (CASE, "note x\nmkdir a\nmkdir a\n", "'mkdir a' given twice"),
                (CASE, "note x\ndir a\ndir a\n", "'dir a' given twice"),
                (CASE, "note x\nsymlink L a\nsymlink L b\n", "'symlink L' given twice"),
                (CASE, "note x\nreadonly f\nreadonly f\n", "'readonly f' given twice"),
                (CASE, "note x\nhardlink H a\nhardlink H b\n", "'hardlink H' given twice"),
                (CASE, "note x\nage a 5\nage a 10\n", "'age a' given twice"),
                (CASE, "note x\nrecopy a\nrecopy a\n", "'recopy a' given twice"),
                (CASE, "note x\nmkfifo p\nmkfifo p\n", "'mkfifo p' given twice"),
                (CASE, "note x\nfifo p\nfifo p\n", "'fifo p' given twice"),
                (CASE, "note x\nchattr +i .\nchattr +a .\n", "'chattr .' given twice"),
                (CASE, "note x\nfualt fopen:A:1\n", "unknown directive: fualt"),
                (CASE, "note x\nhold a 10\n", "unknown directive: hold"),
                (LOCK, "note x\nhold a 10\nhold b 20\n", "'hold' given twice"),
                (LOCK, "note x\nmkdir a\n", "unknown directive: mkdir")):
            with self.subTest(runner=runner, text=text):
                with self.assertRaises(CaseError) as raised:
                    parse(text, runner)
                self.assertIn(why, str(raised.exception))

    def test_taken(self):
        # Every directive of each runner, those for each name twice with two names.
        for runner, text, count in (
                (CASE, "note why\n\nplatform linux\nplatform windows\nmkdir a\nmkdir b\ndir a\ndir c\n"
                       "symlink L a\nsymlink M a\nreadonly f\nreadonly g\nmkfifo p\nmkfifo q\nfifo p\nfifo r\n"
                       "chattr +i a\nchattr +i .\nfault fopen:A:1\ntmpfs 64k free=4096\nnumeric\nrerun\n"
                       "hardlink H a\nhardlink I a\nage a 5\nage b 5\nrecopy a\nrecopy b\nenv LC_ALL C\nenv LANG C\n", 29),
                (LOCK, "note why\nhold JWC_TEMP.TXT 300\n", 2)):
            with self.subTest(runner=runner):
                got = parse(text, runner)
                self.assertEqual(len(got), count)  # the blank line is none
                self.assertEqual(got[0], ["note", "why"])
                self.assertEqual(sorted({words[0] for words in got}), sorted(harness.honoured(runner)),
                                 "a directive of the table is not tried here")

    def test_runners_document_the_table(self):
        for runner in (CASE, LOCK):
            with self.subTest(runner=runner):
                with open(os.path.join(HERE, runner)) as f:
                    doc = ast.get_docstring(ast.parse(f.read()), clean=False)
                self.assertIn(harness.describe(runner), doc, "paste harness.describe(%r) into its docstring" % runner)


class Files(unittest.TestCase):
    def test_lock_file_by_presence(self):
        # The lock file's bytes are the program's own record; whether it is
        # there is checked like any file's.
        lock, result = harness.LOCK_FILE, "JWC_TEMP.TXT"
        for actual, expected, want in (
                ({lock: b"record", result: b"r"}, {lock: b"", result: b"r"}, []),
                ({result: b"r"}, {lock: b"", result: b"r"}, ["missing file " + lock]),
                ({lock: b"", result: b"r"}, {result: b"r"}, ["unexpected file " + lock]),
                ({lock: b"", result: b"x"}, {lock: b"", result: b"r"}, ["file JWC_TEMP.TXT differs"])):
            with self.subTest(actual=sorted(actual), expected=sorted(expected)):
                self.assertEqual(harness.check_files(actual, expected), want)


class Launcher(unittest.TestCase):
    def test_command(self):
        with tempfile.TemporaryDirectory() as scratch:
            start = os.getcwd()
            os.chdir(scratch)
            try:
                here = os.getcwd()
                for name in ("run.sh", "my run.sh"):
                    open(name, "w").close()
                for launcher, program, args, want in (
                        ("", "chamfer", ["/c5"], [here + "/chamfer", "/c5"]),
                        ("run.sh -x", "bin/chamfer.exe", [], [here + "/run.sh", "-x", here + "/bin/chamfer.exe"]),
                        (here + "/run.sh", "../up/p.exe", ["a b"],
                         [here + "/run.sh", os.path.dirname(here) + "/up/p.exe", "a b"]),
                        ("'my run.sh' x", "/abs/p.exe", [], [here + "/my run.sh", "x", "/abs/p.exe"]),
                        # A word that names no file here is a program on the PATH.
                        ("wine64 --flag", "p.exe", ["-?"], ["wine64", "--flag", here + "/p.exe", "-?"])):
                    with self.subTest(launcher=launcher, program=program):
                        self.assertEqual(harness.command(launcher, program, args), want)
            finally:
                os.chdir(start)


class ShellWarnings(unittest.TestCase):
    def test_only_the_locale_warnings_go(self):
        warned = b"/bin/bash: warning: setlocale: LC_ALL: cannot change locale (ja_JP.UTF-8)\n"
        for stderr, left in (
                (warned, b""),
                (warned.replace(b"/bin/bash", b"bash") + warned, b""),
                (warned + b"\n illegal Option.\n", b"\n illegal Option.\n"),
                # The program's own words stay, even about a locale.
                (b"Cannot open file: JWC_TEMP.TXT \n", b"Cannot open file: JWC_TEMP.TXT \n"),
                (b"x" + warned, b"x" + warned)):
            with self.subTest(stderr=stderr):
                self.assertEqual(harness.without_shell_warnings(stderr), left)


NOT_MAPPED = b"err:virtual:virtual_alloc_first_teb wine: failed to map the shared user data: c0000018\n"


class NeverStarted(unittest.TestCase):
    def test_told_apart(self):
        for status, stderr, never in (
                (1, NOT_MAPPED, True),
                (1, NOT_MAPPED.replace(b"\n", b"\r\n"), True),
                (1, NOT_MAPPED.replace(b"c0000018", b"c0000017"), True),
                # The program ran: its own message, or none (the line limit).
                (1, b"", False),
                (1, b"Cannot write file: JWC_TEMP.$$$ \n", False),
                (1, b"\n illegal Option.\n" + NOT_MAPPED, False),
                (1, NOT_MAPPED + b"Cannot open file: JWC_TEMP.TXT \n", False),
                (0, NOT_MAPPED, False),
                (255, NOT_MAPPED, False)):
            with self.subTest(status=status, stderr=stderr):
                self.assertEqual(harness.never_started(status, stderr), never)

    def test_started_once_more_at_most(self):
        class Ended:
            def __init__(self, status, stderr):
                self.returncode, self.stderr = status, stderr
        for ends, runs in (([(1, NOT_MAPPED), (0, b"")], 2),
                           ([(1, NOT_MAPPED), (1, NOT_MAPPED)], 2),
                           ([(1, b""), (0, b"")], 1),
                           ([(0, b""), (0, b"")], 1)):
            with self.subTest(ends=ends):
                made = []
                got = harness.run_started(lambda: made.append(1) or Ended(*ends[len(made) - 1]))
                self.assertEqual(len(made), runs)
                self.assertEqual((got.returncode, got.stderr), ends[runs - 1])


class Repeat(unittest.TestCase):
    def test_expand(self):
        for data, want in (
                (b"", b""),
                (b"@repeat 3 ab\r\n", b"ab\r\nab\r\nab\r\n"),
                (b"x\n@repeat 2 y\nz", b"x\ny\ny\nz"),
                (b"@repeat 12 a b\n", b"a b\n" * 12),
                (b"@repeat 0 gone\nkept\n", b"kept\n"),
                (b"@repeat 2 last", b"lastlast"),
                (b"@repeat 2 \r\n", b"\r\n\r\n"),
                (b" @repeat 2 y\n", b" @repeat 2 y\n"),
                (b"@repeat two y\n", b"@repeat two y\n"),
                (b"@repeat 2y\n", b"@repeat 2y\n")):
            with self.subTest(data=data):
                self.assertEqual(harness.expand_repeat(data), want)

    def test_only_repeat_files_expand(self):
        with tempfile.TemporaryDirectory() as folder:
            for name, data in (("jwc_temp.txt.repeat", b"hp1 0 0\r\n@repeat 2 # c\r\n"), ("plain", b"@repeat 2 x\n")):
                with open(os.path.join(folder, name), "wb") as f:
                    f.write(data)
            self.assertEqual(harness.load_tree(folder),
                             {"jwc_temp.txt": b"hp1 0 0\r\n# c\r\n# c\r\n", "plain": b"@repeat 2 x\n"})


if __name__ == "__main__":
    unittest.main()
