#!/usr/bin/env python3
"""Makes the fuzz target's seed corpus from the end-to-end fixtures.

    seeds.py CASES_DIR OUT_DIR MAX_LEN

Every exchange file in CASES_DIR/*/in/ (".repeat" files expanded as the
end-to-end harness does) becomes one seed: three option bytes of 0 (no
options) and the file's bytes, named CASE.K for the Kth such file of the case,
so that two files of one case are two seeds. Seeds longer than MAX_LEN, the
most the target takes (run.sh reads it from the target), are left out. Fails when OUT_DIR does not end up with one file a seed.
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
from harness import expand_repeat  # noqa: E402  (the harness's own reading of .repeat files)


def main():
    cases, out, max_len = sys.argv[1], sys.argv[2], int(sys.argv[3])
    os.makedirs(out, exist_ok=True)
    before = len(os.listdir(out))
    made = 0
    for case in sorted(os.listdir(cases)):
        folder = os.path.join(cases, case, "in")
        if not os.path.isdir(folder):
            continue
        inputs = [n for n in sorted(os.listdir(folder)) if n.lower().startswith("jwc_temp.txt")]
        for k, name in enumerate(inputs, 1):
            with open(os.path.join(folder, name), "rb") as f:
                data = f.read()
            if name.endswith(".repeat"):
                data = expand_repeat(data)
            if 3 + len(data) > max_len:
                continue
            with open(os.path.join(out, "%s.%d" % (case, k)), "wb") as f:
                f.write(b"\0\0\0" + data)
            made += 1
    print("%d seeds in %s" % (made, out))
    if len(os.listdir(out)) != before + made:
        sys.exit("%d files in %s for %d seeds: seeds overwrote each other" % (len(os.listdir(out)) - before, out, made))


if __name__ == "__main__":
    main()
