#!/usr/bin/env python3
"""Writes the end-to-end cases of hostile input into tests/e2e/cases/.

    make_hostile_cases.py [--mends]
    make_hostile_cases.py --check [CASES_DIR]

Each case's expected files are worked out here from the program's rules (the
record forms, the line pieces, the chamfer's cut at a right angle, the
attribute lines), never taken from a run. The inputs too long or too binary
to write by hand are made here as well. Running it again writes the same bytes.
With --mends it writes the cases that pin the mends of the rename chain, the
read errors, the stale work file and negative hexadecimal values instead.
Every case it writes says so in its note. With --check it writes both sets
into a scratch directory and fails on any file that differs from the cases in
CASES_DIR (tests/e2e/cases unless given), is missing there, or is there
without being written; empty directories are not compared, as git holds none.
"""
import filecmp
import math
import os
import random
import sys
import tempfile

CASES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "cases")
GENERATOR = "tests/e2e/make_hostile_cases.py"

SJIS_TOO_CLOSE = (b"\x83\x7C\x83\x43\x83\x93\x83\x67\x8A\xD4\x8A\x75\x82\xAA\x92\x5A\x82\xAD\x82\xC4"
                  b"\x81\x41\x96\xCA\x8E\xE6\x82\xE8\x82\xC5\x82\xAB\x82\xDC\x82\xB9\x82\xF1")
REFUSED = b"h# TOBARIKU " + SJIS_TOO_CLOSE + b"------ \r\nhe TOBARIKU " + SJIS_TOO_CLOSE + b"------ \r\n"

# The attribute lines when no attribute record was read: each initial value
# still holds its mark 20 (hexadecimal 14); no text or pn line.
NO_ATTRIBUTES = b"lg14\r\nly14\r\nlt20\r\nlc20\r\n"

# The outline of most cases: (0,0), (100,0), (100,100), open.
TRIANGLE = b"hp1 0 0\r\nhp2 100 0\r\nhp3 100 100\r\n"


def seg(x1, y1, x2, y2):
    return b" %.12f %.12f %.12f %.12f \r\n" % (x1, y1, x2, y2)


def triangle(width, legs=False):
    """The segments of TRIANGLE chamfered with `width`: the one corner turns by
    90 degrees, so the cut starts and ends (width / 2) / cos 45 from it; with
    equal legs (/l), `width` from it."""
    t = width if legs else (width / 2) / math.cos(math.pi / 4)
    return seg(0, 0, 100 - t, 0) + seg(100 - t, 0, 100, t) + seg(100, t, 100, 100)


def trace_input(count, points, width=5.0, group_width=-50.0):
    """The chamfer's input trace (test levels 1 and up): entries 0 to 5 of the
    points (unset ones 0), then entry `count`, then the widths."""
    px = {k: (0.0, 0.0) for k in range(0, 21)}
    px.update(points)
    out = "# TOBARIKU ----  POINTcnt<%d>----- \n" % count
    for k in range(6):
        out += "#     PX[%d]=%.1f PY[%d]=%.1f \n" % (k, px[k][0], k, px[k][1])
    out += "#     PX[iPOINTcnt]=%.2f PY[iPOINTcnt]=%.2f \n" % px[count]
    out += "#     COMMAND-Option /c(%.1f) /g(%.1f)\n" % (width, group_width)
    return out.encode()


def reason(text):
    """The trace line of a refused outline (test levels 1 and up)."""
    return b"# refused: " + text.encode() + b"\n"


def write_case(name, note, inputs, expect, args=(), stdout=b"", stderr=b"", status=0, directives=(),
               variants=None, lock=True):
    """variants: {platform: {"expect": {...}, "stderr": b"", "status": N,
    "lock": False}} for outcomes that differ by platform. Every run of these
    takes the folder's lock, whose file then stays (each expected folder
    holds it), but for a run that ends before it has taken the exchange
    file (lock, or "lock" of a variant, False): the lock file it made goes
    again."""
    def with_lock(files, kept):
        return dict(files, **{"chamfer.lock": b""}) if kept else dict(files)
    if expect is not None or not any("expect" in v for v in (variants or {}).values()):
        expect = with_lock(expect or {}, lock)
    variants = {p: dict(v, expect=with_lock(v["expect"], v.get("lock", lock))) if "expect" in v else v
                for p, v in (variants or {}).items()}
    folder = os.path.join(CASES, name)
    if os.path.isdir(folder):
        for root, dirs, files in os.walk(folder, topdown=False):
            for f in files:
                os.remove(os.path.join(root, f))
            for d in dirs:
                os.rmdir(os.path.join(root, d))
    os.makedirs(os.path.join(folder, "in"), exist_ok=True)

    def put(path, data):
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(data)

    note = "note %s (written by %s)" % (note, GENERATOR)
    put(os.path.join(folder, "case"), ("\n".join([note] + list(directives)) + "\n").encode())
    for n, data in inputs.items():
        put(os.path.join(folder, "in", n), data)
    if expect is not None:
        os.makedirs(os.path.join(folder, "expect"), exist_ok=True)
        for n, data in expect.items():
            put(os.path.join(folder, "expect", n), data)
    if args:
        put(os.path.join(folder, "args"), ("\n".join(args) + "\n").encode())
    if stdout:
        put(os.path.join(folder, "stdout"), stdout)
    if stderr:
        put(os.path.join(folder, "stderr"), stderr)
    if status:
        put(os.path.join(folder, "status"), b"%d\n" % status)
    for platform, v in (variants or {}).items():
        if "expect" in v:
            os.makedirs(os.path.join(folder, "expect." + platform), exist_ok=True)
            for n, data in v["expect"].items():
                put(os.path.join(folder, "expect." + platform, n), data)
        if "stderr" in v:
            put(os.path.join(folder, "stderr." + platform), v["stderr"])
        if "status" in v:
            put(os.path.join(folder, "status." + platform), b"%d\n" % v["status"])


def garbage_lines(rng, count):
    """Lines of random bytes without a line end. None begins with a byte that
    starts a record ('#', ' ', 'b', 'c', 'h', 'l', 'p'), so none is one."""
    lines = []
    for _ in range(count):
        line = bytearray(rng.randrange(256) for _ in range(rng.randrange(0, 400)))
        line = line.replace(b"\n", b"\xff")
        if line and line[0] in b"# bchlp":
            line[0] = 0xFF
        lines.append(bytes(line))
    return lines


def hostile():
    # Files with no record at all: no point, so the failure lines, and the marks.
    nothing = REFUSED + NO_ATTRIBUTES
    write_case("empty_file", "an empty exchange file is a file without points: the failure lines and the attribute marks",
               {"jwc_temp.txt": b""}, {"JWC_TEMP.TXT": nothing})
    write_case("only_line_ends", "a file of only CR LF line ends holds no record: as an empty file",
               {"jwc_temp.txt": b"\r\n" * 5}, {"JWC_TEMP.TXT": nothing})

    # Binary garbage: random bytes in lines; the lines that begin with '#' are
    # copied through byte for byte, the others are no record.
    rng = random.Random(8)
    lines = garbage_lines(rng, 40)
    comments = [b"#" + line for line in garbage_lines(rng, 3)]
    body = lines[:10] + [comments[0]] + lines[10:25] + [comments[1]] + lines[25:] + [comments[2]]
    tail = garbage_lines(rng, 1)[0]  # the last line has no line end
    data = b"\r\n".join(body) + b"\r\n" + tail
    write_case("binary_garbage", "random bytes: only the '#' lines among them come through, byte for byte; no crash, no record",
               {"jwc_temp.txt": data}, {"JWC_TEMP.TXT": b"".join(c + b"\r\n" for c in comments) + nothing})

    # NUL, Ctrl-Z and lone CR inside records.
    data = (b"hp1 0 0\r\n"
            b"\x1a\r\n"                         # Ctrl-Z does not end the file
            b"hp2 100\x00 999\r\n"              # NUL stops the number: y keeps 0
            b"lg\x005\r\n"                      # no number: group stays 0, its first value 0
            b"lt\x1a7\r\n"                      # no number: type stays 1
            b"hp3 100 100\rhp4 300 300\r\n"     # a lone CR is no line end: no point 4
            b"#\rcomment with lone CRs\r\r\n"   # copied as it is
            b"\x00\r\n"
            b"\r")                              # the last line: one CR
    write_case("control_bytes_in_records",
               "NUL ends a number, Ctrl-Z is an ordinary byte, a lone CR is no line end; a comment keeps them",
               {"jwc_temp.txt": data},
               {"JWC_TEMP.TXT": b"#\rcomment with lone CRs\r\r\n" + triangle(5.0) + b"lg0\r\nly14\r\nlt1\r\nlc20\r\n"})

    # Lines of 253, 254, 255 and 10000 characters, and a Shift_JIS pair
    # split by a piece boundary. A comment line is copied whole; a piece after
    # the first of a line is never a record of its own.
    comments = [b"#" + b"a" * 252, b"#" + b"b" * 253, b"#" + b"c" * 254, b"#" + b"d" * 9999,
                b"#" + b"e" * 252 + b"\x83h" + b"jis after the boundary"]
    assert [len(c) for c in comments[:4]] == [253, 254, 255, 10000] and comments[4][253] == 0x83
    points = [b"hp1 0 0".ljust(253), b"hp2 100 0".ljust(254), b"hp3 100 100".ljust(255)]
    never = [b"z" * 254 + b"# not a comment", b"y" * 254 + b"bz not copied", b"x" * 254 + b"hp1 500 500",
             (b"w" * (254 * 39) + b"hp2 700 700").ljust(10000, b"v"),
             b"u" * 253 + b"\x83" + b"hp3 900 900"]
    assert len(never[3]) == 10000 and never[3][254 * 39:254 * 39 + 3] == b"hp2"
    order = [comments[0], points[0], comments[1], points[1], comments[2], never[0], points[2], never[1],
             comments[3], never[2], never[3], comments[4], never[4]]
    write_case("long_lines_and_piece_boundaries",
               "lines of 253 to 10000 characters and a Shift_JIS pair across a 254-byte piece: comments whole, later pieces no record",
               {"jwc_temp.txt": b"".join(l + b"\r\n" for l in order)},
               {"JWC_TEMP.TXT": b"".join(c + b"\r\n" for c in comments) + triangle(5.0) + NO_ATTRIBUTES})

    # 21 point records, all numbered 0 to 19: more than 19 points.
    nineteen = b"".join(b"hp%d%s %d %d\r\n" % (k, b"" if k < 10 else b"-", 100 * (k // 2), 100 * ((k - 1) // 2))
                        for k in range(1, 20))
    write_case("twenty_one_points_refused", "21 point records, every number in range: refused for their count",
               {"jwc_temp.txt": b"hp0 5 5\r\nhp0 6 6\r\n" + nineteen}, {"JWC_TEMP.TXT": REFUSED + NO_ATTRIBUTES})

    # Point numbers 0, negative and huge: counted, only 0 stored (in entry 0,
    # which no outline uses); the huge one saturates instead of wrapping to 3.
    data = b"hp0 50 50\r\nhp1 0 0\r\nhp2 100 0\r\nhp  4294967299 9 9\r\nhp-5- 8 8\r\n"
    write_case("point_numbers_zero_negative_huge",
               "point numbers 0, -5 and 2^32+3 are counted; only 0 is stored, none wraps; the unset entries refuse the outline",
               {"jwc_temp.txt": data},
               {"JWC_TEMP.TXT": data, "JWC_TEMP.$$$": REFUSED + NO_ATTRIBUTES},
               args=["/t1"], stdout=trace_input(5, {0: (50, 50), 2: (100, 0)})
               + reason("the side from point 3 to point 4 is 0.000 long, shorter than twice the width (10.000)"
                        " (points 3, 4 and 5 have no record of their own: they stand at 0, 0)"))

    # NaN and infinity in every numeric field. Attributes: no hexadecimal or
    # decimal integer reads them, so each keeps its value; the text size takes them.
    data = (b"lg nan\r\nly inf\r\nlt nan\r\nlc -inf\r\npn infinity\r\ncn0 inf -inf nan 3\r\n" + TRIANGLE)
    write_case("nan_infinity_in_attributes",
               "NaN and infinity read as no integer (attributes keep their value) but as reals in the text size",
               {"jwc_temp.txt": data},
               {"JWC_TEMP.TXT": triangle(5.0) + b"cn0 inf -inf nan 3\r\nlg0\r\nly0\r\nlt1\r\nlc1\r\npn1\r\n"})
    # Points: each coordinate read as it is written, then refused.
    data = b"hp1 0 nan\r\nhp2 100 INFINITY\r\nhp3 -inf 100\r\nhp4 NaN -Inf\r\n"
    write_case("nan_infinity_in_points",
               "NaN and infinity in each coordinate are read (any case, no NaN sign) and refuse the outline",
               {"jwc_temp.txt": data},
               {"JWC_TEMP.TXT": data, "JWC_TEMP.$$$": REFUSED + NO_ATTRIBUTES},
               args=["/t1"],
               stdout=trace_input(4, {1: (0, math.nan), 2: (100, math.inf), 3: (-math.inf, 100),
                                      4: (math.nan, -math.inf)})
               + reason("point 1 is not a finite number"))
    # Scales: an overflowing scale is infinite and makes a /g width 0, so
    # every cut has length 0; a text kind of "nan" is no number (kind 1 stays).
    data = b"hs 1 1 1 1e999\r\nlg3\r\ncn nan\r\n" + TRIANGLE
    write_case("scale_overflow_zero_width",
               "a group scale beyond a double is infinite: /g10 gives width 0 and cuts of length 0; 'cn nan' keeps kind 1",
               {"jwc_temp.txt": data},
               {"JWC_TEMP.TXT": seg(0, 0, 100, 0) + seg(100, 0, 100, 0) + seg(100, 0, 100, 100)
                + b"cn1\r\nlg3\r\nly14\r\nlt20\r\nlc20\r\n"},
               args=["/g10"])
    # A NaN scale makes the width NaN: refused. A NaN line record differs from
    # itself, as the level-2 trailer's stepcnt shows (1 after hq, 3 after it).
    data = b"# scale NaN\r\nhs nan 2 2 2 2 2 2 2 2 2 2 2 2 2 2 2\r\nlg0\r\nhq\r\n nan 0 nan 0\r\n" + TRIANGLE
    trailer = (b"# ------------------ main() Pattern1 end file closing ------------------ \r\n"
               b"#    jd_xmax= 8 stepcnt= 3 KYlengTotal= 0.00000000\r\n")
    write_case("scale_nan_refused",
               "a NaN group scale makes a /g width NaN and refuses the outline; a line record of NaN ends differs from itself",
               {"jwc_temp.txt": data},
               {"JWC_TEMP.TXT": data, "JWC_TEMP.$$$": b"# scale NaN\r\n" + REFUSED + trailer
                + b"lg0\r\nly14\r\nlt20\r\nlc20\r\n"},
               args=["/t2", "/g10"],
               stdout=b"\n\n#### debug #### Cmd-Option read\n#  copyed to JWC_TEMP.$$$ \n"
               + trace_input(3, {2: (100, 0), 3: (100, 100)}, 5.0, 10.0)
               + reason("the width is not a finite number"))

    # Every option letter, both cases, with odd values. The width ends as 10
    # (a hexadecimal real); no /g width, test level 0; /l, /p, /r and /z on
    # (the triangle closed by a side from point 3 to point 1, each corner cut
    # 10 from it, which fits; nothing refused to give a reason for); /k on,
    # then off again by /K0; /j and /v without a value change nothing.
    args = ["/a-10", "/A99999999999", "/b%", "/Bx", "/c1e999", "/Cnan", "/c+0x1.4p3", "/c19.999999999999999999",
            "/dx", "/D", "/e-1", "/E", "/f1.5", "/F", "/g0", "/Gnan", "/g1e999", "/hx", "/H",
            "/i", "/I", "/j", "/J", "/k", "/K0", "/l", "/L", "/m", "/M", "/n0", "/N", "/o", "/O",
            "/p", "/P", "/q", "/Q", "/r", "/R", "/s", "/S", "/t1x", "/T", "/t7", "/tx", "/u", "/U",
            "/v", "/V", "/w", "/W", "/x", "/X", "/y", "/Y", "/z", "/Z", "/1", "//", "/-", "/#", "-", "/",
            "c5", "t1"]
    accepted = set("abcdefghjklmnoprstuvwz")
    illegal = sum(1 for a in args if a[0] in "-/" and (a[1:2].lower() not in accepted or a[1:2] == ""))
    assert illegal == 14
    # The closed triangle in drawing order, from the cut at point 1: 10 on
    # along each side from a corner and 10 back before the next, the cut at
    # point 3 ending 10 along the diagonal back to point 1 (h on each axis).
    h = 10 / math.sqrt(2)
    closed = (seg(10, 0, 90, 0) + seg(90, 0, 100, 10) + seg(100, 10, 100, 90) + seg(100, 90, 100 - h, 100 - h)
              + seg(100 - h, 100 - h, h, h) + seg(h, h, 10, 0))
    write_case("options_every_letter",
               "every option letter in both cases with odd values: 14 illegal, width 10 from '/c+0x1.4p3', "
               "/l /p /r /z on (the triangle closed, each corner cut 10 from it), /k off again by /K0, /j and /v "
               "without a value and the rest no effect",
               {"jwc_temp.txt": TRIANGLE}, {"JWC_TEMP.TXT": closed + NO_ATTRIBUTES},
               args=args, stderr=b"\n illegal Option.\n" * illegal)

    # Files left by a crashed run: the stale work file is replaced; the
    # files under the intermediate names, older than the host's, are kept
    # under the first free names, the older first; the run goes on as usual.
    result = triangle(5.0) + NO_ATTRIBUTES
    write_case("stale_files_from_crashed_run",
               "a crashed run's stale work file is replaced and its older intermediate files kept as chamfer_kept1.txt "
               "and chamfer_kept2.txt, the older first; the result is the host's file's",
               {"jwc_temp.txt": TRIANGLE, "JWC_x2x2.$$": b"stale first\r\n", "JWC_x2x2.$$$": b"stale second\r\n",
                "JWC_TEMP.$$$": b"hp1 9 9\r\nstale work\r\n"},
               {"JWC_TEMP.TXT": result, "chamfer_kept1.txt": b"stale second\r\n", "chamfer_kept2.txt": b"stale first\r\n"},
               directives=["age JWC_x2x2.$$ 60", "age JWC_x2x2.$$$ 120"])
    write_case("stale_exchange_beside_host_file",
               "a stale JWC_TEMP.TXT that came no later than the host's jwc_temp.txt beside it is kept as chamfer_kept1.txt, "
               "never replaced unread, and the host's file chamfered (two names only where case counts)",
               {"jwc_temp.txt": TRIANGLE, "JWC_TEMP.TXT": b"# stale\r\nhp1 1 1\r\n"},
               {"JWC_TEMP.TXT": result, "chamfer_kept1.txt": b"# stale\r\nhp1 1 1\r\n"}, directives=["platform linux"])
    # A directory under the first intermediate name: the first rename fails,
    # nothing is renamed. On Linux nothing answers to JWC_TEMP.TXT; on Windows
    # the host's file does, the run goes on and the result replaces it (under
    # Wine the replaced file keeps its name on disk, as names differing only
    # in case are one name there).
    write_case("stale_directory_first_name",
               "a directory named JWC_x2x2.$$ stops the first rename: the host's file keeps its name",
               {"jwc_temp.txt": TRIANGLE}, None, directives=["mkdir JWC_x2x2.$$"],
               variants={"linux": {"expect": {"jwc_temp.txt": TRIANGLE}, "lock": False,
                                   "stderr": b"Cannot open file: JWC_TEMP.TXT \n", "status": 255},
                         "windows": {"expect": {"jwc_temp.txt": result}}})


def mends():
    result = triangle(5.0) + NO_ATTRIBUTES
    # Overflowing negative hexadecimal values saturate; an in-range negative
    # one is negated ("-ffffffff" is 1).
    write_case("negative_hex_overflow_saturates",
               "an overflowing negative hexadecimal attribute saturates to ffffffff; '-ffffffff' reads as 1",
               {"jwc_temp.txt": b"lg-100000000\r\nly-ffffffff\r\npn-1ffffffff\r\n" + TRIANGLE},
               {"JWC_TEMP.TXT": triangle(5.0) + b"lgffffffff\r\nly1\r\nlt20\r\nlc20\r\npn-1\r\n"})
    # A directory under the second intermediate name: the second rename fails,
    # the file is renamed back under the host's name.
    write_case("stale_directory_second_name",
               "a directory named JWC_x2x2.$$$ stops the second rename: the file is renamed back to jwc_temp.txt",
               {"jwc_temp.txt": TRIANGLE}, {"jwc_temp.txt": TRIANGLE}, directives=["mkdir JWC_x2x2.$$$"],
               stderr=b"Cannot open file: JWC_TEMP.TXT \n", status=255, lock=False)
    # A stale work file that is a link: the link goes, what it points to stays.
    write_case("stale_work_file_link",
               "a stale JWC_TEMP.$$$ that links to another file is removed, never written through",
               {"jwc_temp.txt": TRIANGLE, "other.txt": b"not to be written\r\n"},
               {"JWC_TEMP.TXT": result, "other.txt": b"not to be written\r\n"},
               directives=["platform linux", "symlink JWC_TEMP.$$$ other.txt"])
    # A directory named as the host's file: renamed like a file, then its
    # open fails, as it is no regular file. Nothing is put back.
    write_case("directory_named_exchange_file",
               "a directory named jwc_temp.txt is no exchange file: its open fails on both platforms, status -1, nothing written",
               {}, None, directives=["mkdir jwc_temp.txt", "dir JWC_TEMP.TXT"],
               stderr=b"Cannot open file: JWC_TEMP.TXT \n", status=255)
    # A file saved by an editor with a UTF-8 byte order mark: read as without
    # it, its first record a point and its comment copied without the mark; a
    # mark at the start of a later line is a byte like any other, and that
    # line no record.
    bom = b"\xef\xbb\xbf"
    write_case("byte_order_mark_skipped",
               "a UTF-8 byte order mark before the first record is skipped: point 1 is read; one at a later line's "
               "start leaves that line no record",
               {"jwc_temp.txt": bom + b"hp1 0 0\r\n" + bom + b"# marked\r\nhp2 100 0\r\nhp3 100 100\r\n"},
               {"JWC_TEMP.TXT": result})
    write_case("byte_order_mark_before_a_comment",
               "a UTF-8 byte order mark before a first comment line: the comment is copied without the mark",
               {"jwc_temp.txt": bom + b"# drawn by hand\r\n" + TRIANGLE},
               {"JWC_TEMP.TXT": b"# drawn by hand\r\n" + result})


def files(folder):
    """The files under `folder`, by their path inside it."""
    return {os.path.relpath(os.path.join(root, f), folder)
            for root, _, names in os.walk(folder) for f in names}


def check(committed, writers=None, generator=None):
    """Writes every case of `writers` (the hostile ones and the mends unless
    given) into a scratch directory and compares them with the committed
    ones; the exit status."""
    global CASES, GENERATOR
    writers = writers or (hostile, mends)
    GENERATOR = generator or GENERATOR
    problems = []
    with tempfile.TemporaryDirectory(prefix="chamfer-generated-") as scratch:
        CASES = scratch
        for write in writers:
            write()
        for case in sorted(os.listdir(scratch)):
            made, kept = os.path.join(scratch, case), os.path.join(committed, case)
            ours, theirs = files(made), files(kept)
            problems += ["%s: %s is missing" % (case, f) for f in sorted(ours - theirs)]
            problems += ["%s: %s is not written by the generator" % (case, f) for f in sorted(theirs - ours)]
            problems += ["%s: %s differs" % (case, f) for f in sorted(ours & theirs)
                         if not filecmp.cmp(os.path.join(made, f), os.path.join(kept, f), shallow=False)]
        count = len(os.listdir(scratch))
    if problems:
        print("FAILED the generated cases differ from their generator (run %s to remake them)\n  %s"
              % (GENERATOR, "\n  ".join(problems)))
        return 1
    print("%d generated cases are what %s writes" % (count, GENERATOR))
    return 0


def generate(writers, generator):
    """The command line of a generator of cases: writes them, or with --check
    [CASES_DIR] compares them with those committed; the exit status."""
    global GENERATOR
    if sys.argv[1:2] == ["--check"]:
        return check(sys.argv[2] if len(sys.argv) > 2 else CASES, writers, generator)
    GENERATOR = generator
    for write in writers:
        write()
    return 0


if __name__ == "__main__":
    if sys.argv[1:2] == ["--check"]:
        sys.exit(check(sys.argv[2] if len(sys.argv) > 2 else CASES))
    mends() if "--mends" in sys.argv[1:] else hostile()
