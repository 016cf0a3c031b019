#!/usr/bin/env python3
"""The harness's reading of case files: what it refuses and what it takes."""
import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from harness import CaseError, directives  # noqa: E402

SINGLE = {"numeric", "fault", "tmpfs"}
REPEATED = {"platform", "mkdir", "dir", "symlink", "readonly", "chattr"}


def parse(text):
    with tempfile.TemporaryDirectory() as case:
        if text is not None:
            with open(os.path.join(case, "case"), "w") as f:
                f.write(text)
        return directives(case, SINGLE, REPEATED)


class Directives(unittest.TestCase):
    def test_refused(self):
        for text, why in (
                (None, "does not begin with a note"),
                ("", "does not begin with a note"),
                ("mkdir a\nnote late\n", "does not begin with a note"),
                ("note\n", "does not begin with a note"),
                ("note x\nnote y\n", "'note' given twice"),
                ("note x\nfault fopen:A:1\nfault rename:B:1\n", "'fault' given twice"),
                ("note x\ntmpfs 64k\ntmpfs 128k\n", "'tmpfs' given twice"),
                ("note x\nnumeric\nnumeric\n", "'numeric' given twice"),
                ("note x\nplatform linux\nplatform linux\n", "'platform linux' given twice"),
                ("note x\nmkdir a\nmkdir a\n", "'mkdir a' given twice"),
                ("note x\nsymlink L a\nsymlink L b\n", "'symlink L' given twice"),
                ("note x\nchattr +i .\nchattr +a .\n", "'chattr .' given twice"),
                ("note x\nfualt fopen:A:1\n", "unknown directive: fualt"),
                ("note x\nhold a 10\n", "unknown directive: hold")):
            with self.subTest(text=text):
                with self.assertRaises(CaseError) as raised:
                    parse(text)
                self.assertIn(why, str(raised.exception))

    def test_taken(self):
        text = ("note why\n\nplatform linux\nplatform windows\nmkdir a\nmkdir b\ndir a\ndir c\n"
                "symlink L a\nsymlink M a\nchattr +i a\nchattr +i .\nfault fopen:A:1\ntmpfs 64k free=4096\nnumeric\n")
        got = parse(text)
        self.assertEqual(len(got), 14)  # the blank line is none
        self.assertEqual(got[0], ["note", "why"])
        self.assertEqual(got[-2], ["tmpfs", "64k", "free=4096"])


if __name__ == "__main__":
    unittest.main()
