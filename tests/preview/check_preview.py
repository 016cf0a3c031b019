#!/usr/bin/env python3
"""Checks chamfer-preview's pictures of the examples.

    check_preview.py --preview TOOL --program PATH [--launcher CMD] --source DIR CASE
    check_preview.py ... --source DIR docs NAME INPUT [OPTION...]
    check_preview.py --list

CASE names a row of CASES: the example is run through the preview and its SVG
must parse and draw one segment per segment record the result holds, each of
the kind worked out here from the points (2n - 3 segments for an open outline
of n points, 2(n - 1) for a closed one, every second one a cut but at a corner
left sharp; the row's kinds where that does not hold). The preview takes the
kinds from chamfer-outline's "drawn" line instead, not from their order. The
SVG must label every input point at its place (y up), nearer to it than to
any other point, the points on one dot with one label ("1 = 3"), and show the
refusal message when there is one; a side that runs straight back along the one before it is drawn
again, dashed beside it. Its key must name what it draws and nothing else,
and draw each entry as the picture draws what it names (check_key: the same
element, colours, strokes, dashes and opacity as every such mark); every
shape the picture draws, but its white ground and the band of the message,
is a mark of a kind some entry of its key names. When chamfer refuses, the
legend gives the reason and the side or corner is marked, in front of the
input line; where the cuts at a side's ends need more than the side, each
is drawn dashed where it would lie (t = W / (2 cos(half the turn)) from its
corner, worked out here from the points) with the stretch of the side it
takes, a tick across each end; the legend names the largest size that fits
on a line of its own, the reason and it together the trace's words. Where a
row gives the rule of its cuts, each cut must lie where that rule puts it,
worked out here from the points (a width, two legs, a leg and an angle, the
first leg on the side before each corner in the order of the points); under
/j and /v the first cut's two legs are drawn as dimensions outside its
corner, with their lengths; an outline closed by /z has its closing side in
the input line; each corner left sharp is named in the legend with why.
"scale" draws one outline at two sizes, the
cuts of the larger ringed; "line_limit" a file that is refused before it is
read; "own_options" the preview's options after the file; "labels_clear"
labels that stack below the drawing; "guard_wrong_row" is wrong on purpose
and must fail. The rows of FAKES are round corners written by hand: a fake
chamfer puts the result in place and a fake chamfer-outline prints its
items; each arc must be drawn as one SVG arc with the round's centre, radius
and middle, its ends on the ends of the segments beside it
("guard_round_the_long_way" must fail). "docs NAME INPUT" checks that
docs/NAME.svg is what the preview draws of INPUT now, and its key as
check_key does (tests/preview/guard holds a picture that fails it);
"key_guards" that check_key fails the pictures of KEY_GUARDS there, each for
the reasons given; "row_guards" that check_case fails the rows of ROW_GUARDS,
each a row of CASES made wrong, for the reasons given. --list
prints the cases, one a line, for the test suite to register (the guard rows
apart: a test expects them to fail).

The reason's words are chamfer's own: where a row does not spell them out,
the legend must give what chamfer-outline (beside the program) says.
"""
import argparse
import collections
import math
import os
import shutil
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
from harness import command, verdict  # noqa: E402

NS = "{http://www.w3.org/2000/svg}"
LABEL_SIZE = 12.0  # the labels' font size: their text's baseline lies 0.35 of it below their place
TOO_CLOSE = "TOBARIKU ポイント間隔が短くて、面取りできません------"
TOO_MANY_LINES = "要素数オーバー    MAX=50000"

CROSS = [(40, 0), (80, 0), (80, 40), (120, 40), (120, 80), (80, 80), (80, 120), (40, 120),
         (40, 80), (0, 80), (0, 40), (40, 40), (41, -2)]

STAIRS = [(20 * (k // 2) + (20 if k % 2 else 0), 20 * (k // 2)) for k in range(20)]

# The example (from the source's top), its options, the outline's points as
# the file gives them, segments, cuts, a text the picture must show; when
# chamfer refuses, the reason (None: as chamfer-outline says) and the place
# marked; point records drawn apart from the outline; the segments' kinds
# in order (s straight, c cut) where a side that two cuts take whole leaves
# no line between them, or where the corners are rounds; how many rounds;
# the points that no record gave, ringed where they stand; whether /z closed
# the outline by a side of its own (drawn in the input line); the rule each
# cut is placed by, worked out here from the points (cut_ends): ("width", W),
# ("legs", first, second) or ("angle", first, degrees); the legend's line of
# the largest size that fits a refused outline; under /j and /v the corner
# whose cut's legs are drawn as dimensions and the lengths written on them.
# `shown` is one text or several, which the picture's texts hold together.
Case = collections.namedtuple(
    "Case", "example options points segments cuts shown reason place apart sharp wanted back kinds rounds missing "
            "joined cut largest legs",
    defaults=(None, None, (), (), (), (), None, 0, (), False, None, None, None))
CASES = {
    "open": Case("examples/open.txt", ["/c5"], [(0, 0), (100, 0), (100, 100)], 3, 1, "open outline of 3 points"),
    "closed": Case("examples/closed.txt", ["/c8"], CROSS, 24, 12, "closed outline of 13 points"),
    # The side of 6 holds twice the width up to 3, where the cuts at its two
    # right angles take 2 x 3 / sqrt(2) = 4.243 of it.
    "refused": Case("examples/refused_short_side.txt", ["/c5"], [(0, 0), (80, 0), (80, 6), (160, 6)], 0, 0,
                    TOO_CLOSE,
                    "the side from point 2 to point 3 is 6.000 long, shorter than twice the width (10.000)",
                    ("side", 2, 3), largest="the largest width that fits: 3.000"),
    # The side from point 2 to point 3 runs back along the first: drawn beside it.
    "turns_back": Case("examples/refused_turns_back.txt", ["/c5"], [(0, 0), (100, 0), (40, 0), (40, 60)], 0, 0,
                       TOO_CLOSE, None, ("corner", 2), back=(2,)),
    # Point 3 has no record and lies on point 1: one label for both ("1 = 3"),
    # and the side from point 2 to it runs back along the first.
    "number_above_19": Case("examples/refused_number_above_19.txt", ["/c5"], [(0, 0), (100, 0), (0, 0)], 0, 0,
                            TOO_CLOSE, None, None, [(25, (100, 60))], back=(2,), missing=(3,)),
    "too_many_points": Case("examples/refused_too_many_points.txt", ["/c5"], STAIRS[:19], 0, 0, TOO_CLOSE, None,
                            None, [(20, STAIRS[19])]),
    # Two corners of 150 degrees at the ends of a side of 15: their cuts, 9.665
    # from each, pass each other.
    # Each cut lies W / (2 cos(75.009 degrees)) = 1.93301 W from its corner,
    # so the side of 15 holds both up to W = 15 / 3.86601 = 3.87997.
    "cuts_past_side": Case("examples/refused_cuts_past_side.txt", ["/c5"],
                           [(23, 2.5), (10, 10), (25, 10), (12, 17.5)], 0, 0, TOO_CLOSE, None, ("side", 2, 3),
                           wanted=(2, 3), largest="the largest width that fits: 3.879"),
    # Nothing to draw: no point, no key.
    "no_points": Case("examples/refused_no_points.txt", ["/c5"], [], 0, 0, TOO_CLOSE, "there is no point record"),
    "group_scale": Case("examples/group_scale.txt", ["/g150"], [(0, 0), (60, 0), (60, 40), (120, 40)], 5, 2,
                        "width 3 (options /g150; the length of every cut)"),
    "comments": Case("examples/comments.txt", ["/c5"], [(0, 0), (80, 0), (80, 60), (160, 60)], 5, 2,
                     "5 comment or bz lines carried"),
    # Wrong on purpose (open.txt draws 3 segments, 1 cut): a test expects this row to fail.
    "guard_wrong_row": Case("examples/open.txt", ["/c5"], [(0, 0), (100, 0), (100, 100)], 4, 2,
                            "open outline of 3 points"),
    "point_forms": Case("examples/point_forms.txt", ["/c5"], [(0, 0), (60, 0), (60, 50), (120, 50), (120, 100)],
                        7, 3, "open outline of 5 points"),
    "leg_c5": Case("examples/leg_c5.txt", ["/c5", "/l"], [(0, 0), (120, 0), (120, 80), (0, 80), (0, 0)], 8, 4,
                   "legs 5 (options /c5 /l; every cut that far from its corner on both sides)"),
    # Round corners from the program itself: every line a straight piece, the
    # rounds arcs between them; under /p point 4 left sharp, ringed.
    "round_r5": Case("examples/round_r5.txt", ["/c5", "/k"],
                     [(0, 0), (80, 0), (80, 40), (120, 80), (120, 120), (40, 120)], 5, 0,
                     "open outline of 6 points: 5 segments, 4 rounds", kinds="sssss", rounds=4),
    # The round of 5 at point 3 leaves 1 of the step of 6 for point 4's.
    "round_partial": Case("examples/round_partial.txt", ["/c5", "/k", "/p"],
                          [(0, 0), (100, 0), (100, 40), (94, 40), (94, 80), (0, 80), (0, 0)], 6, 0,
                          "black ring: left sharp, the corner at point 4: its round needs 5.000 from the corner, "
                          "the side from point 3 to point 4 has 1.000 left", sharp=(4,), kinds="ssssss", rounds=5),
    # The side from point 2 to point 3, 10 long, is taken whole by the two
    # cuts 5 from its ends: no line between them, the two cuts side by side.
    "legs_side_taken_whole": Case("tests/e2e/cases/switch_legs_side_taken_whole/in/jwc_temp.txt", ["/c5", "/l"],
                                  [(0, 0), (100, 0), (100, 10), (0, 10)], 4, 2,
                                  "legs 5 (options /c5 /l; every cut that far from its corner on both sides)",
                                  kinds="sccs"),
    # The step from point 3 to point 4 holds one cut: point 4 is left sharp,
    # the cut of 5 at point 3 taking 5 / sqrt(2) = 3.536 of the 6.
    "partial": Case("examples/partial.txt", ["/c5", "/p"],
                    [(0, 0), (100, 0), (100, 40), (94, 40), (94, 80), (0, 80), (0, 0)], 11, 5,
                    "black ring: left sharp, the corner at point 4: its cut needs 3.536 from the corner, the side "
                    "from point 3 to point 4 has 2.464 left", sharp=(4,), cut=("width", 5)),
    # 5 x 10: the first leg on the side before each corner, the second on the
    # side after it, at right and oblique corners turning left and right.
    "legs_5x10": Case("examples/legs_5x10.txt", ["/c5", "/j10"],
                      [(0, 0), (60, 0), (60, 40), (100, 40), (140, 80), (200, 80)], 9, 4,
                      ("legs 5 \u00d7 10 (options /c5 /j10)",
                       "each cut's first leg, 5, on the side before its corner and its second, 10, on the side after "
                       "it, the sides taken in the order of the points"),
                      cut=("legs", 5, 10), legs=(2, "5", "10")),
    # 5 x 30 degrees: at a right angle the second leg is 5 sin 30 / sin 60 =
    # 2.887; the corner at point 4 turns 180 - 159.864 = 20.136 degrees (the
    # side before it runs 60 across and 22 up), less than 30, and is left
    # sharp.
    "angle_5x30": Case("examples/angle_5x30.txt", ["/c5", "/v30", "/p"],
                       [(0, 0), (120, 0), (120, 60), (60, 82), (0, 82), (0, 0)], 9, 4,
                       ("leg and angle 5 \u00d7 30\u00b0 (options /c5 /v30 /p)",
                        "black ring: left sharp, the corner at point 4 turns 20.1 degrees, no more than the cut's "
                        "angle of 30.0 degrees"),
                       sharp=(4,), cut=("angle", 5, 30), legs=(2, "5", "2.887")),
    # A rectangle picked by its four corners: /z closes it by the side from
    # point 4 to point 1, and all four corners are cut; without /z two.
    "closed_rectangle": Case("examples/closed_rectangle.txt", ["/c5", "/z"], [(0, 0), (100, 0), (100, 60), (0, 60)],
                             8, 4, ("closed outline of 4 points: 8 segments, 4 cuts",
                                    "closed by /z: a side from point 4 back to point 1 added"),
                             joined=True, cut=("width", 5)),
    "open_rectangle": Case("examples/open_rectangle.txt", ["/c5"], [(0, 0), (100, 0), (100, 60), (0, 60)], 5, 2,
                           "open outline of 4 points: 5 segments, 2 cuts", cut=("width", 5)),
    # The cuts at point 2 (a right angle: W / sqrt(2) = 0.70711 W) and point 3
    # (turning 150.255 degrees: W / (2 cos(75.128 degrees)) = 1.94810 W) need
    # 2.65521 W of the side of 15: the largest width that fits is 5.64927,
    # 5.649 to the 0.001 below; with it both cuts fit.
    "largest": Case("examples/largest.txt", ["/c7"], [(0, 20), (0, 0), (15, 0), (-6, -12)], 0, 0, TOO_CLOSE, None,
                    ("side", 2, 3), wanted=(2, 3), largest="the largest width that fits: 5.649"),
    "largest_c5_649": Case("examples/largest_c5_649.txt", ["/c5.649"], [(0, 20), (0, 0), (15, 0), (-6, -12)], 5, 2,
                           "width 5.649 (options /c5.649; the length of every cut)", cut=("width", 5.649)),
}


# Round corners written by hand from the geometry, put in place by a fake
# chamfer, and chamfer-outline's items for them printed by a fake companion,
# both started by path: the preview's drawing of arcs, apart from the
# program's geometry. R5 at a
# right angle: the sides end 5 from the corner, the centre lies 5 from both,
# the round sweeps 90 degrees; its middle lies 5 from the centre towards the
# corner. Each arc: (centre, radius, middle), in drawing order.
R = 5 / math.sqrt(2)
Fake = collections.namedtuple("Fake", "points outline result segments arcs key shown wanted", defaults=((),))
FAKES = {
    # A left turn at point 2 (the arc written from 270 to 0, through 0 degrees)
    # and a right turn at point 3 (written from 90 to 180: counter-clockwise,
    # against the way the outline runs).
    "round_corners": Fake(
        [(0, 0), (100, 0), (100, 100), (200, 100)], ["round", "drawn srsrs"],
        [" 0 0 95 0 ", "ci 95 5 5 270 0 1 0 ", " 100 5 100 95 ", "ci 105 95 5 90 180 1 0 ",
         " 105 100 200 100 "],
        ["straight", "round", "straight", "round", "straight"],
        [((95, 5), 5, (95 + R, 5 - R)), ((105, 95), 5, (105 - R, 95 + R))],
        ["input points", "straight pieces", "rounds"],
        "round corners, radius 5 (options /c5 /k; the radius of every round)"),
    # A corner that does not turn has no round: its sides meet at its point,
    # both straight pieces, and the key names no round.
    "round_no_turn": Fake(
        [(0, 0), (50, 0), (100, 0)], ["round", "drawn ss"], [" 0 0 50 0 ", " 50 0 100 0 "],
        ["straight", "straight"], [], ["input points", "straight pieces"],
        "round corners, radius 5 (options /c5 /k)"),
    # A side of 8 between two right angles holds the 5 of one round, not the
    # 10 of both: each round dashed from its tangent point on the incoming
    # side to the one on the outgoing side, both left turns.
    "round_refused": Fake(
        [(0, 50), (0, 0), (8, 0), (8, 50)],
        ["round", "refused the rounds at points 2 and 3 need 10.000 of the side from point 2 to point 3, 8.000 long",
         "side 2 3", "cutter 2 5", "cutter 3 5"],
        ["h#TOBARIKU ポイント間隔が短くて、面取りできません------", "he"], [], [],
        ["input points", "where it refused", "rounds it would need", "side it would take"],
        "dashed: the rounds as they would lie, 5.000 from point 2",
        wanted=[((0, 5), (5, 0), (5, 5), (5 - R, 5 - R)), ((3, 0), (8, 5), (3, 5), (3 + R, 5 - R))]),
    # Wrong on purpose: the round at point 3 written from 180 to 90, the way
    # the outline runs, is the other three quarters of the circle. A test
    # expects this row to fail.
    "guard_round_the_long_way": Fake(
        [(0, 0), (100, 0), (100, 100), (200, 100)], ["round", "drawn srsrs"],
        [" 0 0 95 0 ", "ci 95 5 5 270 0 1 0 ", " 100 5 100 95 ", "ci 105 95 5 180 90 1 0 ",
         " 105 100 200 100 "],
        ["straight", "round", "straight", "round", "straight"],
        [((95, 5), 5, (95 + R, 5 - R)), ((105, 95), 5, (105 - R, 95 + R))],
        ["input points", "straight pieces", "rounds"], "round corners, radius 5"),
}
FAKE_CHAMFER = """import os, sys
os.remove("jwc_temp.txt")
with open(os.path.join(os.path.dirname(os.path.abspath(sys.argv[0])), "result.txt"), "rb") as f:
    result = f.read()
with open("JWC_TEMP.TXT", "wb") as f:
    f.write(result)
"""
FAKE_OUTLINE = """import os, sys
with open(os.path.join(os.path.dirname(os.path.abspath(sys.argv[0])), "items.txt")) as f:
    sys.stdout.write(f.read())
"""


def run_preview(opts, exchange, options, output):
    argv = [sys.executable, opts.preview, "--program", opts.program, "--launcher=" + opts.launcher,
            "--output", output, exchange] + options
    proc = subprocess.run(argv, stdin=subprocess.DEVNULL, capture_output=True, timeout=100)
    return proc.returncode, proc.stdout.decode("utf-8", "replace")


def texts(root, cls=None):
    return ["".join(t.itertext()) for t in root.iter(NS + "text") if cls is None or t.get("class") == cls]


def segments(root):
    return [l for l in root.iter(NS + "line") if (l.get("class") or "").startswith("segment")]


def polyline(root):
    lines = [l for l in root.iter(NS + "polyline") if l.get("class") == "input"]
    if not lines:
        return []
    return [tuple(float(v) for v in p.split(",")) for p in lines[0].get("points").split()]


def check_places(points, pixels, failures):
    """The pixels are the points scaled alike on both axes, with y pointing up.
    Returns the map from points to pixels, or None (also when there is no point)."""
    if not points:
        if pixels:
            failures.append("%d points drawn, expected none" % len(pixels))
        return None
    if len(points) != len(pixels):
        failures.append("%d points drawn, expected %d" % (len(pixels), len(points)))
        return None
    (x0, y0), (qx0, qy0) = points[0], pixels[0]
    far = max(range(len(points)), key=lambda i: abs(points[i][0] - x0) + abs(points[i][1] - y0))
    dx, dy = points[far][0] - x0, points[far][1] - y0
    k = ((pixels[far][0] - qx0) * dx - (pixels[far][1] - qy0) * dy) / (dx * dx + dy * dy)
    if k <= 0:
        failures.append("the drawing is mirrored or flipped (scale %g)" % k)
    place = lambda p: (qx0 + k * (p[0] - x0), qy0 - k * (p[1] - y0))
    for p, q in zip(points, pixels):
        if max(abs(a - b) for a, b in zip(place(p), q)) > 0.02:
            failures.append("point (%g, %g) drawn at (%g, %g)" % (p + q))
    return place


def near(a, b):
    return max(abs(u - v) for u, v in zip(a, b)) <= 0.02


def refusal_words(opts, exchange, options):
    """What chamfer-outline, beside the program, gives as the reason."""
    suffix = ".exe" if opts.program.lower().endswith(".exe") else ""
    outline = os.path.join(os.path.dirname(opts.program), "chamfer-outline" + suffix)
    out = subprocess.run(command(opts.launcher, outline, [exchange] + options), stdin=subprocess.DEVNULL,
                         capture_output=True, timeout=100).stdout
    return [l[8:] for l in out.decode("utf-8", "replace").splitlines() if l.startswith("refused ")]


def check_refusal(root, case, exchange, place, opts, failures):
    """The legend says the reason in chamfer's words; the side or corner is
    marked in front of the input line, and its point numbers and those of the
    records apart from the outline are drawn in the refusal colour, no other."""
    said = " ".join(texts(root, "reason"))
    largest = " ".join(texts(root, "largest"))
    trace = refusal_words(opts, exchange, case.options)
    if case.reason and said != "refused: " + case.reason:
        failures.append("the legend says %r, expected %r" % (said, "refused: " + case.reason))
    # The reason and the largest size that fits are together the trace's words.
    if len(trace) != 1 or said + ("; " + largest if largest else "") != "refused: " + trace[0]:
        failures.append("the legend says %r and %r, chamfer %r" % (said, largest, trace))
    if largest != (case.largest or ""):
        failures.append("the legend names the largest size that fits as %r, expected %r" % (largest, case.largest))
    red = sorted(k for t in root.iter(NS + "text") if (t.get("class") or "").startswith("label") and t.get("fill")
                 for k in label_numbers(t))
    marks = [e for e in root.iter() if (e.get("class") or "").startswith("refused ")]
    numbers = list(case.place[1:]) if case.place else []
    if red != sorted(numbers + [k for k, _ in case.apart]):
        failures.append("labels %s in the refusal colour, expected %s and those apart" % (red, numbers))
    check_wanted(root, case, place, failures)
    if case.place is None:
        if marks:
            failures.append("marked %s where no place refused" % [m.get("class") for m in marks])
        return
    kind = case.place[0]
    if [m.get("class") for m in marks] != ["refused " + kind]:
        failures.append("marks %s, expected one refused %s" % ([m.get("class") for m in marks], kind))
        return
    m = marks[0]
    order = list(root.iter())
    if not any(order.index(m) > order.index(l) for l in root.iter(NS + "polyline") if l.get("class") == "input"):
        failures.append("the refused %s is drawn under the input line" % kind)
    want = [place(case.points[k - 1]) for k in numbers]
    if kind == "side":
        ends = [(float(m.get("x1")), float(m.get("y1"))), (float(m.get("x2")), float(m.get("y2")))]
        if not all(near(a, b) for a, b in zip(ends, want)):
            failures.append("side marked from %s to %s, expected %s" % (ends[0], ends[1], want))
    elif not near((float(m.get("cx")), float(m.get("cy"))), want[0]):
        failures.append("corner marked at (%s, %s), expected %s" % (m.get("cx"), m.get("cy"), want[0]))


def wanted_cut(points, k, width):
    """The cut at corner k of an open outline as the width rule puts it:
    t = W / (2 cos(h)), h half the corner's turn, from the corner along both
    its sides. (t, S, E)."""
    before, corner, after = points[k - 2], points[k - 1], points[k]
    a1 = math.atan2(corner[1] - before[1], corner[0] - before[0])
    a2 = math.atan2(after[1] - corner[1], after[0] - corner[0])
    t = abs(width / (2 * math.cos((a2 - a1) / 2)))
    def toward(p):
        d = math.hypot(p[0] - corner[0], p[1] - corner[1])
        return (corner[0] + (p[0] - corner[0]) * t / d, corner[1] + (p[1] - corner[1]) * t / d)
    return t, toward(before), toward(after)


def check_wanted(root, case, place, failures):
    """The cuts that need more than their side, dashed where they would lie,
    each with the stretch of the side it takes, as a dimension: a tick
    across each of its ends, and its length written."""
    cuts = [l for l in root.iter(NS + "line") if l.get("class") == "wanted cut"]
    reaches = [l for l in root.iter(NS + "line") if l.get("class") == "wanted reach"]
    ticks = [line_ends(l) for l in root.iter(NS + "line") if l.get("class") == "wanted tick"]
    lengths = texts(root, "wanted length")
    if len(cuts) != len(case.wanted) or len(reaches) != len(case.wanted) or len(lengths) != len(case.wanted) or \
            len(ticks) != 2 * len(case.wanted):
        failures.append("%d dashed cuts, %d stretches, %d ticks and %d lengths drawn, expected %d, %d, %d and %d" % (
            len(cuts), len(reaches), len(ticks), len(lengths), len(case.wanted), len(case.wanted),
            2 * len(case.wanted), len(case.wanted)))
        return
    for j, reach in enumerate(reaches):
        (x1, y1), (x2, y2) = line_ends(reach)
        for end, (a, b) in zip(((x1, y1), (x2, y2)), ticks[2 * j:2 * j + 2]):
            middle = ((a[0] + b[0]) / 2, (a[1] + b[1]) / 2)
            across = (b[0] - a[0]) * (x2 - x1) + (b[1] - a[1]) * (y2 - y1)
            if not near(middle, end) or abs(across) > 0.05 * math.hypot(x2 - x1, y2 - y1) or near(a, b):
                failures.append("a tick of stretch %d drawn from %s to %s, expected across its end %s" % (
                    j + 1, a, b, end))
    if not case.wanted or not place:
        return
    width = float(case.options[0][2:])
    scale = place((1, 0))[0] - place((0, 0))[0]
    for k, cut, reach, text in zip(case.wanted, cuts, reaches, lengths):
        t, s, e = wanted_cut(case.points, k, width)
        ends = [(float(cut.get("x1")), float(cut.get("y1"))), (float(cut.get("x2")), float(cut.get("y2")))]
        if not (near(ends[0], place(s)) and near(ends[1], place(e))):
            failures.append("the cut at %d dashed from %s to %s, expected %s to %s" % (
                k, ends[0], ends[1], place(s), place(e)))
        drawn = math.hypot(float(reach.get("x2")) - float(reach.get("x1")),
                           float(reach.get("y2")) - float(reach.get("y1")))
        if abs(drawn - t * scale) > 0.05 or text != "%.3f" % t:
            failures.append("the stretch of the cut at %d is %g px, written %r; expected %g px, %.3f" % (
                k, drawn, text, t * scale, t))


def label_numbers(text):
    """The point numbers a label names: "1 = 3" names points 1 and 3."""
    return [int(k) for k in "".join(text.itertext()).split(" = ")]


def expected_labels(points):
    """The labels of the outline's points: one for the points at one place,
    in the order of the first of them, "1 = 3"."""
    first = {}
    for k, p in enumerate(points, 1):
        first.setdefault(tuple(p), []).append(k)
    return [" = ".join(str(k) for k in ks) for ks in first.values()]


def check_labels_near(root, points, apart, place, failures):
    """Every label lies nearer its own point than any other (points that
    coincide may share the distance), and no two labels name points on one
    dot. The outline's labels name their points; those of the records apart
    follow in order."""
    at = [place(p) for p in points] + [place(p) for p in apart]
    labels = []
    for t in root.iter(NS + "text"):
        if t.get("class") in ("label", "label apart"):
            own = [k - 1 for k in label_numbers(t)] if t.get("class") == "label" else \
                [len(points) + len([l for l in labels if l[2]])]
            labels.append(((float(t.get("x")), float(t.get("y")) - LABEL_SIZE * 0.35), own, t.get("class") != "label"))
    for label, own, _ in labels:
        if not all(0 <= i < len(at) for i in own):
            failures.append("a label names %s, beyond the points" % [i + 1 for i in own])
            return
        mine = math.hypot(label[0] - at[own[0]][0], label[1] - at[own[0]][1])
        for i, other in enumerate(at):
            if i not in own and math.hypot(label[0] - other[0], label[1] - other[1]) < mine - 0.01:
                failures.append("the label of point %d lies nearer point %d" % (own[0] + 1, i + 1))
                break
    for j, (_, a, apart_a) in enumerate(labels):
        for _, b, apart_b in labels[j + 1:]:
            if not (apart_a or apart_b) and near(at[a[0]], at[b[0]]):
                failures.append("two labels on one dot: points %s and %s" % (
                    [i + 1 for i in a], [i + 1 for i in b]))


def expected_key(case):
    """What the key must name, from what the row draws."""
    key = []
    if case.points:
        key.append("input points" if len(case.points) > 1 else "input point")
    if case.apart:
        key.append("point not in the outline")
    if case.missing:
        key.append("missing point (at 0, 0)")
    if case.segments > case.cuts:
        key.append("straight pieces")
    if case.cuts:
        key.append("cuts")
    if case.rounds:
        key.append("rounds")
    if case.place:
        key.append("where it refused")
    if case.back:
        key.append("side running back")
    if case.wanted:
        key += ["cuts it would need", "side it would take"]
    if case.sharp:
        key.append("left sharp")
    if case.legs:
        key.append("a cut's two legs")
    return key


def check_inside(root, failures):
    w, h = float(root.get("width")), float(root.get("height"))
    for line in segments(root):
        for a in ("x1", "x2"):
            if not 0 <= float(line.get(a)) <= w:
                failures.append("segment outside the picture: %s=%s" % (a, line.get(a)))
        for a in ("y1", "y2"):
            if not 0 <= float(line.get(a)) <= h:
                failures.append("segment outside the picture: %s=%s" % (a, line.get(a)))


def drawing_order(case):
    """The corners in the order the outline is drawn: points 2 to n - 1 of
    an open outline; of a closed one 2 to n - 1 and then point 1 (the last
    point lies on the first); of one closed by /z 2 to n, then 1."""
    n = len(case.points)
    closed = case.joined or case.segments + len(case.sharp) == 2 * (n - 1)
    return list(range(2, n + 1 if case.joined else n)) + ([1] if closed else [])


def cut_ends(case):
    """Where each cut lies by its rule, from the points: for each corner cut,
    in drawing order, (k, S, E), S on the side before point k its first leg
    from it, E on the side after it its second leg from it. A width W cuts
    W / (2 cos(h)) from the corner on both sides, h half the corner's turn;
    a leg d1 and an angle A give the second leg d1 sin A / sin(turn - A)."""
    points, order = case.points, drawing_order(case)
    # A closed outline's last point lies on its first: point 1 follows n - 1.
    m = len(points) - 1 if 1 in order and not case.joined else len(points)
    out = []
    for k in order:
        if k in case.sharp:
            continue
        before, corner, after = points[(k - 2) % m], points[k - 1], points[k % m]
        back = (before[0] - corner[0], before[1] - corner[1])
        on = (after[0] - corner[0], after[1] - corner[1])
        back = (back[0] / math.hypot(*back), back[1] / math.hypot(*back))
        on = (on[0] / math.hypot(*on), on[1] / math.hypot(*on))
        turn = math.degrees(math.acos(-(back[0] * on[0] + back[1] * on[1])))
        if case.cut[0] == "width":
            first = second = case.cut[1] / (2 * math.cos(math.radians(turn / 2)))
        elif case.cut[0] == "legs":
            first, second = case.cut[1], case.cut[2]
        else:
            first = case.cut[1]
            second = first * math.sin(math.radians(case.cut[2])) / math.sin(math.radians(turn - case.cut[2]))
        out.append((k, (corner[0] + back[0] * first, corner[1] + back[1] * first),
                    (corner[0] + on[0] * second, corner[1] + on[1] * second)))
    return out


def check_cut_ends(segs, case, place, failures):
    """Each cut drawn where its rule puts it, from its end on the side before
    its corner to its end on the side after it."""
    if case.cut is None:
        return
    cuts = [line_ends(l) for l in segs if l.get("class") == "segment cut"]
    want = cut_ends(case)
    if len(cuts) != len(want):
        failures.append("%d cuts drawn, expected %d by the rule" % (len(cuts), len(want)))
        return
    for (k, a, b), (p, q) in zip(want, cuts):
        if not (near(p, place(a)) and near(q, place(b))):
            failures.append("the cut at point %d drawn from %s to %s, expected %s to %s" % (k, p, q, place(a), place(b)))


def check_legs(root, case, place, failures):
    """Under /j and /v the first cut's legs are drawn as dimensions: one
    along the side before its corner from the corner to the cut's end, one
    along the side after it, each a few pixels outside the corner, with the
    leg's length written."""
    reaches = [line_ends(l) for l in root.iter(NS + "line") if l.get("class") == "leg reach"]
    lengths = texts(root, "leg length")
    if case.legs is None:
        if reaches or lengths:
            failures.append("legs drawn as dimensions where no cut has two legs of its own")
        return
    k, first, second = case.legs
    if lengths != [first, second] or len(reaches) != 2:
        failures.append("the legs' lengths written %s on %d dimensions, expected %s" % (
            lengths, len(reaches), [first, second]))
        return
    _, s_end, e_end = next(c for c in cut_ends(case) if c[0] == k)
    corner = place(case.points[k - 1])
    for (p, q), end, other in ((reaches[0], place(s_end), place(e_end)), (reaches[1], place(e_end), place(s_end))):
        off = (p[0] - corner[0], p[1] - corner[1])
        along = (end[0] - corner[0], end[1] - corner[1])
        outside = off[0] * (other[0] - corner[0]) + off[1] * (other[1] - corner[1]) < 0
        if not (near((q[0] - p[0], q[1] - p[1]), along) and 8 <= math.hypot(*off) <= 30 and outside and
                abs(off[0] * along[0] + off[1] * along[1]) <= 0.05 * math.hypot(*along)):
            failures.append("a leg of the cut at point %d drawn from %s to %s, expected beside %s to %s, outside" % (
                k, p, q, corner, end))


def check_case(opts, name, work, case=None):
    case = case or CASES[name]
    points = case.points
    out = os.path.join(work, name + ".svg")
    exchange = os.path.join(opts.source, case.example)
    status, stdout = run_preview(opts, exchange, case.options, out)
    failures = []
    if status != 0:
        failures.append("exit status %d" % status)
    if "picture: " + os.path.abspath(out) not in stdout:
        failures.append("does not say where the picture is: %r" % stdout)
    root = ET.parse(out).getroot()
    segs = segments(root)
    cuts = [s for s in segs if s.get("class") == "segment cut"]
    if len(segs) != case.segments or len(cuts) != case.cuts:
        failures.append("%d segments and %d cuts drawn, expected %d and %d" % (
            len(segs), len(cuts), case.segments, case.cuts))
    rounds = [e for e in root.iter(NS + "path") if e.get("class") == "segment round"]
    if len(rounds) != case.rounds:
        failures.append("%d rounds drawn, expected %d" % (len(rounds), case.rounds))
    # The kinds expected, worked out from the points apart from the "drawn"
    # line the preview reads them from: a straight piece, then for each corner
    # its cut (none where it was left sharp) and the straight piece after it.
    # An open outline of n points has 2n - 3 segments, a closed one 2(n - 1),
    # each one fewer for every corner left sharp.
    closed = case.joined or case.segments + len(case.sharp) == 2 * (len(points) - 1)
    corners = drawing_order(case)
    kinds = ["segment straight"]
    for j, k in enumerate(corners):
        if k not in case.sharp:
            kinds.append("segment cut")
        if j + 1 < len(corners) or not closed:
            kinds.append("segment straight")
    if case.kinds:
        kinds = ["segment " + {"s": "straight", "c": "cut"}[k] for k in case.kinds]
    if case.segments and [s.get("class") for s in segs] != kinds:
        failures.append("segments %s, expected %s" % ([s.get("class")[8:] for s in segs], [k[8:] for k in kinds]))
    rings = [(float(c.get("cx")), float(c.get("cy"))) for c in root.iter(NS + "circle")
             if c.get("class") == "sharp corner"]
    labels = texts(root, "label") + texts(root, "label apart")
    if labels != expected_labels(points) + [str(k) for k, _ in case.apart]:
        failures.append("labels %s, expected %s" % (labels, expected_labels(points) + [str(k) for k, _ in case.apart]))
    # Closed by /z: the input line runs on from point n back to point 1.
    place = check_places(points + points[:1] if case.joined else points, polyline(root), failures)
    if place:
        check_labels_near(root, points, [p for _, p in case.apart], place, failures)
        check_back(root, case, place, failures)
        check_cut_ends(segs, case, place, failures)
        check_legs(root, case, place, failures)
    failures += check_key(root)
    if texts(root, "key") != expected_key(case):
        failures.append("the key names %s, expected %s" % (texts(root, "key"), expected_key(case)))
    if place and (len(rings) != len(case.sharp) or
                  not all(near(q, place(points[k - 1])) for q, k in zip(rings, case.sharp))):
        failures.append("corners ringed as left sharp at %s, expected at points %s" % (rings, list(case.sharp)))
    apart = [(float(c.get("cx")), float(c.get("cy"))) for c in root.iter(NS + "circle") if c.get("class") == "apart"]
    if place and (len(apart) != len(case.apart) or
                  not all(near(q, place(p)) for q, (_, p) in zip(apart, case.apart))):
        failures.append("points apart drawn at %s, expected %s" % (apart, [place(p) for _, p in case.apart]))
    ringed = [(float(c.get("cx")), float(c.get("cy"))) for c in root.iter(NS + "circle")
              if c.get("class") == "no record"]
    if place and (len(ringed) != len(case.missing) or
                  not all(near(q, place(points[k - 1])) for q, k in zip(ringed, case.missing))):
        failures.append("points ringed as given by no record at %s, expected at points %s" % (
            ringed, list(case.missing)))
    check_inside(root, failures)
    shown = (case.shown,) if isinstance(case.shown, str) else case.shown
    for text in shown:
        if text not in " ".join(texts(root)):
            failures.append("no text shows %r" % text)
    messages = texts(root, "message")
    if (case.shown == TOO_CLOSE) != (messages == [TOO_CLOSE]):
        failures.append("messages %s" % messages)
    if case.shown == TOO_CLOSE and (place or not points):
        check_refusal(root, case, exchange, place, opts, failures)
    elif texts(root, "reason") or any((e.get("class") or "").startswith("refused") for e in root.iter()):
        failures.append("a refusal shown where chamfer drew the outline")
    if name == "open":
        # The cut of width 5 at (100, 0): 3.535533905933 back along each side.
        k = (polyline(root)[1][0] - polyline(root)[0][0]) / 100
        x0, y0 = polyline(root)[0]
        ends = [(0, 0, 96.464466094067, 0), (96.464466094067, 0, 100, 3.535533905933),
                (100, 3.535533905933, 100, 100)]
        for seg, (a, b, c, d) in zip(segs, ends):
            want = (x0 + k * a, y0 - k * b, x0 + k * c, y0 - k * d)
            got = tuple(float(seg.get(v)) for v in ("x1", "y1", "x2", "y2"))
            if max(abs(g - w) for g, w in zip(got, want)) > 0.02:
                failures.append("segment drawn at %s, expected %s" % (got, want))
    return failures


def arc_of(path):
    """An SVG path "M x y A r r 0 large sweep x y" as (start, end, centre,
    radius, middle), the centre found from the ends, the radius and the two
    flags as SVG places it."""
    w = path.get("d").split()
    if len(w) != 11 or w[0] != "M" or w[3] != "A" or w[4] != w[5]:
        return None
    (x1, y1), r, large, sweep, (x2, y2) = (float(w[1]), float(w[2])), float(w[4]), w[7], w[8], (float(w[9]), float(w[10]))
    hx, hy = (x1 - x2) / 2, (y1 - y2) / 2
    half = hx * hx + hy * hy
    root = math.sqrt(max(0.0, (r * r - half) / half)) * (-1 if large == sweep else 1)
    cx, cy = root * hy + (x1 + x2) / 2, -root * hx + (y1 + y2) / 2
    a1, a2 = math.atan2(y1 - cy, x1 - cx), math.atan2(y2 - cy, x2 - cx)
    turn = (a2 - a1) % (2 * math.pi) if sweep == "1" else -((a1 - a2) % (2 * math.pi))
    mid = a1 + turn / 2
    return (x1, y1), (x2, y2), (cx, cy), r, (cx + r * math.cos(mid), cy + r * math.sin(mid))


def line_ends(line):
    return (float(line.get("x1")), float(line.get("y1"))), (float(line.get("x2")), float(line.get("y2")))


def check_arc(drawn, centre, radius, middle, place, scale, what, failures):
    """The drawn arc has the centre, radius and middle of the round."""
    arc = arc_of(drawn)
    if arc is None:
        failures.append("%s drawn as %r, not one arc" % (what, drawn.get("d")))
        return None
    start, end, c, r, mid = arc
    if not (near(c, place(centre)) and abs(r - radius * scale) <= 0.02 and near(mid, place(middle))):
        failures.append("%s drawn about %s with radius %g through %s, expected about %s, %g, through %s" % (
            what, c, r, mid, place(centre), radius * scale, place(middle)))
    return start, end


def check_fake(opts, name, work):
    """A result written by hand through a fake chamfer and a fake companion:
    the records drawn in order, each arc as one SVG arc about the round's
    centre and through its middle, its ends on the neighbouring segments'
    ends; the key and the legend as the round corners give them."""
    case = FAKES[name]
    for script, text, data in (("chamfer", FAKE_CHAMFER, "\r\n".join(case.result + ["lg14", "ly14", "lt20", "lc20", ""])),
                               ("outline", FAKE_OUTLINE, "\n".join(
                                   ["width 5", "closed 0"] + case.outline +
                                   ["point %d %r %r" % (k + 1, x, y) for k, (x, y) in enumerate(case.points)] +
                                   ["record %d %r %r" % (k + 1, x, y) for k, (x, y) in enumerate(case.points)] + [""]))):
        folder = os.path.join(work, script)
        os.makedirs(folder)
        with open(os.path.join(folder, script), "w") as f:
            f.write("#!%s\n%s" % (sys.executable, text))
        os.chmod(os.path.join(folder, script), 0o755)
        with open(os.path.join(folder, "result.txt" if script == "chamfer" else "items.txt"), "wb") as f:
            f.write(data.encode("cp932" if script == "chamfer" else "utf-8"))
    exchange = os.path.join(work, "round.txt")
    write_exchange(exchange, ["hp%d %r %r" % (k + 1, x, y) for k, (x, y) in enumerate(case.points)])
    out = os.path.join(work, name + ".svg")
    proc = subprocess.run([sys.executable, opts.preview, "--program", os.path.join(work, "chamfer", "chamfer"),
                           "--outline", os.path.join(work, "outline", "outline"), "--output", out, exchange, "/c5", "/k"],
                          stdin=subprocess.DEVNULL, capture_output=True, timeout=100)
    failures = []
    if proc.returncode != 0:
        return ["exit status %d: %s" % (proc.returncode, proc.stderr.decode("utf-8", "replace"))]
    root = ET.parse(out).getroot()
    place = check_places(case.points, polyline(root), failures)
    if not place:
        return failures
    scale = place((1, 0))[0] - place((0, 0))[0]
    drawn = [e for e in root.iter() if (e.get("class") or "").startswith("segment ")]
    if [e.get("class")[8:] for e in drawn] != case.segments:
        failures.append("records drawn as %s, expected %s" % ([e.get("class")[8:] for e in drawn], case.segments))
        return failures
    arcs = iter(case.arcs)
    for j, e in enumerate(drawn):
        if e.get("class") != "segment round":
            if e.tag != NS + "line":
                failures.append("segment %d drawn as %s" % (j + 1, e.tag[len(NS):]))
            continue
        centre, radius, middle = next(arcs)
        ends = check_arc(e, centre, radius, middle, place, scale, "the round of record %d" % (j + 1), failures)
        if ends is None:
            continue
        # Its ends touch the ends of the segments before and after it.
        touching = {line_ends(drawn[j - 1])[1], line_ends(drawn[j + 1])[0]}
        if not all(any(near(end, t) for t in touching) for end in ends) or near(*ends):
            failures.append("the round of record %d runs from %s to %s, the segments beside it end at %s" % (
                j + 1, ends[0], ends[1], sorted(touching)))
    wanted = [e for e in root.iter(NS + "path") if e.get("class") == "wanted round"]
    if len(wanted) != len(case.wanted):
        failures.append("%d rounds dashed, expected %d" % (len(wanted), len(case.wanted)))
    for k, (e, (s, t, centre, middle)) in enumerate(zip(wanted, case.wanted)):
        ends = check_arc(e, centre, 5, middle, place, scale, "dashed round %d" % (k + 1), failures)
        if ends and not (near(ends[0], place(s)) and near(ends[1], place(t))):
            failures.append("dashed round %d runs from %s to %s, expected %s to %s" % (
                k + 1, ends[0], ends[1], place(s), place(t)))
        if e.get("stroke-dasharray") is None:
            failures.append("dashed round %d is not dashed" % (k + 1))
    if texts(root, "key") != case.key:
        failures.append("the key names %s, expected %s" % (texts(root, "key"), case.key))
    failures += check_key(root)
    if not any(case.shown in t for t in texts(root)):
        failures.append("no text shows %r: %s" % (case.shown, texts(root)))
    return failures


def check_back(root, case, place, failures):
    """A side that runs straight back along the one before it is drawn beside
    it, dashed: its ends a few pixels off its points, both to the same side."""
    drawn = [l for l in root.iter(NS + "line") if l.get("class") == "returning side"]
    if len(drawn) != len(case.back):
        failures.append("%d sides drawn as running back, expected %d" % (len(drawn), len(case.back)))
        return
    for k, line in zip(case.back, drawn):
        a, b = place(case.points[k - 1]), place(case.points[k])
        (x1, y1), (x2, y2) = line_ends(line)
        moved = [(x1 - a[0], y1 - a[1]), (x2 - b[0], y2 - b[1])]
        side = (b[0] - a[0], b[1] - a[1])
        length = math.hypot(*side)
        if not (near(moved[0], moved[1]) and 3 <= math.hypot(*moved[0]) <= 12 and
                abs(moved[0][0] * side[0] + moved[0][1] * side[1]) <= 0.02 * length) or \
                line.get("stroke-dasharray") is None:
            failures.append("the side from point %d to point %d drawn from %s to %s, expected dashed a few pixels "
                            "beside %s to %s" % (k, k + 1, (x1, y1), (x2, y2), a, b))


# What each key entry stands for: for each of its samples, in order, the
# classes of the picture's marks it must be drawn as.
KEY_MARKS = {
    "input points": [{"input"}, {"point"}],
    "input line": [{"input"}],
    "input point": [{"point"}],
    "point not in the outline": [{"apart"}],
    "missing point (at 0, 0)": [{"no record"}],
    "straight pieces": [{"segment straight"}],
    "cuts": [{"segment cut"}],
    "rounds": [{"segment round"}],
    "too small to see": [{"ring"}],
    "where it refused": [{"refused side", "refused corner"}],
    "side running back": [{"returning side"}],
    "cuts it would need": [{"wanted cut"}],
    "rounds it would need": [{"wanted round"}],
    "side it would take": [{"wanted reach"}, {"wanted tick"}, {"wanted tick"}],
    "left sharp": [{"sharp corner"}],
    "a cut's two legs": [{"leg reach"}, {"leg tick"}, {"leg tick"}],
}
# The elements that draw a shape; of those, only the white ground and the
# band behind chamfer's message are no mark for the key.
SHAPES = {NS + tag for tag in ("line", "polyline", "polygon", "circle", "ellipse", "rect", "path")}
# SVG's presentation attributes that make how a mark looks, as they start.
INITIAL = {"stroke": "none", "stroke-width": "1", "stroke-dasharray": "none", "stroke-opacity": "1",
           "stroke-linecap": "butt", "fill": "black", "fill-opacity": "1"}


def looks(element, parents):
    """How an element is drawn: its kind, the presentation attributes it has
    or takes from the groups around it (opacity multiplied along them), and a
    circle's radius."""
    chain = [element]
    while chain[-1] in parents:
        chain.append(parents[chain[-1]])
    style, opacity = dict(INITIAL), 1.0
    for e in reversed(chain):
        style.update({a: e.get(a) for a in INITIAL if e.get(a) is not None})
        opacity *= float(e.get("opacity", "1"))
    def value(text):
        try:
            return tuple(float(v) for v in text.replace(",", " ").split())
        except ValueError:
            return text.lower().replace("#000000", "black")
    tag = element.tag[len(NS):]
    if tag == "line":
        del style["fill"]       # a line has no inside
    return (tag, tuple(sorted((a, value(v)) for a, v in style.items())), opacity,
            float(element.get("r")) if tag == "circle" else None)


def described(how):
    """How an element is drawn, in words: "circle r 10 (fill none, stroke #1a1a1a, stroke-width 2)"."""
    tag, style, opacity, r = how
    said = ["%s %s" % (a, " ".join("%g" % x for x in v) if isinstance(v, tuple) else v) for a, v in style
            if v != looks_initial(a)]
    if opacity != 1:
        said.append("opacity %g" % opacity)
    return "a %s%s (%s)" % (tag, "" if r is None else " r %g" % r, ", ".join(said))


def looks_initial(attribute):
    text = INITIAL[attribute]
    try:
        return tuple(float(v) for v in text.split())
    except ValueError:
        return text


def check_key(root):
    """Every key entry is drawn as the picture draws what it names: each
    sample the same kind of element, with the same colours, strokes, dashes
    and opacity, as every mark of the picture it stands for, and there is at
    least one such mark. And every mark the picture draws is of a kind the
    key names."""
    parents = {child: parent for parent in root.iter() for child in parent}
    entries = [g for g in root.iter(NS + "g") if g.get("class") == "key entry"]
    inside = {e for g in entries for e in g.iter()}
    marks = [e for e in root.iter() if e not in inside]
    failures = []
    ground = {e for e in root if e.tag == NS + "rect"}
    ground |= {e for g in root if g.get("id") == "message" for e in g.iter(NS + "rect")}
    named = {c for g in entries for stands in KEY_MARKS.get(" ".join(texts(g, "key")), []) for c in stands}
    known = {c for stands in KEY_MARKS.values() for classes in stands for c in classes}
    shapes = collections.Counter((e.tag[len(NS):], e.get("class")) for e in marks
                                 if e.tag in SHAPES and e not in ground)
    for (tag, cls), count in sorted(shapes.items(), key=repr):
        what = "%d %s%s %s" % (count, tag, "" if count == 1 else "s", "of class %r" % cls if cls else "with no class")
        if cls not in known:
            failures.append("the picture draws %s, which no key entry stands for" % what)
        elif cls not in named:
            failures.append("the picture draws %s, and its key names none" % what)
    if len(texts(root, "key")) != len(entries):
        failures.append("%d names in the key, %d key entries" % (len(texts(root, "key")), len(entries)))
    for entry in entries:
        label = " ".join(texts(entry, "key"))
        samples = [e for e in entry.iter() if e.tag not in (NS + "g", NS + "text")]
        stands = KEY_MARKS.get(label)
        if stands is None or len(stands) != len(samples):
            failures.append("the key entry %r has %d samples, standing for %s" % (label, len(samples), stands))
            continue
        for sample, classes in zip(samples, stands):
            drawn = [e for e in marks if e.get("class") in classes]
            if not drawn:
                failures.append("the key names %r, but the picture draws no %s" % (label, " or ".join(sorted(classes))))
            for how in sorted({looks(e, parents) for e in drawn} - {looks(sample, parents)}, key=repr):
                failures.append("the key draws %r as %s, the picture as %s" % (
                    label, described(looks(sample, parents)), described(how)))
    return failures


def write_exchange(path, lines):
    with open(path, "wb") as f:
        f.write(b"".join(l.encode() + b"\r\n" for l in lines))


def drawn(root):
    """Every element but the rings around cuts too small to see and their
    sample in the key."""
    rings = {e for g in root.iter(NS + "g") for e in g.iter()
             if g.get("id") == "rings" or (g.get("class") == "key entry" and texts(g, "key") == ["too small to see"])}
    return [e for g in root for e in g.iter() if e not in rings]


def check_scale(opts, work):
    """The same closed cross 7.5 and 1.2e6 units across: the same picture but for the cuts."""
    roots = []
    for name, factor, width in (("small", 1 / 16, "/c0.5"), ("large", 1e4, "/c8")):
        path = os.path.join(work, name + ".txt")
        write_exchange(path, ["hp%d%s %r %r" % (i + 1, "-" if i >= 9 else "", x * factor, y * factor)
                              for i, (x, y) in enumerate(CROSS[:-1] + CROSS[:1])])
        out = os.path.join(work, name + ".svg")
        status, _ = run_preview(opts, path, [width], out)
        roots.append(ET.parse(out).getroot())
    failures = []
    small, large = roots
    for what, get in (("width", lambda r: r.get("width")),
                      ("input line", polyline),
                      ("labels", lambda r: [(t.get("x"), t.get("y"), t.text) for t in r.iter(NS + "text")
                                            if t.get("class") == "label"]),
                      ("stroke widths", lambda r: sorted({e.get("stroke-width") for e in drawn(r)} - {None})),
                      ("font sizes", lambda r: sorted({e.get("font-size") for e in r.iter()} - {None})),
                      ("segments", lambda r: len(segments(r)))):
        if get(small) != get(large):
            failures.append("%s differ: %s and %s" % (what, get(small), get(large)))
    w = float(small.get("width"))
    if not 400 <= w <= 1000:
        failures.append("picture %g px wide" % w)
    for root in roots:
        check_inside(root, failures)
        failures += check_key(root)
    # Cuts of 8 units on 1.2e6 are far below a pixel: they are ringed, and the
    # key says what the rings are.
    rings = lambda r: len([c for c in r.iter(NS + "circle") if c.get("class") == "ring"])
    if (rings(small), rings(large)) != (0, 12):
        failures.append("rings %d and %d, expected 0 and 12" % (rings(small), rings(large)))
    key = ["input points", "straight pieces", "cuts"]
    if (texts(small, "key"), texts(large, "key")) != (key, key + ["too small to see"]):
        failures.append("the keys name %s and %s, expected %s and %s" % (
            texts(small, "key"), texts(large, "key"), key, key + ["too small to see"]))
    return failures


def check_line_limit(opts, work):
    """50001 lines: chamfer exits 1, its message stays in the work file."""
    path = os.path.join(work, "long.txt")
    write_exchange(path, ["hp1 0 0", "hp2 100 0", "hp3 100 100"] + ["# line"] * 49998)
    out = os.path.join(work, "long.svg")
    status, _ = run_preview(opts, path, ["/c5"], out)
    root = ET.parse(out).getroot()
    failures = []
    if status != 1:
        failures.append("exit status %d, expected chamfer's 1" % status)
    if texts(root, "message") != [TOO_MANY_LINES]:
        failures.append("messages %s" % texts(root, "message"))
    if segments(root):
        failures.append("segments drawn")
    if not any("status 1" in t for t in texts(root)):
        failures.append("the exit status is not shown")
    return failures


def check_own_options(opts, work):
    """The preview's options after the file are its own, not chamfer's; a width
    with more decimals than %g shows is given as the option wrote it."""
    failures = []
    out = os.path.join(work, "open.svg")
    argv = [sys.executable, opts.preview, "--program", opts.program, os.path.join(opts.source, "examples/open.txt"),
            "/c2.123456789", "--launcher=" + opts.launcher, "--keep", "--output", out]
    proc = subprocess.run(argv, stdin=subprocess.DEVNULL, capture_output=True, timeout=100)
    stdout = proc.stdout.decode("utf-8", "replace")
    kept = [l[len("scratch directory: "):] for l in stdout.splitlines() if l.startswith("scratch directory: ")]
    if proc.returncode != 0 or not kept or not os.path.isdir(kept[0]):
        failures.append("--keep after the file: status %d, %r" % (proc.returncode, stdout))
    for directory in kept:
        shutil.rmtree(directory, ignore_errors=True)
    root = ET.parse(out).getroot()
    shown = texts(root)
    if len(segments(root)) != 3 or any("illegal" in t or "said" in t for t in shown):
        failures.append("chamfer was given more than /c2.123456789: %s" % shown)
    if "width 2.123456789 (options /c2.123456789; the length of every cut)" not in shown:
        failures.append("the width is not shown as the option gave it: %s" % shown)
    # A word after the file that begins with "--" and is not the preview's is refused.
    argv = [sys.executable, opts.preview, "--program", opts.program, "--output", os.path.join(work, "x.svg"),
            os.path.join(opts.source, "examples/open.txt"), "/c5", "--bogus"]
    proc = subprocess.run(argv, stdin=subprocess.DEVNULL, capture_output=True, timeout=100)
    if proc.returncode != 2 or b"--bogus" not in proc.stderr or os.path.exists(os.path.join(work, "x.svg")):
        failures.append("--bogus: status %d, %r" % (proc.returncode, proc.stderr))
    return failures


def check_labels_clear(opts, work):
    """Points 2 to 8 lie a pixel apart: their labels stack below the drawing,
    and the message band must start below the last of them."""
    path = os.path.join(work, "stack.txt")
    write_exchange(path, ["hp1 0 0"] + ["hp%d %r 0" % (k, 50 + (k - 2) / 10) for k in range(2, 9)])
    out = os.path.join(work, "stack.svg")
    run_preview(opts, path, ["/c5"], out)
    root = ET.parse(out).getroot()
    failures = []
    band = [float(r.get("y")) for g in root if g.get("id") == "message" for r in g.iter(NS + "rect")]
    lowest = max(float(t.get("y")) + 0.25 * 12 for t in root.iter(NS + "text") if t.get("class") == "label")
    if sorted(texts(root, "label")) != [str(k) for k in range(1, 9)] or len(band) != 1 or lowest > band[0]:
        failures.append("labels %s reach %g, the message band starts at %s" % (texts(root, "label"), lowest, band))
    return failures


# Pictures whose keys are wrong on purpose, in tests/preview/guard: what
# check_key must say of each.
KEY_GUARDS = {
    # The key names no missing point, and draws the point not in the outline
    # grey where the picture draws it in the refusal colour.
    "docs/refused_number_above_19.svg": [
        "the picture draws 1 circle of class 'no record', and its key names none",
        "the key draws 'point not in the outline' as a circle r 2.6 (fill #8c8c8c, stroke #8c8c8c), "
        "the picture as a circle r 2.6 (fill #a00000, stroke #a00000)"],
    # Drawn before the dimension lines had an entry: nothing names them, and
    # their ticks are of no kind at all.
    "docs/refused_cuts_past_side.svg": [
        "the picture draws 4 lines with no class, which no key entry stands for",
        "the picture draws 2 lines of class 'wanted reach', and its key names none"],
}


def check_key_guards(opts):
    """check_key fails each picture of KEY_GUARDS, and says why."""
    failures = []
    for name, said in KEY_GUARDS.items():
        found = check_key(ET.parse(os.path.join(opts.source, "tests", "preview", "guard", name)).getroot())
        failures += ["check_key on the guard %s does not say %r (it says %s)" % (name, s, found)
                     for s in said if s not in found]
    return failures


# Rows that are wrong on purpose, each a row of CASES with some fields
# changed: what check_case must say of each, so that the checks of the cuts'
# places, of the legs drawn, of the closing side and of the largest size
# that fits fail where they should.
ROW_GUARDS = {
    # The legs the other way round: each cut 10 before its corner, 5 after.
    "legs_5x10": ({"cut": ("legs", 10, 5), "legs": (2, "10", "5")},
                  ["the cut at point 2 drawn from", "the legs' lengths written ['5', '10'] on 2 dimensions"]),
    # The angle taken as 45 degrees: at a right angle the equal-leg chamfer.
    "angle_5x30": ({"cut": ("angle", 5, 45)}, ["the cut at point 2 drawn from"]),
    # The rectangle taken as open: its input line is one point too long.
    "closed_rectangle": ({"joined": False}, ["5 points drawn, expected 4"]),
    # Another largest size, and none where the legend names one.
    "refused": ({"largest": "the largest width that fits: 3.001"},
                ["the legend names the largest size that fits as 'the largest width that fits: 3.000', expected"]),
    "largest": ({"largest": None}, ["the legend names the largest size that fits as 'the largest width that fits: "
                                    "5.649', expected None"]),
}


def check_row_guards(opts, work):
    """check_case fails each row of ROW_GUARDS, and says why."""
    failures = []
    for name, (changes, said) in ROW_GUARDS.items():
        found = check_case(opts, name, work, CASES[name]._replace(**changes))
        failures += ["check_case on %s with %s does not say %r (it says %s)" % (name, changes, s, found)
                     for s in said if not any(s in f for f in found)]
    return failures


def check_docs(opts, work, name, exchange, options):
    """The committed picture is what the preview draws now, and its key is
    drawn as the picture draws what it names."""
    committed = os.path.join(opts.source, "docs", name + ".svg")
    out = os.path.join(work, name + ".svg")
    run_preview(opts, os.path.join(opts.source, exchange), options, out)
    failures = ["%s: %s" % (committed, f) for f in check_key(ET.parse(committed).getroot())]
    with open(committed, "rb") as a, open(out, "rb") as b:
        if a.read() != b.read():
            failures.append("%s is not what the preview draws now: remake it with the docs target" % committed)
    return failures


def main():
    if sys.argv[1:] == ["--list"]:
        rows = [name for name in list(CASES) + list(FAKES) if not name.startswith("guard_")]
        print("\n".join(rows + ["scale", "line_limit", "own_options", "labels_clear", "key_guards", "row_guards"]))
        return 0
    parser = argparse.ArgumentParser()
    parser.add_argument("--preview", required=True)
    parser.add_argument("--program", required=True)
    parser.add_argument("--launcher", default="")
    parser.add_argument("--source", required=True)
    parser.add_argument("case")
    parser.add_argument("rest", nargs=argparse.REMAINDER)
    opts = parser.parse_args()
    with tempfile.TemporaryDirectory(prefix="chamfer-preview-test-") as work:
        if opts.case == "scale":
            failures = check_scale(opts, work)
        elif opts.case == "line_limit":
            failures = check_line_limit(opts, work)
        elif opts.case == "own_options":
            failures = check_own_options(opts, work)
        elif opts.case == "labels_clear":
            failures = check_labels_clear(opts, work)
        elif opts.case == "key_guards":
            failures = check_key_guards(opts)
        elif opts.case == "row_guards":
            failures = check_row_guards(opts, work)
        elif opts.case == "docs":
            failures = check_docs(opts, work, opts.rest[0], opts.rest[1], opts.rest[2:])
        elif opts.case in FAKES:
            failures = check_fake(opts, opts.case, work)
        else:
            failures = check_case(opts, opts.case, work)
    return verdict(opts.case, failures)


if __name__ == "__main__":
    sys.exit(main())
