#!/usr/bin/env python3
"""Writes the end-to-end cases of the drafter's switches (/l equal legs, /p
the corners that fit, /r the reason in the result) into
tests/e2e/cases/switch_*.

    make_switch_cases.py
    make_switch_cases.py --check [CASES_DIR]

Each case's result is worked out here by the rules, with an outline cutter of
this generator's own (the closing rule, the cut's distance from its corner
with a width or with legs, the partial rule's order and room, the drawing
order), never taken from a run; the reasons' Japanese are written here in the
Japanese guide's words and encoded in code page 932. Running it again writes
the same bytes. Every case it writes says so in its note; with --check it
writes them into a scratch directory and fails on any difference from
CASES_DIR (tests/e2e/cases unless given).
"""
import math
import sys

import make_hostile_cases
from make_hostile_cases import NO_ATTRIBUTES, REFUSED, seg, write_case
from make_refusal_cases import cut as cut_length, turn

GENERATOR = "tests/e2e/make_switch_cases.py"


def records(points):
    """Point records hp1 .. hpN (two digits in the '-' form)."""
    return b"".join(b"hp%d%s %r %r\r\n" % (k, b"" if k < 10 else b"-", x, y) for k, (x, y) in enumerate(points, 1))


def chamfer(points, size, legs=False, partial=False):
    """The segment records of the outline, cut by the rules; None where the
    whole rule refuses it (only the refusals these cases need: a short side,
    cuts past a side). Also the corners left sharp, by point number."""
    n = len(points)
    closed = math.dist(points[0], points[-1]) < 2 * size
    p = list(points)
    numbers = list(range(1, n + 1))
    if closed:
        p[-1] = p[0]
        numbers[-1] = 1
        p.append(p[1])
        numbers.append(2)
    m = len(p)
    corners = range(1, m - 1)
    if not legs and not partial and any(math.dist(p[k], p[k + 1]) < 2 * size for k in range(1, m - 1)):
        return None, []
    direction = lambda a, b: math.atan2(b[1] - a[1], b[0] - a[0])
    t = {}
    for k in corners:
        half = math.cos(0.5 * (direction(p[k], p[k + 1]) - direction(p[k - 1], p[k])))
        t[k] = abs(size) if legs else abs(0.5 * size / half)
    # The corners at the far ends of corner k's two sides (None: an end point).
    before = lambda k: k - 1 if k > 1 else (m - 2 if closed else None)
    after = lambda k: k + 1 if k < m - 2 else (1 if closed else None)
    cut = set()
    if partial:
        placed = {}
        for k in sorted(corners, key=lambda k: (t[k], numbers[k])):
            room_in = math.dist(p[k - 1], p[k]) - placed.get(before(k), 0.0)
            room_out = math.dist(p[k], p[k + 1]) - placed.get(after(k), 0.0)
            if t[k] <= room_in and t[k] <= room_out:
                placed[k] = t[k]
                cut.add(k)
    else:
        for k in range(0 if not closed else 1, m - 1):
            ends = [c for c in (k, after(k)) if c is not None and c in t]
            if sum(t[c] for c in ends) > math.dist(p[k], p[k + 1]):
                return None, []
        cut = set(corners)
    S, E = {}, {}
    for k in corners:
        if k in cut:
            a1, a2 = direction(p[k - 1], p[k]), direction(p[k], p[k + 1])
            length = math.dist(p[k - 1], p[k])
            S[k] = (p[k - 1][0] + math.cos(a1) * (length - t[k]), p[k - 1][1] + math.sin(a1) * (length - t[k]))
            E[k] = (p[k][0] + math.cos(a2) * t[k], p[k][1] + math.sin(a2) * t[k])
        else:
            S[k] = E[k] = p[k]
    out = [(E[m - 2] if closed else p[0], S[1])]
    for k in corners:
        if k in cut:
            out.append((S[k], E[k]))
        if k < m - 2:
            out.append((E[k], S[k + 1]))
    if not closed:
        out.append((E[m - 2], p[m - 1]))
    return b"".join(seg(a[0], a[1], b[0], b[1]) for a, b in out), [numbers[k] for k in corners if k not in cut]


def drawn(name, note, points, args, size=5.0, legs=False, partial=False, directives=(), sharp=None):
    result, left = chamfer(points, size, legs, partial)
    assert result is not None, name
    if sharp is not None:
        assert left == sharp, (name, left)
    write_case(name, note, {"jwc_temp.txt": records(points)}, {"JWC_TEMP.TXT": result + NO_ATTRIBUTES},
               args=args, directives=directives)


def with_reason(japanese):
    """The result of a refused outline under /r: the reason, in code page 932,
    on an h# line of its own between the two message lines."""
    line = b"h# " + japanese.encode("cp932")
    assert len(line) <= 253
    head, tail = REFUSED.split(b"\r\n")[:2]
    return head + b"\r\n" + line + b"\r\n" + tail + b"\r\n"


def refused_with_reason(name, note, input_records, japanese, args=("/r",)):
    write_case(name, note, {"jwc_temp.txt": input_records}, {"JWC_TEMP.TXT": with_reason(japanese) + NO_ATTRIBUTES},
               args=list(args))


def main():
    right = [(0.0, 0.0), (100.0, 0.0), (100.0, 100.0)]
    drawn("switch_legs_right_angle", "/l: a right angle cut 5 from its corner on both sides (C5), not by a 5 long line",
          right, ["/c5", "/l"], legs=True)
    # A last side of 7: twice the width would refuse it; with legs it holds
    # its one cut of 5.
    drawn("switch_legs_short_last_side", "/l: an open outline's last side of 7 needs room for its one cut of 5 only",
          [(0.0, 0.0), (100.0, 0.0), (100.0, 7.0)], ["/c5", "/l"], legs=True)
    # Corners of 45, 135 and 90 degrees, closed: every cut 4 from its corner.
    closed = [(0.0, 0.0), (60.0, 0.0), (100.0, 40.0), (60.0, 80.0), (0.0, 80.0), (0.0, 3.0)]
    drawn("switch_legs_closed", "/l /c4 on a closed outline of turns of 45, 90 and 135 degrees: each cut 4 from its corner",
          closed, ["/c4", "/L"], size=4.0, legs=True, directives=["numeric"])

    short = [(0.0, 0.0), (80.0, 0.0), (80.0, 6.0), (160.0, 6.0)]
    drawn("switch_partial_short_side", "/p: the side of 6 holds one cut: point 2 is cut, point 3 left sharp, no cut of 0",
          short, ["/c5", "/p"], partial=True, sharp=[3])
    # Point 2 turns 135 degrees (its cut 6.533 from it), point 3 turns 45
    # degrees (2.706) at the other end of a side of 8.485: the smaller cut
    # goes first.
    sharper = [(0.0, 0.0), (80.0, 0.0), (80.0 - 6.0, 6.0), (74.0, 100.0)]
    drawn("switch_partial_smaller_cut_first", "/p: the smaller cut takes its side first, though its corner comes later",
          sharper, ["/p"], partial=True, sharp=[2], directives=["numeric"])
    drawn("switch_partial_with_legs", "/l /p: legs of 5 on a side of 9: the lower point number is cut, the other sharp",
          [(0.0, 0.0), (80.0, 0.0), (80.0, 9.0), (0.0, 9.0)], ["/l", "/p"], legs=True, partial=True, sharp=[3])
    drawn("switch_later_one_counts", "/l0 then /l: the later one counts, whatever comes between",
          right, ["/l0", "/c5", "/l"], legs=True)
    drawn("switch_reason_on_a_drawn_outline", "/r on an outline that is drawn: the result is as without it",
          right, ["/r"])
    write_case("switch_turned_off", "/l /p /r then /l0 /px /r0: all off again, the short side refused as without them",
               {"jwc_temp.txt": records(short)}, {"JWC_TEMP.TXT": REFUSED + NO_ATTRIBUTES},
               args=["/l", "/p", "/r", "/l0", "/px", "/r0"])

    # /r: one case for each kind of reason, its words as the Japanese guide
    # has them.
    refused_with_reason("switch_reason_short_side",
                        "/r: a side of 6 refused, the reason in Japanese on an h# line between the message lines",
                        records(short), "点 2 から点 3 の辺は長さ 6.000 で、幅の 2 倍 10.000 より短い")
    refused_with_reason("switch_reason_last_number_above_19",
                        "/r: a last record numbered 20, and point 3 that no record gave, in Japanese",
                        b"hp1 0 0\r\nhp2 100 0\r\nhp20- 100 100\r\n",
                        "最後の点のレコードの番号が 20 で、19 より大きい。点 3 には自分のレコードがなく、0, 0 にある")
    refused_with_reason("switch_reason_one_point", "/r: a single point, in Japanese", b"hp1 5 5\r\n",
                        "点が 1 つしかない")
    refused_with_reason("switch_reason_two_points_close", "/r: two points that close onto each other, in Japanese",
                        b"hp1 0 0\r\nhp2 3 4\r\n",
                        "点 2 は点 1 から 5.000 で、幅の 2 倍 10.000 より近い。輪郭は閉じるが、切り落とす角がない")
    refused_with_reason("switch_reason_turns_back", "/r: a corner that turns straight back, in Japanese",
                        b"hp1 0 0\r\nhp2 100 0\r\nhp3 50 0\r\n",
                        "点 2 の角でまっすぐ折り返している。曲がりは 180.0 度")
    p = [(100, 100), (0, 0), (12, 0), (-88, 100)]
    need = cut_length(p[0], p[1], p[2]) + cut_length(p[1], p[2], p[3])
    refused_with_reason("switch_reason_cuts_past_side", "/r: cuts past a side of 12 from both its ends, in Japanese",
                        b"hp1 100 100\r\nhp2 0 0\r\nhp3 12 0\r\nhp4 -88 100\r\n",
                        "点 2 から点 3 の辺は長さ 12.000 で、切り落としに必要な %.3f より短い。点 2 の角は %.1f 度、"
                        "点 3 の角は %.1f 度曲がる" % (need, turn(p[0], p[1], p[2]), turn(p[1], p[2], p[3])))
    refused_with_reason("switch_reason_width_not_finite", "/r: /g10 over a group scale of 0, in Japanese",
                        b"hs 0\r\nhp1 0 0\r\nhp2 100 0\r\nhp3 100 100\r\n", "幅が有限の数でない", args=("/r", "/g10"))


if __name__ == "__main__":
    sys.exit(make_hostile_cases.generate([main], GENERATOR))
