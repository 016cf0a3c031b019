#!/usr/bin/env python3
"""Writes the end-to-end cases of every reason the chamfer refuses an outline
for, at test level 1, into tests/e2e/cases/refused_*.

    make_refusal_cases.py
    make_refusal_cases.py --check [CASES_DIR]

Each case's trace and files are worked out here from the rules: the input
trace as the chamfer prints it, the reason in the program's words with the
lengths and turns computed from the points (for a side too short, the largest
width that fits as the cutter of make_switch_cases.py finds it, held to the
value worked out here by hand), the two message lines and the attribute lines;
never taken from a run. Running it again writes the same
bytes. Every case it writes says so in its note; with --check it writes them
into a scratch directory and fails on any difference from CASES_DIR
(tests/e2e/cases unless given).
"""
import math
import sys

import make_hostile_cases
from make_hostile_cases import NO_ATTRIBUTES, REFUSED, TRIANGLE, reason, trace_input, write_case
from make_switch_cases import chamfer, options, rule_of

GENERATOR = "tests/e2e/make_refusal_cases.py"


def points(*xy):
    """Point records hp1 .. hpN (two digits in the '-' form) for (x, y) pairs
    written as given."""
    return b"".join(b"hp%d%s %s %s\r\n" % (k, b"" if k < 10 else b"-", x.encode(), y.encode())
                    for k, (x, y) in enumerate(xy, 1))


def numbers(*xy):
    return {k: (float(x), float(y)) for k, (x, y) in enumerate(xy, 1)}


def case(name, note, records, text, args=("/t1",), traced=True, stored=None, count=None, width=5.0, group=-50.0):
    """A refused outline: the result holds the two message lines and the
    attribute lines; at level 1 the exchange file keeps the input."""
    stored = stored if stored is not None else {}
    count = count if count is not None else len(stored)
    stdout = (trace_input(count, stored, width, group) if traced else b"") + reason(text)
    write_case(name, note, {"jwc_temp.txt": records},
               {"JWC_TEMP.TXT": records, "JWC_TEMP.$$$": REFUSED + NO_ATTRIBUTES}, args=list(args), stdout=stdout)


def turn(a, b, c):
    """The turn at b, in degrees from 0 to 180."""
    a1 = math.atan2(b[1] - a[1], b[0] - a[0])
    a2 = math.atan2(c[1] - b[1], c[0] - b[0])
    return abs(math.remainder(a2 - a1, 2 * math.pi)) * 180 / math.pi


def cut(a, b, c, width=5.0):
    """The cut's distance from the corner at b: |width / (2 cos(turn / 2))|."""
    a1 = math.atan2(b[1] - a[1], b[0] - a[0])
    a2 = math.atan2(c[1] - b[1], c[0] - b[0])
    return abs(0.5 * width / math.cos(0.5 * (a2 - a1)))


def fits(xy, width):
    """"; the largest width that fits: ..." for the outline through the
    points `xy`, refused by /c5 for a side too short: the cutter's largest
    width, which must be `width` (worked out by hand)."""
    o = chamfer([(float(x), float(y)) for x, y in xy], rule_of(options([])))
    assert o.reason["largest"] == width, (xy, o.reason)
    return "; the largest width that fits: %.3f" % width


def main():
    twenty = [(str(100 * (k // 2)), str(100 * ((k - 1) // 2))) for k in range(1, 21)]
    case("refused_too_many_records", "20 point records: refused for their count, before the input trace, and said so",
         points(*twenty), "there are 20 point records, more than 19", traced=False)

    case("refused_last_number_above_19",
         "a last point record numbered 20 refuses the outline before the trace; the point 3 it left out is named",
         b"hp1 0 0\r\nhp2 100 0\r\nhp20- 100 100\r\n",
         "the last point record is numbered 20, above 19 (point 3 has no record of its own: it stands at 0, 0)",
         traced=False)

    case("refused_no_point", "an exchange file without a point record: refused, and said so",
         b"hq\r\n", "there is no point record", count=0)

    case("refused_one_point", "a single point: refused, and said so",
         b"hp1 5 5\r\n", "there is only one point", stored={1: (5.0, 5.0)})

    case("refused_two_points_close", "two points 5 apart close onto each other with width 5: no corner, said so",
         b"hp1 0 0\r\nhp2 3 4\r\n",
         "point 2 is 5.000 from point 1, closer than twice the width (10.000): the outline closes with no corner to cut",
         stored={1: (0.0, 0.0), 2: (3.0, 4.0)})

    pts = (("0", "0"), ("100", "0"), ("100", "100"), ("96", "100"))
    case("refused_short_side_named", "a side of 4 from point 3 to point 4 against a width of 5: the side and its lengths",
         points(*pts),
         "the side from point 3 to point 4 is 4.000 long, shorter than twice the width (10.000)" + fits(pts, 2.0),
         stored=numbers(*pts))

    pts = (("0", "0"), ("100", "0"), ("100", "100"), ("0", "8"), ("1", "1"))
    case("refused_short_closing_side",
         "closed: point 5 moves onto point 1, so the short last side is named from point 4 to point 1",
         points(*pts),
         "the side from point 4 to point 1 is 8.000 long, shorter than twice the width (10.000)" + fits(pts, 4.0),
         stored=numbers(*pts))

    pts = (("0", "0"), ("100", "0"), ("100", "100"), ("200", "100"), ("200", "0"), ("300", "0"), ("1e200", "0"),
           ("300", "100"))
    case("refused_side_too_long", "a side from point 6 to point 7 of 1e200 overflows its measure: named as such",
         points(*pts), "the side from point 6 to point 7 is too long to measure", stored=numbers(*pts))

    pts = (("0", "0"), ("100", "0"), ("3", "0"))
    case("refused_turns_back", "three points whose last closes onto the first turn straight back at point 2",
         points(*pts), "the corner at point 2 turns straight back on itself (180.0 degrees)", stored=numbers(*pts))

    pts = (("-1e200", "0"), ("1e200", "0"), ("1e200", "100"))
    case("refused_cut_not_finite", "a first side of 2e200 puts the cut at point 2 beyond any number: named",
         points(*pts), "the cut at the corner at point 2 is not a finite number", stored=numbers(*pts))

    # A sharp corner: t at point 2 is far longer than the first side. The
    # width that fits is bound by the next side, which also holds the cut at
    # point 3: its length over the two cuts' distances per unit of width.
    p = [(0, 0), (100, 0), (0, 2), (0, 40)]
    need = cut(p[0], p[1], p[2])
    width = math.floor(5 * math.dist(p[1], p[2]) / (cut(p[0], p[1], p[2]) + cut(p[1], p[2], p[3])) * 1000) / 1000
    case("refused_cuts_past_side",
         "a corner of 178.9 degrees at point 2 needs a cut longer than the first side: the side, both lengths, the turn",
         b"hp1 0 0\r\nhp2 100 0\r\nhp3 0 2\r\nhp4 0 40\r\n",
         "the side from point 1 to point 2 is 100.000 long, shorter than its cuts need (%.3f): "
         "the corner at point 2 turns %.1f degrees" % (need, turn(p[0], p[1], p[2])) + fits(p, width),
         stored={k: (float(x), float(y)) for k, (x, y) in enumerate(p, 1)})

    p = [(100, 100), (0, 0), (12, 0), (-88, 100)]
    need = cut(p[0], p[1], p[2]) + cut(p[1], p[2], p[3])
    width = math.floor(5 * 12 / need * 1000) / 1000
    case("refused_cuts_past_side_both_ends",
         "two corners of 135 degrees cut a side of 12 from both ends: both corners named with their turns",
         b"hp1 100 100\r\nhp2 0 0\r\nhp3 12 0\r\nhp4 -88 100\r\n",
         "the side from point 2 to point 3 is 12.000 long, shorter than its cuts need (%.3f): the corner at point 2 "
         "turns %.1f degrees and the corner at point 3 turns %.1f degrees"
         % (need, turn(p[0], p[1], p[2]), turn(p[1], p[2], p[3])) + fits(p, width),
         stored={k: (float(x), float(y)) for k, (x, y) in enumerate(p, 1)})

    case("refused_width_infinite", "/g10 over a group scale of 1e-320 gives an infinite width: refused, and said so",
         b"hs 1e-320\r\nhp1 0 0\r\nhp2 100 0\r\nhp3 100 100\r\n", "the width is not a finite number",
         args=("/t1", "/g10"), stored={1: (0.0, 0.0), 2: (100.0, 0.0), 3: (100.0, 100.0)}, group=10.0)
    scales = b"hs" + b" 1" * 11 + b" 0" + b" 1" * 4 + b"\r\n"
    write_case("refused_scale_zero", "/g10 in layer group b, whose scale is 0: refused for the scale, the group named "
               "as the file writes it (B)", {"jwc_temp.txt": scales + b"lgb\r\n" + TRIANGLE},
               {"JWC_TEMP.TXT": scales + b"lgb\r\n" + TRIANGLE,
                "JWC_TEMP.$$$": REFUSED + b"lgb\r\nly14\r\nlt20\r\nlc20\r\n"}, args=["/t1", "/g10"],
               stdout=trace_input(3, {1: (0.0, 0.0), 2: (100.0, 0.0), 3: (100.0, 100.0)}, 5.0, 10.0)
               + reason("layer group B has a scale of 0, which the width cannot be divided by"))

    # A turn of exactly 45 degrees (from the x axis to the diagonal): no more
    # than the angle of /v45, so its cut would run along the side after it.
    pts = (("0", "0"), ("100", "0"), ("200", "100"))
    case("refused_angle_too_wide", "/v45 on a corner turning exactly 45 degrees: refused, its turn and the angle "
         "named", points(*pts), "the corner at point 2 turns 45.0 degrees, no more than the cut's angle of 45.0 "
         "degrees: a cut at that angle never meets the side after it", args=("/t1", "/v45"), stored=numbers(*pts))

    # Points 1, 3 and 5: point 2 stands at 0, 0 on point 1, so the first side
    # is 0 long against the cut at point 2, whose turn is 45 degrees.
    p = [(0, 0), (0, 0), (100, 100)]
    case("refused_point_without_record",
         "points hp1, hp3, hp5: point 2 has no record, stands at 0,0, and the reason says so",
         b"hp1 0 0\r\nhp3 100 100\r\nhp5 7 7\r\n",
         "the side from point 1 to point 2 is 0.000 long, shorter than its cuts need (%.3f): "
         "the corner at point 2 turns %.1f degrees (point 2 has no record of its own: it stands at 0, 0)"
         % (cut(*p), turn(*p)),
         count=3, stored={1: (0.0, 0.0), 3: (100.0, 100.0), 5: (7.0, 7.0)})


if __name__ == "__main__":
    sys.exit(make_hostile_cases.generate([main], GENERATOR))
