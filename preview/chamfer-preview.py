#!/usr/bin/env python3
"""chamfer-preview: draws what chamfer makes of an exchange file, as an SVG picture.

    chamfer-preview.py [--program PATH] [--outline PATH] [--launcher CMD]
                       [--output FILE.svg] [--keep] EXCHANGE_FILE [CHAMFER_OPTION...]

It stands in for the CAD host: it copies EXCHANGE_FILE as "jwc_temp.txt" into a
scratch directory, runs chamfer there with the options that follow the file
(through the launcher, if one is given, e.g. cmake/wine-run for chamfer.exe),
reads the result back and draws it. What the picture shows and how the
options go: preview/README.md.

Two programs are run, each for what it can tell:

  - chamfer itself, exactly as the host runs it (test level 0, the host's file
    names): the segments and messages drawn are the bytes the host would get
    back, nothing recomputed;
  - chamfer-outline, the companion built from chamfer's own reader and
    geometry, on the exchange file in place (it reads it and writes nothing):
    the points as chamfer read them, every point record, the width it cut
    with and the kind of cut (two legs, a leg and an angle), whether /z
    closed the outline by a side of its own, what each record chamfer writes
    is, why each corner was left sharp, and when it refuses, the reason in
    the words of chamfer's "/t1" trace, the side or corner and the largest
    size that fits. The host
    never sees these, so they cannot be taken from the result; the companion
    gives them as plain lines, where a second run of chamfer at a test level
    would change the very file handling being shown and leave its traces to
    be picked apart. The reading rules thus live in the program alone: what
    the preview draws as input is what chamfer read.

A record's role comes from its kind and from chamfer-outline: an arc record
is a round, and with round corners every segment is a straight piece;
otherwise each segment is what chamfer-outline's "drawn" line says of it (a
side or a cut), and only where that line says nothing of these segments is
every second one taken for a cut.

It prints where the picture is and exits with chamfer's exit status (2 when it
could not run chamfer or the companion at all).

The picture is made in steps: reading the records (the result's, each by its
kind, and chamfer-outline's items), what the picture shows (Scene: the
points, the records apart, each record's role), the legend and the labels,
the key, and the drawing, layer by layer. A kind of record is added in one
place, the record kinds.

Python 3 standard library only.
"""
import argparse
import collections
import math
import os
import shlex
import shutil
import subprocess
import sys
import tempfile
from xml.sax.saxutils import escape

HOST_NAME = "jwc_temp.txt"
EXCHANGE = "JWC_TEMP.TXT"
WORK_FILE = "JWC_TEMP.$$$"
OUTLINE = "chamfer-outline"

# The picture, in pixels: the larger side of the drawing is DRAW px long;
# strokes, dots and labels have fixed pixel sizes, whatever the coordinates.
DRAW = 560.0
MARGIN = 48.0
MIN_WIDTH = 520.0
LEGEND_LINE = 19.0
LEGEND_CHAR = 7.4    # the width of a legend character, at most, for wrapping
# Fonts with Japanese glyphs first (Windows, macOS, Linux), so that chamfer's
# message is never drawn as boxes; then the Latin ones.
FONT = ("'Yu Gothic', Meiryo, 'MS Gothic', 'Hiragino Sans', 'Hiragino Kaku Gothic ProN', "
        "'Noto Sans CJK JP', 'Source Han Sans JP', 'IPAexGothic', IPAGothic, 'TakaoGothic', "
        "'VL Gothic', 'DejaVu Sans', Arial, Helvetica, sans-serif")
GREY, BLACK, RED, REFUSED, LEGS = "#8c8c8c", "#1a1a1a", "#d62728", "#a00000", "#2a5db0"
INPUT_STROKE, SEGMENT_STROKE, DOT_RADIUS = 1.2, 3.5, 2.6
REFUSED_STROKE, CORNER_RING = 6.0, 10.0
WANTED_STROKE, REACH_OFFSET, TICK = 2.5, 16.0, 5.0   # the cuts that need more than their side
LABEL_SIZE, LABEL_OFFSET, LABEL_GAP = 12.0, 11.0, 13.0
SHORT_CUT = 4.0      # cuts drawn shorter than this are also ringed
SAME_DOT = 0.5       # points nearer than this, in pixels, are drawn as one dot
RETURN_OFFSET, RETURN_DASH = 5.0, "5 3"    # a side that turns straight back, drawn beside the line
LEGS_PAD = 24.0      # more room at the sides for the dimensions of a cut's legs
KEY_ROW = 26.0       # the key's rows, when it takes more than one


# ---- what chamfer read, from its companion ------------------------------------

class Outline:
    """What chamfer-outline says of the exchange file."""

    def __init__(self):
        self.width = math.nan
        self.closed = False
        self.joined = False  # /z: closed by a side of its own from the last point to point 1
        self.legs = False    # /l: every cut `width` from its corner
        self.two_legs = None  # /j: the second leg, on the side after each corner (`width` the first)
        self.angle = None    # /v: the cut's angle to the side before each corner, in degrees
        self.round = False   # /k: every corner rounded, `width` the radius
        self.partial = False
        self.sharp = []      # the corners left sharp (/p), in drawing order
        self.sharp_words = {}  # k: why the corner at point k was left sharp, in chamfer's words
        self.drawn = None    # what each record chamfer writes is: s a side, c a cut, r a round
        self.points = []     # (x, y) of points 1 to n, as read
        self.records = []    # (number, x, y): every point record; None for a number or value not read
        self.refused = None  # the reason, in chamfer's words
        self.side = None     # (a, b): the side that refused
        self.corner = None   # k: the corner that refused
        self.cutters = []    # (k, t): the corners whose cuts need more than the side, each cut's leg on it
        self.largest = None  # (F, S): the largest size that fits a refused outline; S the second leg (/j) or None


def number(text):
    """A value as the companion prints it: None for one it could not read."""
    if text == "-":
        return None
    try:
        return float(text)
    except ValueError:       # a NaN spelt otherwise, e.g. "-nan(ind)"
        return math.nan


def read_outline(text):
    o = Outline()
    for line in text.splitlines():
        word, _, rest = line.partition(" ")
        fields = rest.split()
        if word == "width":
            o.width = number(fields[0])
        elif word == "closed":
            o.closed = fields[0] == "1"
        elif word == "joined":
            o.joined = True
        elif word == "legs":
            o.legs = True
        elif word == "two_legs":
            o.two_legs = number(fields[0])
        elif word == "angle":
            o.angle = number(fields[0])
        elif word == "partial":
            o.partial = True
        elif word == "round":
            o.round = True
        elif word == "sharp":
            o.sharp.append(int(fields[0]))
        elif word == "left_sharp" and o.sharp:
            o.sharp_words[o.sharp[-1]] = rest
        elif word == "drawn":
            o.drawn = fields[0] if fields else ""
        elif word == "point":
            o.points.append((number(fields[1]), number(fields[2])))
        elif word == "record":
            o.records.append((None if fields[0] == "-" else int(fields[0]), number(fields[1]), number(fields[2])))
        elif word == "refused":
            o.refused = rest
        elif word == "side":
            o.side = (int(fields[0]), int(fields[1]))
        elif word == "corner":
            o.corner = int(fields[0])
        elif word == "cutter":
            o.cutters.append((int(fields[0]), number(fields[1])))
        elif word == "largest":
            o.largest = (number(fields[0]), number(fields[1]) if len(fields) > 1 else None)
    return o


def distance(ax, ay, bx, by):
    dx, dy = bx - ax, by - ay
    return math.sqrt(dx * dx + dy * dy)


# ---- the result: its records ------------------------------------------------

class Result:
    def __init__(self):
        self.pieces = []     # (kind, values): the records drawn, in the order written
        self.messages = []   # texts of the "h#"/"he" lines, decoded
        self.carried = 0     # "#" and "bz" lines


def read_result(data):
    """The result's records: each drawn one by its kind (RECORD_KINDS), the
    messages, and the lines carried through."""
    r = Result()
    for line in data.replace(b"\r\n", b"\n").split(b"\n"):
        for kind in RECORD_KINDS:
            values = kind.read(line)
            if values is not None:
                r.pieces.append((kind, values))
                break
        else:
            if line[:2] in (b"h#", b"he"):
                text = printable(line[2:].decode("cp932", "replace")).strip()
                if text not in r.messages:
                    r.messages.append(text)
            elif line.startswith(b"#") or line.startswith(b"bz"):
                r.carried += 1
    return r


def printable(text):
    """The text with what XML cannot hold replaced."""
    return "".join(c if c >= " " and c not in "\ufffe\uffff" else "\ufffd" for c in text)


def plural(n, word):
    return "%d %s%s" % (n, word, "" if n == 1 else "s")


def fmt(value):
    return "%.6g" % value


def fmt3(value):
    """A length as chamfer's reasons give it, with three decimals."""
    return "%.3f" % value


def exact(value):
    """The shortest text that reads back as the value: 5, 2.123456789, inf."""
    text = repr(value)
    return text[:-2] if text.endswith(".0") else text


def width_text(width, options, letter="c"):
    """The width (or the value of another option, by its letter) as the
    option wrote it, when that is the value; otherwise exact."""
    for arg in reversed(options):
        if arg[:1] in ("/", "-") and arg[1:2].lower() == letter:
            written = arg[2:].lstrip("+-")
            try:
                if float(written) == abs(width):
                    return written
            except ValueError:
                pass
    return exact(width)


def width_options(options):
    said = [arg for arg in options if arg[:1] in ("/", "-") and arg[1:2].lower() in "cglpkjvz"]
    return "options " + " ".join(said) if said else "no width option"


def largest_text(o):
    """The largest size that fits, in the words of chamfer's "/t1" trace:
    "the largest width that fits: 4.123"; the legs of /l, /j and /v, the
    radius of /k."""
    first, second = o.largest
    if o.two_legs is not None and second is not None:
        return "the largest legs that fit: %s x %s" % (fmt3(first), fmt3(second))
    named = "radius" if o.round else "leg" if o.legs or o.angle is not None else "width"
    return "the largest %s that fits: %s" % (named, fmt3(first))


def cut_flags(o, count):
    """For each of the `count` segments, whether it is a cut, as
    chamfer-outline's drawn item says of the records chamfer writes. None
    when it says nothing of these segments."""
    if o.drawn is None:
        return None
    flags = [kind == "c" for kind in o.drawn if kind != "r"]
    return flags if len(flags) == count else None


def wrap(text, size):
    """The text in lines of at most `size` characters, broken between words."""
    lines = []
    for word in text.split():
        if lines and len(lines[-1]) + 1 + len(word) <= size:
            lines[-1] += " " + word
        else:
            lines.append(word)
    return lines or [""]


# ---- running chamfer and its companion ---------------------------------------

def launch(launcher, program):
    """The command line that starts PROGRAM through LAUNCHER (a command line
    itself, empty for none) from any directory: the launcher's first word,
    when it is a file, and the program made absolute. The test runners start
    their programs with it too."""
    command = shlex.split(launcher) if launcher else []
    if command and os.path.exists(command[0]):
        command[0] = os.path.abspath(command[0])  # the run starts elsewhere
    return command + [os.path.abspath(program)]


def run_chamfer(program, launcher, exchange, options, keep):
    """Runs chamfer in a scratch directory: (status, result bytes, stdout, stderr, dir)."""
    work = tempfile.mkdtemp(prefix="chamfer-preview-")
    try:
        shutil.copyfile(exchange, os.path.join(work, HOST_NAME))
        command = launch(launcher, program) + options
        proc = subprocess.run(command, cwd=work, stdin=subprocess.DEVNULL, capture_output=True)
        # The result is in the work file when chamfer left it (a test level, or
        # a failure), otherwise back in the exchange file. Names are looked up
        # without regard to case, as the program's own platform would.
        names = {n.upper(): n for n in os.listdir(work)}
        found = names.get(WORK_FILE) or names.get(EXCHANGE)
        result = b""
        if found:
            with open(os.path.join(work, found), "rb") as f:
                result = f.read()
    finally:
        if not keep:
            shutil.rmtree(work, ignore_errors=True)
    return proc.returncode, result, proc.stdout, proc.stderr, work


def run_outline(outline, launcher, exchange, options):
    """chamfer-outline on the exchange file: (status, its answer, what it said on stderr)."""
    command = launch(launcher, outline) + [os.path.abspath(exchange)] + options
    proc = subprocess.run(command, stdin=subprocess.DEVNULL, capture_output=True)
    return proc.returncode, proc.stdout.decode("utf-8", "replace"), proc.stderr.decode("utf-8", "replace")


# ---- the picture -----------------------------------------------------------

def finite(p):
    return p[0] is not None and p[1] is not None and math.isfinite(p[0]) and math.isfinite(p[1])


def numbered(k):
    """A point's number, or "?" for a record whose number could not be read."""
    return "?" if k is None else str(k)


def show(v):
    return "?" if v is None else exact(v)


class View:
    """Maps drawing coordinates to pixels: y up, the larger side DRAW px long."""

    def __init__(self, xs, ys, pad=0.0):
        xs = [v for v in xs if math.isfinite(v)] or [0.0]
        ys = [v for v in ys if math.isfinite(v)] or [0.0]
        self.x0, self.y1 = min(xs), max(ys)
        # Half spans: a span of two coordinates near the largest double overflows.
        half = max(max(xs) / 2 - self.x0 / 2, self.y1 / 2 - min(ys) / 2)
        if not math.isfinite(half) or half <= 0:
            half = 0.5
        self.k = DRAW / 2 / half
        self.draw_w = (max(xs) / 2 - self.x0 / 2) * 2 * self.k
        self.draw_h = (self.y1 / 2 - min(ys) / 2) * 2 * self.k
        self.width = max(self.draw_w + 2 * (MARGIN + pad), MIN_WIDTH)
        self.left = (self.width - self.draw_w) / 2

    def x(self, v):
        return self.left + (v - self.x0) * self.k

    def y(self, v):
        return MARGIN + (self.y1 - v) * self.k


def num(v):
    return "%.2f" % v


def label_half_width(text):
    """Half a label's width in pixels, about: digits, blanks and "="."""
    return sum(3.8 if c.isdigit() or c == "?" else 1.9 if c == " " else 5.0 for c in text)


def place_labels(points, placed, ringed=(), texts=None):
    """Label positions in pixels: beside each point, away from its sides, clear
    of the labels in `placed` (which the new ones join) and, for the points
    whose indexes are in `ringed`, outside the ring drawn around them. A label
    of `texts` wider than a digit stands further out along its way from the
    point. None for a point whose text is None: its label is another's."""
    out = []
    for k, (x, y) in enumerate(points):
        if texts is not None and texts[k] is None:
            out.append(None)
            continue
        dx = dy = 0.0
        for j in (k - 1, k + 1):
            if 0 <= j < len(points):
                ox, oy = points[j][0] - x, points[j][1] - y
                length = math.hypot(ox, oy)
                if length > 0:
                    dx, dy = dx - ox / length, dy - oy / length
        length = math.hypot(dx, dy)
        if length < 1e-6:                   # straight on, or alone: above right
            dx, dy = 0.7071, -0.7071
            if len(points) > 1:
                j = k + 1 if k + 1 < len(points) else k - 1
                ox, oy = points[j][0] - x, points[j][1] - y
                if math.hypot(ox, oy) > 0:
                    dx, dy = oy / math.hypot(ox, oy), -ox / math.hypot(ox, oy)
        else:
            dx, dy = dx / length, dy / length
        offset = LABEL_OFFSET + (CORNER_RING if k in ringed else 0.0)
        if texts is not None:
            offset += (label_half_width(texts[k]) - label_half_width("8")) * abs(dx)
        lx, ly = x + dx * offset, y + dy * offset
        for _ in range(20):                 # labels of points near each other
            if all(math.hypot(lx - px, ly - py) >= LABEL_GAP for px, py in placed):
                break
            ly += LABEL_GAP
        placed.append((lx, ly))
        out.append((lx, ly))
    return out


def would_be_cuts(o):
    """Where chamfer would put the cuts that need more than their side: for
    each corner that cuts it, (k, t, S, E), t the cut's leg on that side, S
    and E the cut's ends along its incoming and outgoing sides (beyond a
    side's far end when a leg is longer than the side). In a closed outline
    the last point lies on the first, so that point 1 comes after point
    n - 1; in one closed by /z point 1 comes after point n."""
    n = len(o.points)
    m = n - 1 if o.closed and not o.joined else n
    out = []
    for k, t in o.cutters:
        if not (1 <= k <= m and m >= 3 and t is not None and math.isfinite(t)):
            continue
        corner = o.points[k - 1]
        sides = []
        for j in ((k - 2) % m + 1, k % m + 1):
            other = o.points[j - 1]
            length = distance(*corner, *other)
            if not (finite(corner) and finite(other)) or length == 0:
                break
            sides.append(((other[0] - corner[0]) / length, (other[1] - corner[1]) / length))
        if len(sides) < 2:
            continue
        legs = cut_legs(o, k, t, *sides)
        ends = [(corner[0] + u[0] * leg, corner[1] + u[1] * leg) for u, leg in zip(sides, legs)]
        out.append((k, t, ends[0], ends[1]))
    return out


def cut_legs(o, k, t, back, on):
    """The legs of the cut at corner k along the side before it and the side
    after it (`back` and `on`: unit vectors from the corner along them), t
    its leg on the refused side. Equal but for the first leg and the second
    of /j, and the second of /v: |W| sin A / sin(turn - A)."""
    first = abs(o.width)
    if o.round or (o.two_legs is None and o.angle is None):
        return t, t
    if o.two_legs is not None:
        return first, abs(o.two_legs)
    turn = math.degrees(math.acos(max(-1.0, min(1.0, -(back[0] * on[0] + back[1] * on[1])))))
    below = math.sin(math.radians(turn - o.angle))
    return first, first * math.sin(math.radians(o.angle)) / below if below > 0 else t


# ---- the record kinds ---------------------------------------------------------
#
# Each kind of record the result draws: how it is read from its line, the
# points it reaches (for the picture's extent), how it is drawn (in the
# picture, and as its sample in the key) and what the legend says of such
# records. A kind of record is added here; the steps below take every record
# by its kind, and the role it plays (piece_roles) gives its colour and its
# name in the key.

RecordKind = collections.namedtuple("RecordKind", "name read reach draw sample notes role")


def read_segment(line):
    """A segment record, " x1 y1 x2 y2": its four values, or None."""
    if not line.startswith(b" "):
        return None
    try:
        values = [float(v) for v in line.split()]
    except ValueError:
        return None
    return tuple(values) if len(values) == 4 else None


def segment_reach(v):
    return [(v[0], v[1]), (v[2], v[3])]


def draw_segment(v, view, role, cls=True):
    """The segment's element (of class "segment ROLE" unless not `cls`), its
    length in pixels and its middle."""
    a, b = (view.x(v[0]), view.y(v[1])), (view.x(v[2]), view.y(v[3]))
    text = '<line%s x1="%s" y1="%s" x2="%s" y2="%s" stroke="%s"/>' % (
        klass(cls and "segment " + role), num(a[0]), num(a[1]), num(b[0]), num(b[1]), ROLE_COLOUR[role])
    return text, math.hypot(b[0] - a[0], b[1] - a[1]), ((a[0] + b[0]) / 2, (a[1] + b[1]) / 2)


def read_arc(line):
    """An arc record, "ci cx cy r a1 a2 flatness tilt": the centre, the
    radius, the start and end angles in degrees (the arc runs counter-
    clockwise from a1 to a2), the flatness and the tilt; or None."""
    if not line.startswith(b"ci "):
        return None
    try:
        values = [float(v) for v in line[3:].split()]
    except ValueError:
        return None
    return tuple(values) if len(values) == 7 else None


def arc_sweep(v):
    """The degrees the arc sweeps counter-clockwise from its start to its
    end: in (0, 360], equal angles (as a host may take them) the whole circle."""
    sweep = (v[4] - v[3]) % 360.0
    return sweep if sweep > 0 else 360.0


def arc_point(v, degrees):
    a = math.radians(degrees)
    return (v[0] + v[2] * math.cos(a), v[1] + v[2] * math.sin(a))


def arc_reach(v):
    """The arc's ends and the points where it reaches furthest along an axis."""
    sweep = arc_sweep(v)
    return [arc_point(v, v[3]), arc_point(v, v[3] + sweep)] + [
        arc_point(v, a) for a in (0.0, 90.0, 180.0, 270.0) if (a - v[3]) % 360.0 <= sweep]


def arc_path(start, end, r, sweep, clockwise=False, middle=None):
    """The path data of an arc in pixels from `start` to `end`, of radius r,
    sweeping `sweep` degrees, counter-clockwise as seen unless `clockwise`. A
    whole circle is drawn as two halves, through `middle`, opposite the start."""
    turn = "1" if clockwise else "0"
    if sweep >= 360.0:
        return "M %s %s A %s %s 0 1 %s %s %s A %s %s 0 1 %s %s %s" % (
            num(start[0]), num(start[1]), num(r), num(r), turn, num(middle[0]), num(middle[1]),
            num(r), num(r), turn, num(start[0]), num(start[1]))
    return "M %s %s A %s %s 0 %s %s %s %s" % (
        num(start[0]), num(start[1]), num(r), num(r), "1" if sweep > 180.0 else "0", turn, num(end[0]), num(end[1]))


def draw_arc(v, view, role, cls=True):
    """The arc's element, its length in pixels and its middle. The drawing's y
    axis points up and the picture's down, so that counter-clockwise in the
    drawing is counter-clockwise as seen: SVG's sweep flag 0."""
    sweep = arc_sweep(v)
    px = lambda p: (view.x(p[0]), view.y(p[1]))
    start, end = px(arc_point(v, v[3])), px(arc_point(v, v[3] + sweep))
    middle = px(arc_point(v, v[3] + sweep / 2))
    r = abs(v[2]) * view.k
    text = '<path%s d="%s" fill="none" stroke="%s"/>' % (
        klass(cls and "segment " + role), arc_path(start, end, r, sweep, middle=middle), ROLE_COLOUR[role])
    return text, r * math.radians(sweep), middle


def arc_notes(arcs):
    """The legend's words for arcs drawn otherwise than the records say."""
    notes = []
    odd = sum(1 for v in arcs if v[5] != 1 or v[6] != 0)
    if odd:
        notes.append("%s of a flatness other than 1 or a tilt other than 0, drawn as %s of a circle" % (
            plural(odd, "arc record"), "an arc" if odd == 1 else "arcs"))
    whole = sum(1 for v in arcs if arc_sweep(v) >= 360.0)
    if whole:
        notes.append("%s with equal start and end angles, drawn as the whole circle a host may take %s for" % (
            plural(whole, "arc record"), "it" if whole == 1 else "them"))
    return notes


# Each kind's sample in the key is in a KeyView's units, a piece 24 long; its
# role is the one every record of the kind plays (None: by the drawing order).
SEGMENT = RecordKind("segment", read_segment, segment_reach, draw_segment, (0, 0, 24, 0), lambda _: [], None)
ARC = RecordKind("arc", read_arc, arc_reach, draw_arc, (12, -14, 20, 53.13, 126.87, 1, 0), arc_notes, "round")
RECORD_KINDS = (SEGMENT, ARC)

# What a record is in the outline: its colour in the picture and its name in the key.
ROLE_COLOUR = {"straight": BLACK, "cut": RED, "round": RED}
ROLE_KEY = {"straight": "straight pieces", "cut": "cuts", "round": "rounds"}


def piece_roles(o, pieces):
    """The role of each record: its kind's (an arc is a round), or for a
    segment what chamfer-outline says it is (cut_flags). Where it says
    nothing of these records: with round corners every segment a straight
    piece, otherwise every second one a cut."""
    fixed = [kind.role for kind, _ in pieces]
    ordered = fixed.count(None)
    flags = iter([False] * ordered if o.round or "round" in fixed else
                 cut_flags(o, ordered) or [i % 2 == 1 for i in range(ordered)])
    return [role or ("cut" if next(flags) else "straight") for role in fixed]


# ---- what the picture shows ---------------------------------------------------

class Scene:
    """What the picture draws, in drawing coordinates, and the view onto it."""

    def __init__(self, o, result):
        points = self.points = o.points
        n = self.n = len(points)
        # Point records that the outline does not show: beyond the points chamfer
        # takes, numbered outside them, or read again later under the same number.
        # A record whose number could not be read went to the number before it.
        def shown(k, x, y):
            return (x, y) in points if k is None else 1 <= k <= n and points[k - 1] == (x, y)
        self.apart = [(k, x, y) for k, x, y in o.records if not shown(k, x, y)]
        self.given = {k for k, _, _ in o.records}
        self.drawable = [(i + 1, p) for i, p in enumerate(points) if finite(p)]
        self.extras = [(k, (x, y)) for k, x, y in self.apart if finite((x, y))]
        self.pieces = result.pieces
        self.roles = piece_roles(o, self.pieces)
        self.cuts = [v for (_, v), role in zip(self.pieces, self.roles) if role == "cut"]
        self.rounds = [v for (_, v), role in zip(self.pieces, self.roles) if role == "round"]
        self.segments = sum(1 for kind, _ in self.pieces if kind is SEGMENT)
        self.round_mode = o.round or bool(self.rounds)
        self.wanted = would_be_cuts(o) if o.side and not self.pieces else []
        reach = [p for _, p in self.drawable + self.extras] + [
            p for kind, v in self.pieces for p in kind.reach(v)]
        reach += [p for _, _, a, b in self.wanted for p in (a, b)]
        # Room at the sides for the dimensions of a cut's legs and their lengths.
        self.legs = first_cut_legs(o, self)
        self.view = View([p[0] for p in reach], [p[1] for p in reach], LEGS_PAD if self.legs else 0.0)
        self.width = self.view.width
        # Each record as drawn: (element, its size in pixels, its middle).
        self.drawn = [kind.draw(v, self.view, role) for (kind, v), role in zip(self.pieces, self.roles)]
        # The cuts and rounds too small to see at this scale: (role, middle).
        self.small = [(role, middle) for (_, size, middle), role in zip(self.drawn, self.roles)
                      if role in ("cut", "round") and size < SHORT_CUT]
        self.sharp = o.sharp if self.pieces else []


def legend_lines(o, result, s, options, name, status, stderr):
    """The legend's lines, (text, class): the run and the outline (or the
    refusal), the size, and whatever the picture draws that needs words."""
    chars = int((s.width - 32) / LEGEND_CHAR)
    return (run_lines(o, s, options, name, chars) + size_lines(o, s, options, chars) +
            note_lines(o, result, s, status, stderr, chars))


def run_lines(o, s, options, name, chars):
    """The run, then what the outline became, or why chamfer refused it."""
    n, segs, cuts, rounds, wanted = s.n, s.pieces, s.cuts, s.rounds, s.wanted
    corner = "round" if s.round_mode else "cut"    # what a corner is given
    legend = [("chamfer %s on %s" % (" ".join(options) or "(no options)", name), None)]
    if segs:
        legend.append(("%s outline of %s: %s, %s" % (
            "closed" if o.closed else "open", plural(n, "point"), plural(s.segments, "segment"),
            plural(len(rounds), "round") if s.round_mode else plural(len(cuts), "cut")), None))
    if o.joined:
        legend += [(line, None) for line in wrap("closed by /z: a side from point %d back to point 1 added, "
                                                 "drawn in the grey line" % n, chars)]
    if not segs and o.refused is not None:
        # The largest size that fits on a line of its own, in the trace's
        # words, which end the reason.
        reason, largest = o.refused, None
        if o.largest is not None:
            largest = largest_text(o)
            if reason.endswith("; " + largest):
                reason = reason[:-len(largest) - 2]
        legend += [(line, "reason") for line in wrap("refused: " + reason, chars)]
        if largest is not None:
            legend += [(line, "largest") for line in wrap(largest, chars)]
        if wanted:
            legend += [(line, None) for line in wrap("dashed: %s as %s would lie, %s; beside the side, how "
                                                     "much of it %s would take" % (
                "the " + corner if len(wanted) == 1 else "the %ss" % corner, "it" if len(wanted) == 1 else "they",
                " and ".join("%s from point %d" % (fmt3(t), k) for k, t, _, _ in wanted),
                "it" if len(wanted) == 1 else "each"), chars)]
    elif not segs:
        legend.append(("no segments, %s" % plural(len(o.records), "point record"), None))
    return legend


def size_lines(o, s, options, chars):
    """The size chamfer cut with (size_text), and under /j and /v the kind of
    cut as a drafter reads it, 5 x 10 or 5 x 30 degrees, with which leg lies
    where."""
    first = width_text(o.width, options)
    if s.round_mode or (o.two_legs is None and o.angle is None):
        return [(size_text(o, s, options), None)]
    if o.two_legs is not None:
        second = width_text(o.two_legs, options, "j")
        head = "legs %s \u00d7 %s (%s)" % (first, second, width_options(options))
        words = ("each cut's first leg, %s, on the side before its corner and its second, %s, on the side after "
                 "it, the sides taken in the order of the points" % (first, second))
    else:
        angle = width_text(o.angle, options, "v")
        head = "leg and angle %s \u00d7 %s\u00b0 (%s)" % (first, angle, width_options(options))
        words = ("each cut's leg, %s, on the side before its corner, the cut at %s\u00b0 to that side, the sides "
                 "taken in the order of the points" % (first, angle))
    return [(head, None)] + [(line, None) for line in wrap(words, chars)]


def size_text(o, s, options):
    """The size chamfer cut with: the width, the legs under /l, the radius
    under /k; as the option wrote it, and what the records measure."""
    cuts, rounds = s.cuts, s.rounds
    if s.round_mode:
        text = "round corners, radius %s (%s" % (width_text(o.width, options), width_options(options))
        if rounds:
            if all(math.isclose(abs(v[2]), abs(o.width), rel_tol=1e-9, abs_tol=1e-9) for v in rounds):
                text += "; the radius of every round"
            else:
                text += "; the first round's radius is %s" % fmt(abs(rounds[0][2]))
    elif o.legs:
        text = "legs %s (%s; every cut that far from its corner on both sides" % (
            width_text(o.width, options), width_options(options))
    else:
        text = "width %s (%s" % (width_text(o.width, options), width_options(options))
        if cuts:
            measured = distance(*cuts[0])
            if all(math.isclose(distance(*c), abs(o.width), rel_tol=1e-9, abs_tol=1e-9) for c in cuts):
                text += "; the length of every cut"
            else:
                text += "; the first cut measures %s" % fmt(measured)
    return text + ")"


def note_lines(o, result, s, status, stderr, chars):
    """What needs words beside the picture: the corners left sharp, the sides
    that run back, the records apart or missing, the lines carried, what
    chamfer said, the marks too small to see, each record kind's notes, the
    status, the points that cannot be drawn."""
    n, extras = s.n, s.extras
    legend = []
    if s.pieces and o.sharp:
        # Each corner's reason in chamfer's words, where chamfer-outline gives them.
        one = len(o.sharp) == 1
        if all(k in o.sharp_words for k in o.sharp):
            if one:
                legend += [(line, None) for line in wrap("black ring: left sharp, " + o.sharp_words[o.sharp[0]],
                                                         chars)]
            else:
                legend.append(("black rings: the corners at points %s left sharp" % points_named(o.sharp), None))
                legend += [(line, None) for k in o.sharp for line in wrap("- " + o.sharp_words[k], chars)]
        else:
            legend += [(line, None) for line in wrap("%s: %s left sharp" % (
                "black ring" if one else "black rings",
                "the corner at point %d" % o.sharp[0] if one else "the corners at points " + points_named(o.sharp)),
                chars)]
    if s.legs:
        k, start, end = s.legs
        corner = s.points[k - 1]
        legend += [(line, None) for line in wrap(
            "blue: the legs of the cut at point %d, %s on the side before the corner and %s on the side after it" % (
                k, leg_text(distance(*corner, *start)), leg_text(distance(*corner, *end))), chars)]
    for k, _, _ in s.returning:
        legend += [(line, None) for line in wrap(
            "dashed beside the line: the side from point %d to point %d, which runs straight back along the "
            "side before it" % (k, k + 1), chars)]
    if extras:
        legend.append(("point record%s %s drawn on %s own, outside the outline" % (
            "" if len(extras) == 1 else "s", ", ".join(numbered(k) for k, _ in extras),
            "its" if len(extras) == 1 else "their"), None))
    missing = [k for k in range(1, n + 1) if k not in s.given]
    if missing:
        legend.append(("grey ring: point %d, which no record gave; it stands at 0, 0" % missing[0] if len(missing) == 1
                       else "grey rings: points %s, which no record gave; they stand at 0, 0" % points_named(missing),
                       None))
    if result.carried:
        legend.append(("%s carried into the result" % plural(result.carried, "comment or bz line"), None))
    said = [printable(word) for word in stderr.decode("cp932", "replace").split()]
    if said:
        legend.append(("chamfer said: " + " ".join(said), None))
    for role, what in (("cut", "cut%s too short"), ("round", "round%s too small")):
        small = sum(1 for r, _ in s.small if r == role)
        if small:
            legend.append(("%s: %s to see at this scale" % (
                "red ring" if small == 1 else "red rings", ("a " + what % "") if small == 1 else what % "s"), None))
    for kind in RECORD_KINDS:
        legend += [(text, None) for text in kind.notes([v for k, v in s.pieces if k is kind])]
    if status != 0:
        legend.append(("chamfer exited with status %d" % status, None))
    for i, p in enumerate(s.points):
        if not finite(p):
            legend.append(("point %d (%s, %s) cannot be drawn" % (i + 1, show(p[0]), show(p[1])), None))
    for k, x, y in s.apart:
        if not finite((x, y)):
            legend.append(("point record %s (%s, %s) cannot be drawn" % (numbered(k), show(x), show(y)), None))
    return legend


def points_named(numbers):
    """"2", "2 and 4", "2, 4 and 6"."""
    words = [str(k) for k in numbers]
    return words[0] if len(words) == 1 else ", ".join(words[:-1]) + " and " + words[-1]


def place_point_labels(o, s):
    """The points in pixels (s.pix, s.extra_pix, s.at by number) and their
    labels (s.labels: (text, place, numbers)), each clear of the others. The
    points that lie on one dot share one label, "1 = 3"."""
    view = s.view
    s.pix = [(i, (view.x(p[0]), view.y(p[1]))) for i, p in s.drawable]
    s.extra_pix = [(k, (view.x(p[0]), view.y(p[1]))) for k, p in s.extras]
    groups = {}     # the first point on each dot: every point on it
    first = []
    for j, (i, p) in enumerate(s.pix):
        on = next((f for f in first if math.hypot(p[0] - s.pix[f][1][0], p[1] - s.pix[f][1][1]) < SAME_DOT), None)
        if on is None:
            first.append(j)
            groups[j] = [i]
        else:
            groups[on].append(i)
    texts = [" = ".join(str(i) for i in groups[j]) if j in groups else None for j in range(len(s.pix))]
    placed = []
    # Labels stand clear of the rings around corners and of the legs' dimensions.
    ringed = [j for j, (i, _) in enumerate(s.pix) if i == o.corner or i in s.sharp or (s.legs and i == s.legs[0])]
    places = place_labels([p for _, p in s.pix], placed, ringed, texts)
    s.labels = [(texts[j], places[j], groups[j]) for j in range(len(s.pix)) if j in groups]
    s.extra_labels = [(numbered(k), place_labels([p], placed, texts=[numbered(k)])[0], [k]) for k, p in s.extra_pix]
    s.at = dict(s.pix)
    if o.closed and 2 in s.at:    # closing repeats point 2 after the last
        s.at.setdefault(s.n + 1, s.at[2])
    s.returning = returning_legs(s)
    # The input line, broken where a point cannot be drawn.
    s.runs, current = [], []
    for i, p in enumerate(s.points):
        if finite(p):
            current.append(s.at[i + 1])
        elif current:
            s.runs.append(current)
            current = []
    s.runs.append(current)
    # Closed by /z: the side from point n back to point 1 is part of the line.
    if o.joined and s.n > 2 and all(finite(p) for p in s.points):
        s.runs[-1].append(s.at[1])


def on_side(p, a, b):
    """True when p lies on the side from a to b, up to rounding."""
    ux, uy = b[0] - a[0], b[1] - a[1]
    length = math.hypot(ux, uy)
    if length == 0:
        return False
    along = ((p[0] - a[0]) * ux + (p[1] - a[1]) * uy) / length
    off = abs((p[0] - a[0]) * uy - (p[1] - a[1]) * ux) / length
    slack = 1e-9 * max(1.0, abs(a[0]), abs(a[1]), abs(b[0]), abs(b[1]))
    return off <= slack and -slack <= along <= length + slack


def first_cut_legs(o, s):
    """Under /j and /v, the first cut the result draws and its corner, to
    show its two legs: (k, S, E), S its end on the side before point k, E
    on the side after it, as the record gives them; None otherwise."""
    if (o.two_legs is None and o.angle is None) or s.round_mode or not s.cuts:
        return None
    points, n = s.points, s.n
    if not all(finite(p) for p in points):
        return None
    m = n - 1 if o.closed and not o.joined else n
    corners = list(range(2, m + 1)) + [1] if o.closed else list(range(2, n))
    x1, y1, x2, y2 = s.cuts[0]
    for k in corners:
        before, corner, after = points[(k - 2) % m], points[k - 1], points[k % m]
        if on_side((x1, y1), before, corner) and on_side((x2, y2), corner, after):
            return k, (x1, y1), (x2, y2)
    return None


def returning_legs(s):
    """The sides that run straight back along the side before them, as seen:
    (k, a, b) for the side from point k to point k + 1, a and b its ends
    moved beside the line, away from the side after it, so that the way back
    shows. One that turns back again steps further out."""
    out = []
    depth = 0
    at = [s.at.get(i + 1) if finite(p) else None for i, p in enumerate(s.points)]
    for j in range(1, len(at) - 1):
        before, here, after = at[j - 1], at[j], at[j + 1]
        if None in (before, here, after):
            depth = 0
            continue
        u = (here[0] - before[0], here[1] - before[1])
        v = (after[0] - here[0], after[1] - here[1])
        lu, lv = math.hypot(*u), math.hypot(*v)
        if lu < SAME_DOT or lv < SAME_DOT or abs(u[0] * v[1] - u[1] * v[0]) / lu > SAME_DOT or \
                u[0] * v[0] + u[1] * v[1] >= 0:
            depth = 0
            continue
        depth += 1
        nx, ny = -v[1] / lv, v[0] / lv
        if j + 2 < len(at) and at[j + 2] is not None:
            w = (at[j + 2][0] - after[0], at[j + 2][1] - after[1])
            if nx * w[0] + ny * w[1] > 0:
                nx, ny = -nx, -ny
        off = RETURN_OFFSET * depth
        out.append((j + 1, (here[0] + nx * off, here[1] + ny * off), (after[0] + nx * off, after[1] + ny * off)))
    return out


# ---- the marks ------------------------------------------------------------------
#
# Every mark the picture draws is written by one function here, for the
# picture and for the key alike, inside a group of its layer's attributes
# (LAYERS): a key entry is drawn exactly as the picture draws the thing it
# names. `cls` is the mark's class in the picture; the key's samples have
# none. (The records are drawn by their kinds, above, in the same way.)

LAYERS = {
    "input": 'fill="none" stroke="%s" stroke-width="%s" stroke-linejoin="round"' % (GREY, INPUT_STROKE),
    "points": 'fill="%s" stroke="%s"' % (GREY, GREY),
    "result": 'stroke-width="%s" stroke-linecap="round"' % SEGMENT_STROKE,
    "wanted": 'stroke="%s" fill="%s" stroke-linecap="round"' % (RED, RED),
    "sharp": 'fill="none" stroke="%s" stroke-width="2"' % BLACK,
    "refused": 'stroke="%s" fill="none"' % REFUSED,
    "rings": 'fill="none" stroke="%s" stroke-width="1"' % RED,
    "legs": 'stroke="%s" fill="%s" stroke-linecap="round"' % (LEGS, LEGS),
}


def klass(cls):
    return ' class="%s"' % cls if cls else ""


def input_line(points, cls="input"):
    return '<polyline%s points="%s"/>' % (klass(cls), " ".join("%s,%s" % (num(x), num(y)) for x, y in points))


def returning_line(a, b, cls="returning side"):
    return '<line%s x1="%s" y1="%s" x2="%s" y2="%s" stroke-dasharray="%s"/>' % (
        klass(cls), num(a[0]), num(a[1]), num(b[0]), num(b[1]), RETURN_DASH)


def point_dot(c, cls="point"):
    return '<circle%s cx="%s" cy="%s" r="%s"/>' % (klass(cls), num(c[0]), num(c[1]), DOT_RADIUS)


def apart_dot(c, colour, cls="apart"):
    """A point record the outline does not take, in `colour` (apart_colour)."""
    return '<circle%s cx="%s" cy="%s" r="%s" fill="%s" stroke="%s"/>' % (
        klass(cls), num(c[0]), num(c[1]), DOT_RADIUS, colour, colour)


def apart_colour(o):
    """The records apart are in the refusal colour when chamfer refused."""
    return REFUSED if o.refused else GREY


def no_record_ring(c, cls="no record"):
    return '<circle%s cx="%s" cy="%s" r="%s" fill="none" stroke-width="1.2"/>' % (
        klass(cls), num(c[0]), num(c[1]), DOT_RADIUS + 2)


def small_ring(c, cls="ring"):
    return '<circle%s cx="%s" cy="%s" r="6"/>' % (klass(cls), num(c[0]), num(c[1]))


def refused_side_line(a, b, cls="refused side"):
    return '<line%s x1="%s" y1="%s" x2="%s" y2="%s" stroke-width="%s" stroke-linecap="round"/>' % (
        klass(cls), num(a[0]), num(a[1]), num(b[0]), num(b[1]), REFUSED_STROKE)


def refused_corner_ring(c, cls="refused corner"):
    return '<circle%s cx="%s" cy="%s" r="%s" stroke-width="2.5"/>' % (klass(cls), num(c[0]), num(c[1]), CORNER_RING)


def wanted_cut_line(a, b, cls="wanted cut"):
    return '<line%s x1="%s" y1="%s" x2="%s" y2="%s" stroke-width="%s" stroke-dasharray="6 4"/>' % (
        klass(cls), num(a[0]), num(a[1]), num(b[0]), num(b[1]), WANTED_STROKE)


def wanted_round_arc(a, b, r, sweep, clockwise, cls="wanted round"):
    return '<path%s d="%s" fill="none" stroke-width="%s" stroke-dasharray="6 4"/>' % (
        klass(cls), arc_path(a, b, r, sweep, clockwise), WANTED_STROKE)


def sharp_ring(c, cls="sharp corner"):
    return '<circle%s cx="%s" cy="%s" r="%s"/>' % (klass(cls), num(c[0]), num(c[1]), CORNER_RING)


def reach_dimension(p1, p2, normal, length=None, cls=True, kind="wanted"):
    """A drafter's dimension from p1 to p2: its line, a tick across each end
    along `normal` (a unit vector) and, when given, the length written beside
    it, on the side `normal` points to; its classes "KIND reach", "KIND tick"
    and "KIND length" (the stretch a refused cut would take, or a cut's leg).
    The key's sample has no length and no classes."""
    nx, ny = normal
    out = ['<line%s x1="%s" y1="%s" x2="%s" y2="%s" stroke-width="1.5"/>' % (
        klass(cls and kind + " reach"), num(p1[0]), num(p1[1]), num(p2[0]), num(p2[1]))]
    for x, y in (p1, p2):
        out.append('<line%s x1="%s" y1="%s" x2="%s" y2="%s" stroke-width="1.5"/>' % (
            klass(cls and kind + " tick"), num(x - nx * TICK), num(y - ny * TICK), num(x + nx * TICK),
            num(y + ny * TICK)))
    if length is not None:
        # Beside the line: further out by half the text's width where the
        # line stands upright.
        out_by = 11 + label_half_width(length) * abs(nx)
        mx, my = (p1[0] + p2[0]) / 2 + nx * out_by, (p1[1] + p2[1]) / 2 + ny * out_by
        out.append('<text%s x="%s" y="%s" stroke="none" font-size="12" text-anchor="middle">%s</text>' % (
            klass(cls and kind + " length"), num(mx), num(my + 4), length))
    return "\n".join(out)


def leg_dimensions(corner, s_end, e_end, s_leg, e_leg):
    """The two legs of a cut as dimensions beside its sides, in pixels: from
    the corner to the cut's end on the side before it and on the side after
    it, each outside the corner (away from the other side), written as
    s_leg and e_leg."""
    out = []
    for end, other, leg in ((s_end, e_end, s_leg), (e_end, s_end, e_leg)):
        ux, uy = end[0] - corner[0], end[1] - corner[1]
        length = math.hypot(ux, uy) or 1.0
        nx, ny = -uy / length, ux / length
        if nx * (other[0] - corner[0]) + ny * (other[1] - corner[1]) > 0:
            nx, ny = -nx, -ny
        p1 = (corner[0] + nx * REACH_OFFSET, corner[1] + ny * REACH_OFFSET)
        p2 = (end[0] + nx * REACH_OFFSET, end[1] + ny * REACH_OFFSET)
        out.append(reach_dimension(p1, p2, (nx, ny), leg, kind="leg"))
    return "\n".join(out)


def leg_text(value):
    """A leg as a drafter writes it: 5, 10, 2.887."""
    text = "%.3f" % value
    return text.rstrip("0").rstrip(".")


class KeyView:
    """A key sample's view: from its place, y up, a pixel a unit."""

    def __init__(self, x, y):
        self.x0, self.y0, self.k = x, y, 1.0

    def x(self, v):
        return self.x0 + v

    def y(self, v):
        return self.y0 - v


# ---- the key --------------------------------------------------------------------

def key_entries(o, s):
    """What the key names, only what the picture draws: (label, sample), the
    sample giving, for a place (x, y), its marks as (layer, element)."""
    def piece(role):
        kind = next(kind for (kind, _), r in zip(s.pieces, s.roles) if r == role)
        return lambda x, y: [("result", kind.draw(kind.sample, KeyView(x, y), role, cls=False)[0])]

    key = []
    line = any(len(run) > 1 for run in s.runs)
    dot = any(i in s.given for i, _ in s.pix)
    if line or dot:
        key.append(("input points" if line and dot else "input line" if line else "input point",
                    lambda x, y: ([("input", input_line([(x, y), (x + 24, y)], None))] if line else []) +
                                 ([("points", point_dot((x + 12, y), None))] if dot else [])))
    if s.extra_pix:
        key.append(("point not in the outline",
                    lambda x, y: [("points", apart_dot((x + 12, y), apart_colour(o), None))]))
    if any(i not in s.given for i, _ in s.pix):
        key.append(("missing point (at 0, 0)", lambda x, y: [("points", no_record_ring((x + 12, y), None))]))
    for role in ROLE_KEY:
        if role in s.roles:
            key.append((ROLE_KEY[role], piece(role)))
    if s.small:
        key.append(("too small to see", lambda x, y: [("rings", small_ring((x + 12, y), None))]))
    if refused_side(o, s):
        key.append(("where it refused", lambda x, y: [("refused", refused_side_line((x, y), (x + 24, y), None))]))
    if refused_corner(o, s):
        key.append(("where it refused", lambda x, y: [("refused", refused_corner_ring((x + 12, y), None))]))
    if s.returning:
        key.append(("side running back", lambda x, y: [("input", returning_line((x, y), (x + 24, y), None))]))
    if s.wanted and s.round_mode:
        key.append(("rounds it would need", lambda x, y: [
            ("wanted", wanted_round_arc((x, y + 2), (x + 24, y + 2), 20, 73.74, True, None))]))
    elif s.wanted:
        key.append(("cuts it would need", lambda x, y: [("wanted", wanted_cut_line((x, y), (x + 24, y), None))]))
    if s.wanted:
        key.append(("side it would take", lambda x, y: [
            ("wanted", reach_dimension((x, y), (x + 24, y), (0.0, 1.0), cls=None))]))
    if s.sharp:
        key.append(("left sharp", lambda x, y: [("sharp", sharp_ring((x + 12, y), None))]))
    if s.legs:
        key.append(("a cut's two legs", lambda x, y: [
            ("legs", reach_dimension((x, y), (x + 24, y), (0.0, 1.0), cls=None, kind="leg"))]))
    return key


def key_rows(key, width):
    """The key's entries laid out in rows across the picture: for each, its
    row and its x."""
    places, row, x = [], 0, 16.0
    for label, _ in key:
        step = 40 + 8 * len(label)
        if x > 16.0 and x + step - 16 > width - 16:
            row, x = row + 1, 16.0
        places.append((row, x))
        x += step
    return places


def draw_key(key, places, y):
    """The key's entries from height y, each its sample and its name."""
    out = []
    for (label, sample), (row, x) in zip(key, places):
        at = y + KEY_ROW * row
        out.append('<g class="key entry">')
        for layer, element in sample(x, at):
            out.append("<g %s>%s</g>" % (LAYERS[layer], element))
        out.append('<text class="key" x="%s" y="%s">%s</text>' % (num(x + 30), num(at + 4.5), label))
        out.append("</g>")
    return out


# ---- drawing ----------------------------------------------------------------------

def refused_side(o, s):
    return o.side is not None and all(k in s.at for k in o.side)


def refused_corner(o, s):
    return bool(o.corner) and o.corner in s.at


def draw_refused(o, s):
    """The side or corner that refused, in front of the input line."""
    out = []
    if refused_side(o, s):
        out.append(refused_side_line(s.at[o.side[0]], s.at[o.side[1]]))
    if refused_corner(o, s):
        out.append(refused_corner_ring(s.at[o.corner]))
    return ['<g id="refused" %s>' % LAYERS["refused"]] + out + ["</g>"] if out else []


def marked_points(o, s):
    """The points whose labels are drawn in the refusal colour."""
    return (set(o.side) if refused_side(o, s) else set()) | ({o.corner} if refused_corner(o, s) else set())


def draw_wanted(o, s):
    """The cuts (or rounds) that need more than the side, dashed where they
    would lie, and beside the side, as a drafter's dimension, the stretch of
    it each would take from its corner: each on the side away from its own
    cut, so that where the stretches overlap both show."""
    if not s.wanted:
        return []
    view, at = s.view, s.at
    out = ['<g id="wanted" %s>' % LAYERS["wanted"]]
    side = [at[k] for k in o.side]
    ux, uy = side[1][0] - side[0][0], side[1][1] - side[0][1]
    length = math.hypot(ux, uy) or 1.0
    ux, uy = ux / length, uy / length
    for k, t, before, after in s.wanted:
        a, b = (view.x(before[0]), view.y(before[1])), (view.x(after[0]), view.y(after[1]))
        if s.round_mode:
            # The round from its tangent point on the incoming side to the one
            # on the outgoing side, turning as the outline turns there.
            c = o.points[k - 1]
            u, v = (c[0] - before[0], c[1] - before[1]), (after[0] - c[0], after[1] - c[1])
            turn = math.degrees(math.atan2(u[0] * v[1] - u[1] * v[0], u[0] * v[0] + u[1] * v[1]))
            out.append(wanted_round_arc(a, b, abs(o.width) * view.k, abs(turn), turn < 0))
        else:
            out.append(wanted_cut_line(a, b))
        # Its end on the refused side, and its other end, off it.
        foot, off = (b, a) if k == o.side[0] else (a, b)
        corner = at[o.side[0]] if k == o.side[0] else at[o.side[1]]
        away = -1 if (off[0] - side[0][0]) * -uy + (off[1] - side[0][1]) * ux > 0 else 1
        nx, ny = -uy * away, ux * away
        p1 = (corner[0] + nx * REACH_OFFSET, corner[1] + ny * REACH_OFFSET)
        p2 = (foot[0] + nx * REACH_OFFSET, foot[1] + ny * REACH_OFFSET)
        out.append(reach_dimension(p1, p2, (nx, ny), fmt3(t)))
    out.append("</g>")
    return out


def draw_input(s):
    """The input points as a thin grey line; a point that cannot be drawn
    breaks it, so that no side is drawn that is not there. A side that runs
    straight back along the one before it is drawn once more, dashed beside
    the line."""
    out = ['<g id="input" %s>' % LAYERS["input"]]
    for run in s.runs:
        if len(run) > 1:
            out.append(input_line(run))
    for _, a, b in s.returning:
        out.append(returning_line(a, b))
    out.append("</g>")
    return out


def draw_result(s):
    """The result's records in bold, each by its kind; the cuts and rounds
    too small to see at this scale ringed."""
    out = ['<g id="result" %s>' % LAYERS["result"]] + [text for text, _, _ in s.drawn] + ["</g>"]
    if s.small:
        out += ['<g id="rings" %s>' % LAYERS["rings"]] + [small_ring(middle) for _, middle in s.small] + ["</g>"]
    return out


def legs_in_pixels(s):
    """The corner of the first cut under /j and /v and the cut's two ends, in
    pixels, and its legs as written: (corner, start, end, legs)."""
    k, start, end = s.legs
    view, corner = s.view, s.points[k - 1]
    px = lambda p: (view.x(p[0]), view.y(p[1]))
    return px(corner), px(start), px(end), (leg_text(distance(*corner, *start)), leg_text(distance(*corner, *end)))


def draw_legs(s):
    """Under /j and /v, the two legs of the first cut, as dimensions."""
    if not s.legs:
        return []
    corner, start, end, legs = legs_in_pixels(s)
    return ['<g id="legs" %s>' % LAYERS["legs"], leg_dimensions(corner, start, end, *legs), "</g>"]


def draw_sharp(s):
    """The corners left sharp under /p, ringed."""
    if not s.sharp:
        return []
    return ['<g id="sharp" %s>' % LAYERS["sharp"]] + [sharp_ring(s.at[k]) for k in s.sharp if k in s.at] + ["</g>"]


def draw_points(o, s):
    """The points as dots. A point that no record gave is a ring, drawn first:
    a point given at the same place shows inside it."""
    out = ['<g id="points" %s>' % LAYERS["points"]]
    for i, p in s.pix:
        if i not in s.given:
            out.append(no_record_ring(p))
    for i, p in s.pix:
        if i in s.given:
            out.append(point_dot(p))
    for _, p in s.extra_pix:
        out.append(apart_dot(p, apart_colour(o)))
    out.append("</g>")
    return out


def draw_labels(o, s):
    """Each point's number, one label for the points on one dot; those of the
    place that refused, and of the records apart when chamfer refused, in the
    refusal colour."""
    marked = marked_points(o, s)
    out = ['<g id="labels" font-size="%s" fill="#404040" text-anchor="middle">' % LABEL_SIZE]
    for cls, labels in (("label", s.labels), ("label apart", s.extra_labels)):
        for text, (x, y), numbers in labels:
            red = any(i in marked for i in numbers) if cls == "label" else o.refused is not None
            out.append('<text class="%s" x="%s" y="%s"%s>%s</text>' % (
                cls, num(x), num(y + LABEL_SIZE * 0.35), ' fill="%s" font-weight="bold"' % REFUSED if red else "",
                text))
    out.append("</g>")
    return out


def draw_message(result, w, top, height):
    """chamfer's message, when it refused, in a band across the picture."""
    if not result.messages:
        return []
    out = ['<g id="message" text-anchor="middle" font-size="15" fill="#a00000">',
           '<rect x="0" y="%s" width="%s" height="%s" fill="#fff0f0"/>' % (num(top), num(w), num(height))]
    for k, text in enumerate(result.messages):
        out.append('<text class="message" x="%s" y="%s">%s</text>' % (
            num(w / 2), num(top + 7 + LEGEND_LINE * (k + 0.75)), escape(text)))
    out.append("</g>")
    return out


def draw_legend(legend, key, places, top):
    """The legend's lines from `top` down, and the key below them."""
    out = ['<g id="legend" fill="#202020">']
    for k, (text, cls) in enumerate(legend):
        attrs = ' font-weight="bold"' if k == 0 else ""
        if cls:
            attrs += ' class="%s"' % cls + (' fill="%s"' % REFUSED if cls == "reason" else "")
        out.append('<text x="16" y="%s"%s>%s</text>' % (num(top + LEGEND_LINE * k), attrs, escape(text)))
    out += draw_key(key, places, top + LEGEND_LINE * len(legend) - 4)
    out.append("</g>")
    return out


def picture(o, result, options, name, status, stderr):
    """The SVG picture: what the picture shows (Scene), its labels, legend and
    key, then each layer drawn in turn, bottom first."""
    s = Scene(o, result)
    place_point_labels(o, s)
    legend = legend_lines(o, result, s, options, name, status, stderr)
    key = key_entries(o, s)
    places = key_rows(key, s.width)

    # Below the drawing and every label: chamfer's message, if it refused,
    # then the legend and the key.
    w = s.width
    lowest = max([MARGIN + s.view.draw_h] + [y + LABEL_SIZE * 0.35 for _, (_, y), _ in s.labels + s.extra_labels])
    if s.legs:     # the dimensions of the legs and their lengths, beside the drawing
        lowest = max([lowest] + [y + REACH_OFFSET + 11 + LABEL_SIZE for _, y in legs_in_pixels(s)[:3]])
    band_top = lowest + MARGIN / 2
    band = LEGEND_LINE * len(result.messages) + 14 if result.messages else 0.0
    key_top = band_top + band + MARGIN / 2 + (8 if band else 0)
    rows = places[-1][0] + 1 if places else 0
    height = key_top + LEGEND_LINE * len(legend) + (LEGEND_LINE + KEY_ROW * (rows - 1) if rows else 0) + 16

    out = ['<?xml version="1.0" encoding="UTF-8"?>',
           '<svg xmlns="http://www.w3.org/2000/svg" width="%s" height="%s" viewBox="0 0 %s %s" '
           'font-family="%s" font-size="13">' % (num(w), num(height), num(w), num(height), FONT),
           "<title>%s</title>" % escape(legend[0][0]),
           '<rect width="%s" height="%s" fill="#ffffff"/>' % (num(w), num(height))]
    out += draw_wanted(o, s)
    out += draw_input(s)
    out += draw_refused(o, s)
    out += draw_result(s)
    out += draw_sharp(s)
    out += draw_legs(s)
    out += draw_points(o, s)
    out += draw_labels(o, s)
    out += draw_message(result, w, band_top, band)
    out += draw_legend(legend, key, places, key_top)
    out.append("</svg>")
    return "\n".join(out) + "\n"


def default_program():
    here = os.path.dirname(os.path.abspath(__file__))
    for path in ("build/default/chamfer", "build/windows/chamfer.exe"):
        candidate = os.path.join(here, "..", path)
        if os.path.exists(candidate):
            return os.path.normpath(candidate)
    return None


def beside(program):
    """chamfer-outline beside the program, with the program's suffix."""
    suffix = ".exe" if program.lower().endswith(".exe") else ""
    return os.path.join(os.path.dirname(program), OUTLINE + suffix)


WITH_VALUE = ("--program", "--outline", "--launcher", "--output")


def split_arguments(argv):
    """The preview's own arguments, and chamfer's options: after the exchange
    file, a word beginning with "--" is the preview's, every other is chamfer's
    (chamfer's own options begin with a single "/" or "-")."""
    own, options = [], []
    seen_file = False
    i = 0
    while i < len(argv):
        arg = argv[i]
        if seen_file and not arg.startswith("--"):
            options.append(arg)
        else:
            own.append(arg)
            if arg in WITH_VALUE and i + 1 < len(argv):
                i += 1
                own.append(argv[i])
            elif not arg.startswith("-"):
                seen_file = True
        i += 1
    return own, options


def main(argv):
    parser = argparse.ArgumentParser(
        prog="chamfer-preview", description="Runs chamfer on an exchange file and draws the result as SVG.",
        epilog="Every word after the exchange file that does not begin with -- is an option for chamfer, "
               "e.g. /c5; the preview's own options may stand before or after the file.")
    parser.add_argument("--program", default=default_program(), help="the chamfer program (default: the build's)")
    parser.add_argument("--outline", help="chamfer-outline, the companion (default: the one beside the program)")
    parser.add_argument("--launcher", default="", help="command that runs the programs, e.g. cmake/wine-run")
    parser.add_argument("--output", help="the picture (default: the exchange file's name with .svg, here)")
    parser.add_argument("--keep", action="store_true", help="keep the scratch directory")
    parser.add_argument("exchange", help="the exchange file, as the host writes it")
    own, options = split_arguments(argv)
    opts, unknown = parser.parse_known_args(own)
    if unknown:
        parser.error("%s: not an option of the preview (chamfer's own options, such as /c5 or -c5, "
                     "follow the exchange file)" % " ".join(unknown))
    if not opts.program:
        parser.error("no chamfer program found: give --program")
    outline = opts.outline or beside(opts.program)

    if not os.path.isfile(opts.exchange):
        print("chamfer-preview: cannot read %s: no such file" % opts.exchange, file=sys.stderr)
        return 2
    try:
        status, result, out, err, work = run_chamfer(opts.program, opts.launcher, opts.exchange, options, opts.keep)
    except OSError as e:
        print("chamfer-preview: cannot run %s: %s" % (opts.program, e.strerror), file=sys.stderr)
        return 2
    sys.stdout.buffer.write(out)
    sys.stderr.buffer.write(err)
    try:
        read, answer, said = run_outline(outline, opts.launcher, opts.exchange, options)
    except OSError as e:
        print("chamfer-preview: cannot run %s (%s): build the chamfer_outline target, or give --outline"
              % (outline, e.strerror), file=sys.stderr)
        return 2
    if read != 0:
        print("chamfer-preview: %s could not read %s (status %d) %s" % (outline, opts.exchange, read, said.strip()),
              file=sys.stderr)
        return 2

    name = os.path.basename(opts.exchange)
    svg = picture(read_outline(answer), read_result(result), options, name, status, err)
    output = opts.output or os.path.splitext(name)[0] + ".svg"
    with open(output, "w", encoding="utf-8", newline="\n") as f:
        f.write(svg)
    if opts.keep:
        print("scratch directory: %s" % work)
    print("picture: %s" % os.path.abspath(output))
    sys.stdout.flush()
    return status if status >= 0 else 128 - status


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
