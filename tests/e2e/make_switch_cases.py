#!/usr/bin/env python3
"""Writes the end-to-end cases of the drafter's switches (/l equal legs, /p
the corners that fit, /r the reason in the result, /k round corners) into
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


def written(x):
    """A number as the records write it."""
    return b"%.12f" % x


def arc(centre, radius, start, end):
    """The arc record of a round: centre, radius, start and end angle, flatness 1, tilt 0."""
    return b"ci %.12f %.12f %.12f %.12f %.12f %.12f %.12f \r\n" % (centre[0], centre[1], radius, start, end, 1.0, 0.0)


def angle_of(centre, p):
    """Where p lies seen from the centre: degrees in [0, 360), as written (never 360.000000000000)."""
    a = math.degrees(math.atan2(p[1] - centre[1], p[0] - centre[0])) % 360.0
    return 0.0 if written(a) == written(360.0) else a


def round_at(before, corner, after, t, radius):
    """The round at `corner` touching its sides t from it: (S, E, record), or
    None where it shows no arc (no turn, or its ends written alike). The
    centre lies on the bisector, radius / cos(half the turn) from the corner;
    the record's angles are those of the tangent points seen from it, the
    arc counter-clockwise (from E to S on a right turn)."""
    d1 = (corner[0] - before[0], corner[1] - before[1])
    d2 = (after[0] - corner[0], after[1] - corner[1])
    l1, l2 = math.hypot(*d1), math.hypot(*d2)
    u1, u2 = (d1[0] / l1, d1[1] / l1), (d2[0] / l2, d2[1] / l2)
    cross = u1[0] * u2[1] - u1[1] * u2[0]
    if cross == 0 and u1[0] * u2[0] + u1[1] * u2[1] > 0:
        return None
    S = (corner[0] - u1[0] * t, corner[1] - u1[1] * t)
    E = (corner[0] + u2[0] * t, corner[1] + u2[1] * t)
    bisector = (u2[0] - u1[0], u2[1] - u1[1])
    b = math.hypot(*bisector)
    half = 0.5 * math.acos(max(-1.0, min(1.0, u1[0] * u2[0] + u1[1] * u2[1])))
    reach = radius / math.cos(half)
    centre = (corner[0] + bisector[0] / b * reach, corner[1] + bisector[1] / b * reach)
    start, end = angle_of(centre, S), angle_of(centre, E)
    if cross < 0:
        start, end = end, start
    if written(start) == written(end) or written(radius) == written(0.0):
        return None
    return S, E, arc(centre, radius, start, end)


def chamfer(points, size, legs=False, partial=False, round=False):
    """The records of the outline, cut by the rules; None where the whole rule
    refuses it (only the refusals these cases need: a short side, cuts past a
    side). Also the corners left sharp, by point number."""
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
    if not legs and not partial and not round and any(math.dist(p[k], p[k + 1]) < 2 * size for k in range(1, m - 1)):
        return None, []
    direction = lambda a, b: math.atan2(b[1] - a[1], b[0] - a[0])
    t = {}
    back = set()  # the corners that turn straight back: left sharp under /p, never cut
    for k in corners:
        turn = direction(p[k], p[k + 1]) - direction(p[k - 1], p[k])
        if abs(math.cos(0.5 * turn)) < 1e-9:
            back.add(k)
            continue
        if round:
            t[k] = abs(size) * math.tan(0.5 * abs(math.remainder(turn, 2 * math.pi)))
        else:
            t[k] = abs(size) if legs else abs(0.5 * size / math.cos(0.5 * turn))
    # The corners at the far ends of corner k's two sides (None: an end point).
    before = lambda k: k - 1 if k > 1 else (m - 2 if closed else None)
    after = lambda k: k + 1 if k < m - 2 else (1 if closed else None)
    cut = set()
    if partial:
        placed = {}
        left = set(corners) - back
        while left:
            # Of the nearest cut and those within 1e-9 of it, the lowest number.
            least = min(t[k] for k in left)
            k = min((k for k in left if t[k] - least <= 1e-9 * t[k]), key=lambda k: numbers[k])
            left.remove(k)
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
    S, E, rounds = {}, {}, {}
    for k in corners:
        S[k] = E[k] = p[k]
        if k not in cut:
            continue
        if round:
            r = round_at(p[k - 1], p[k], p[k + 1], t[k], abs(size))
            if r is not None:
                S[k], E[k], rounds[k] = r
            continue
        a1, a2 = direction(p[k - 1], p[k]), direction(p[k], p[k + 1])
        length = math.dist(p[k - 1], p[k])
        S[k] = (p[k - 1][0] + math.cos(a1) * (length - t[k]), p[k - 1][1] + math.sin(a1) * (length - t[k]))
        E[k] = (p[k][0] + math.cos(a2) * t[k], p[k][1] + math.sin(a2) * t[k])
    out = []
    # Under the drafter's rules a line whose ends are written alike is a dot,
    # and is left out.
    drop_dots = legs or partial or round

    def line(a, b):
        if not (drop_dots and written(a[0]) == written(b[0]) and written(a[1]) == written(b[1])):
            out.append(seg(a[0], a[1], b[0], b[1]))

    line(E[m - 2] if closed else p[0], S[1])
    for k in corners:
        if k in rounds:
            out.append(rounds[k])
        elif k in cut and not round:
            line(S[k], E[k])
        if k < m - 2:
            line(E[k], S[k + 1])
    if not closed:
        line(E[m - 2], p[m - 1])
    return b"".join(out), [numbers[k] for k in corners if k not in cut]


def drawn(name, note, points, args, size=5.0, legs=False, partial=False, round=False, directives=(), sharp=None):
    result, left = chamfer(points, size, legs, partial, round)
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
    # Four right angles, closed, each short side of 6 holding one cut: equal
    # corners go by their point number (point 1 first), whichever way the
    # directions pass 180 degrees.
    drawn("switch_partial_equal_corners_by_number", "/p: four equal right angles, closed: taken by point number, "
          "point 1 first, so that points 2 and 4 are left sharp", [(0.0, 6.0), (0.0, 0.0), (100.0, 0.0), (100.0, 6.0),
                                                                    (0.0, 6.0)], ["/c5", "/p"], partial=True, sharp=[2, 4])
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
                        records(short), "点2－点3間の辺の長さ 6.000 が幅の2倍（10.000）未満のため、面取りできません")
    refused_with_reason("switch_reason_last_number_above_19",
                        "/r: a last record numbered 20, and point 3 that no record gave, in Japanese",
                        b"hp1 0 0\r\nhp2 100 0\r\nhp20- 100 100\r\n",
                        "最後の点の番号が 20 で、上限の 19 を超えています。点3のデータがないため (0, 0) とみなしました")
    refused_with_reason("switch_reason_one_point", "/r: a single point, in Japanese", b"hp1 5 5\r\n",
                        "点が 1 個しかありません")
    refused_with_reason("switch_reason_two_points_close", "/r: two points that close onto each other, in Japanese",
                        b"hp1 0 0\r\nhp2 3 4\r\n",
                        "点1と点2の距離 5.000 が幅の2倍（10.000）未満のため輪郭が閉じ、面取りする角がありません")
    refused_with_reason("switch_reason_turns_back", "/r: a corner that turns straight back, in Japanese",
                        b"hp1 0 0\r\nhp2 100 0\r\nhp3 50 0\r\n",
                        "点2で輪郭が逆戻りしています（折れ角 180.0 度）")
    p = [(100, 100), (0, 0), (12, 0), (-88, 100)]
    need = cut_length(p[0], p[1], p[2]) + cut_length(p[1], p[2], p[3])
    refused_with_reason("switch_reason_cuts_past_side", "/r: cuts past a side of 12 from both its ends, in Japanese",
                        b"hp1 100 100\r\nhp2 0 0\r\nhp3 12 0\r\nhp4 -88 100\r\n",
                        "点2－点3間の辺の長さ 12.000 が、両端の面取りに必要な長さ（%.3f）未満のため、面取りできません"
                        "（点2の折れ角 %.1f 度、点3の折れ角 %.1f 度）" % (need, turn(p[0], p[1], p[2]), turn(p[1], p[2], p[3])))
    refused_with_reason("switch_reason_width_not_finite", "/r: /g10 over a group scale of 0, in Japanese",
                        b"hs 0\r\nhp1 0 0\r\nhp2 100 0\r\nhp3 100 100\r\n", "幅が数値として扱えません（無限大または NaN）", args=("/r", "/g10"))

    # A side that its two cuts take whole draws nothing between them under
    # the drafter's rules: no line from a point to itself.
    drawn("switch_legs_side_taken_whole", "/l: legs of 5 at both ends of a side of 10 take it whole: no line of length 0 between",
          [(0.0, 0.0), (100.0, 0.0), (100.0, 10.0), (0.0, 10.0)], ["/c5", "/l"], legs=True)

    # A dot is told as it is written: the ends of the side between two legs
    # of 4 on a side of 8.000000000000002 differ in the 15th decimal only.
    assert 8.000000000000002 - 4 != 4.0 and written(8.000000000000002 - 4) == written(4.0)
    drawn("switch_legs_dot_written_alike", "/l: the line between legs of 4 on a side of 8.000000000000002 has ends that "
          "differ only beyond the 12 decimals written: a dot, told as written (not by its exact ends), left out",
          [(0.0, 20.0), (0.0, 0.0), (8.000000000000002, 0.0), (8.000000000000002, -20.0)], ["/c4", "/l"], size=4.0,
          legs=True)
    # Point 2 turns straight back: it is never taken as a cut of distance 0,
    # so that point 3, whose cut of 3.536 finds a side of 3, is still left
    # sharp.
    drawn("switch_partial_turn_back_beside_a_corner_too_big", "/p: a corner that turns straight back is never taken "
          "for the smallest cut: beside it the corner whose cut does not fit its side of 3 is still left sharp, nothing cut",
          [(0.0, 0.0), (100.0, 0.0), (50.0, 0.0), (50.0, 3.0)], ["/c5", "/p"], partial=True, sharp=[2, 3])
    # A length of a trillion or more in the Japanese line: in the form
    # 1.500e+12, so that the line stays one the CAD program reads whole (/c
    # takes no width that large: /g over a small group scale gives it).
    refused_with_reason("switch_reason_length_beyond_a_trillion",
                        "/r /g100 over a group scale of 1e-10, a width of 1e12: a side of 1.5e12, shorter than "
                        "twice the width, written 1.500e+12 in Japanese",
                        b"hs 1e-10\r\nhp1 0 0\r\nhp2 10000000000000 0\r\nhp3 10000000000000 1500000000000\r\n",
                        "点2－点3間の辺の長さ 1.500e+12 が幅の2倍（2.000e+12）未満のため、面取りできません",
                        args=("/r", "/g100"))

    # Round corners (/k): the size is the radius of an arc tangent to both
    # sides, written as the arc record where the cut line would stand.
    drawn("switch_round_right_angle", "/k: a right angle turning left, R5: tangent points 5 from the corner, the centre "
          "(95, 5), the arc counter-clockwise from 270 to 0 degrees", right, ["/c5", "/k"], round=True)
    drawn("switch_round_right_turn", "/k: a right angle turning right: the arc about (95, -5) still counter-clockwise, "
          "from 0 to 90 degrees", [(0.0, 0.0), (100.0, 0.0), (100.0, -100.0)], ["/c5", "/k"], round=True)
    drawn("switch_round_closed_square", "/k /c10: a closed square, four quarter arcs of R10 in drawing order, the "
          "corner at point 1 last", [(0.0, 0.0), (100.0, 0.0), (100.0, 100.0), (0.0, 100.0), (0.0, 0.0)],
          ["/c10", "/k"], size=10.0, round=True)
    r3 = math.sqrt(3.0)
    drawn("switch_round_oblique", "/k: turns of 60 degrees left, 150 right and 90 left, and one corner that does not "
          "turn, whose sides meet at its point with no arc",
          [(0.0, 0.0), (100.0, 0.0), (150.0, 50.0 * r3), (150.0, 50.0 * r3 - 100.0), (150.0, 50.0 * r3 - 200.0),
           (250.0, 50.0 * r3 - 200.0)],
          ["/c5", "/k"], round=True, directives=["numeric"])
    drawn("switch_round_with_legs", "/l /k: the round counts, /l has no effect", right, ["/c5", "/l", "/k"], round=True)
    drawn("switch_round_turned_off", "/k then /k0: the later one counts, the corner chamfered as without /k",
          right, ["/k", "/c5", "/k0"])
    plate = [(0.0, 0.0), (100.0, 0.0), (100.0, 40.0), (94.0, 40.0), (94.0, 80.0), (0.0, 80.0), (0.0, 0.0)]
    drawn("switch_round_partial", "/k /p: rounds of R5 need 5 on each side; the step of 6 holds one: point 3 is "
          "rounded, point 4 left sharp", plate, ["/c5", "/k", "/p"], round=True, partial=True, sharp=[4])
    refused_with_reason("switch_round_reason_cuts_past_side",
                        "/k /r: two rounds of R5 on a side of 8, refused in a round's words in Japanese",
                        records([(0.0, 100.0), (0.0, 0.0), (8.0, 0.0), (8.0, 200.0)]),
                        "点2－点3間の辺の長さ 8.000 が、両端の丸面に必要な長さ（10.000）未満のため、丸面取りできません"
                        "（点2の折れ角 90.0 度、点3の折れ角 90.0 度）", args=("/c5", "/k", "/r"))
    refused_with_reason("switch_round_reason_turns_back", "/k /r: a corner that turns straight back is refused, as "
                        "without /k", b"hp1 0 0\r\nhp2 100 0\r\nhp3 50 0\r\n",
                        "点2で輪郭が逆戻りしています（折れ角 180.0 度）", args=("/k", "/r"))


if __name__ == "__main__":
    sys.exit(make_hostile_cases.generate([main], GENERATOR))
