#!/usr/bin/env python3
"""Makes the fuzz target's seed corpus from the end-to-end fixtures.

    seeds.py CASES_DIR OUT_DIR

Every exchange file in CASES_DIR/*/in/ (".repeat" files expanded as the
end-to-end harness does) becomes one seed: two option bytes of 0 (no
options) and the file's bytes. Files longer than the target takes are left out.
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
from run_case import expand_repeat  # noqa: E402  (the harness's own reading of .repeat files)

MAX_INPUT = 1 << 15  # kMaxInput of the target


def main():
    cases, out = sys.argv[1], sys.argv[2]
    os.makedirs(out, exist_ok=True)
    made = 0
    for case in sorted(os.listdir(cases)):
        folder = os.path.join(cases, case, "in")
        if not os.path.isdir(folder):
            continue
        for name in sorted(os.listdir(folder)):
            if not name.lower().startswith("jwc_temp.txt"):
                continue
            with open(os.path.join(folder, name), "rb") as f:
                data = f.read()
            if name.endswith(".repeat"):
                data = expand_repeat(data)
            if len(data) > MAX_INPUT:
                continue
            with open(os.path.join(out, case), "wb") as f:
                f.write(b"\0\0" + data)
            made += 1
    print("%d seeds in %s" % (made, out))


if __name__ == "__main__":
    main()
