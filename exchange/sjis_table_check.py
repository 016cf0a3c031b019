#!/usr/bin/env python3
"""Checks the Shift_JIS table of exchange/sjis.cpp against code page 932 as
Python has it: every entry's two bytes, and the order the lookup needs.

    sjis_table_check.py [PATH_TO_SJIS_CPP]
"""
import os
import re
import sys

ENTRY = re.compile(r"\{0x([0-9A-F]+), 0x([0-9A-F]{4})\}")


def main():
    path = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "sjis.cpp")
    with open(path, encoding="utf-8") as f:
        entries = [(int(u, 16), bytes.fromhex(b)) for u, b in ENTRY.findall(f.read())]
    failures = []
    if len(entries) < 100:
        failures.append("only %d entries found" % len(entries))
    for (u, b), (next_u, _) in zip(entries, entries[1:]):
        if next_u <= u:
            failures.append("U+%04X comes after U+%04X: not in order" % (next_u, u))
    for u, b in entries:
        want = chr(u).encode("cp932")
        if b != want:
            failures.append("U+%04X %s is %s in code page 932, not %s" % (u, chr(u), want.hex(), b.hex()))
    for line in failures:
        print("FAILED " + line)
    print("%d entries checked" % len(entries))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
