#!/usr/bin/env python3
"""chamfer-preview: draws what chamfer makes of an exchange file, as an SVG picture.

    chamfer-preview.py [--program PATH] [--outline PATH] [--launcher CMD]
                       [--output FILE.svg] [--keep] EXCHANGE_FILE [CHAMFER_OPTION...]

It stands in for the CAD host: it copies EXCHANGE_FILE as "jwc_temp.txt" into a
scratch directory, runs chamfer there with the options that follow the file
(through the launcher, if one is given, e.g. cmake/wine-run for chamfer.exe),
reads the result back and draws it:

  - the input points as a thin grey line, each labelled with its number; a
    point record that is not part of the outline (the 20th, or one numbered
    above 19) as a dot of its own; a point that no record gave as a hollow dot;
  - the result's segments in bold on top: straight pieces in black, the
    chamfer cuts in red; under /p a corner left sharp is ringed in black;
  - a legend: the options, open or closed, the width used (under /l the
    distance of every cut from its corner), the corners left sharp;
  - when chamfer refused the points, its message in place of the segments, the
    reason in the legend and the side or corner that refused marked in dark
    red, with its point numbers; when the cuts at a side's ends need more than
    the side, each of those cuts dashed where it would lie, and the stretch of
    the side it would take beside it, so that the overlap shows;
  - a key of what the picture draws, and nothing else.

The preview's own options (those beginning with "--") may also follow the
file; every other word after the file goes to chamfer.

Two programs are run, each for what it can tell:

  - chamfer itself, exactly as the host runs it (test level 0, the host's file
    names): the segments and messages drawn are the bytes the host would get
    back, nothing recomputed;
  - chamfer-outline, the companion built from chamfer's own reader and
    geometry, on the exchange file in place (it reads it and writes nothing):
    the points as chamfer read them, every point record, the width it cut
    with, and when it refuses, the reason in the words of chamfer's "/t1"
    trace and the side or corner. The host never sees these, so they cannot be
    taken from the result; the companion gives them as plain lines, where a
    second run of chamfer at a test level would change the very file handling
    being shown and leave its traces to be picked apart. The reading rules
    thus live in the program alone: what the preview draws as input is what
    chamfer read.

chamfer-outline is looked for beside the program (chamfer-outline.exe beside
chamfer.exe) unless --outline names it; it runs through the same launcher.

It prints where the picture is and exits with chamfer's exit status (2 when it
could not run chamfer or the companion at all). --keep leaves the scratch
directory in place. Cuts and straight pieces are told apart by the order
chamfer writes them in: a straight piece, then for each corner its cut and the
straight piece after it, so that every second segment, starting with the
second, is a cut; a corner left sharp (which chamfer-outline names) has no
cut. An open outline of n points gives 2n - 3 segments, a closed one an even
number, each fewer by one for every corner left sharp.

Python 3 standard library only.
"""
import argparse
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
GREY, BLACK, RED, REFUSED = "#8c8c8c", "#1a1a1a", "#d62728", "#a00000"
INPUT_STROKE, SEGMENT_STROKE, DOT_RADIUS = 1.2, 3.5, 2.6
REFUSED_STROKE, CORNER_RING = 6.0, 10.0
WANTED_STROKE, REACH_OFFSET, TICK = 2.5, 16.0, 5.0   # the cuts that need more than their side
LABEL_SIZE, LABEL_OFFSET, LABEL_GAP = 12.0, 11.0, 13.0
SHORT_CUT = 4.0      # cuts drawn shorter than this are also ringed


# ---- what chamfer read, from its companion ------------------------------------

class Outline:
    """What chamfer-outline says of the exchange file."""

    def __init__(self):
        self.width = math.nan
        self.closed = False
        self.legs = False    # /l: every cut `width` from its corner
        self.partial = False
        self.sharp = []      # the corners left sharp (/p), in drawing order
        self.points = []     # (x, y) of points 1 to n, as read
        self.records = []    # (number, x, y): every point record; None for a number or value not read
        self.refused = None  # the reason, in chamfer's words
        self.side = None     # (a, b): the side that refused
        self.corner = None   # k: the corner that refused
        self.cutters = []    # (k, t): the corners whose cuts need more than the side, each cut's distance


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
        elif word == "legs":
            o.legs = True
        elif word == "partial":
            o.partial = True
        elif word == "sharp":
            o.sharp.append(int(fields[0]))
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
    return o


def distance(ax, ay, bx, by):
    dx, dy = bx - ax, by - ay
    return math.sqrt(dx * dx + dy * dy)


# ---- the result -----------------------------------------------------------

class Result:
    def __init__(self):
        self.segments = []   # (x1, y1, x2, y2)
        self.messages = []   # texts of the "h#"/"he" lines, decoded
        self.carried = 0     # "#" and "bz" lines


def read_result(data):
    r = Result()
    for line in data.replace(b"\r\n", b"\n").split(b"\n"):
        if line.startswith(b" "):
            try:
                values = [float(v) for v in line.split()]
            except ValueError:
                values = []
            if len(values) == 4:
                r.segments.append(tuple(values))
        elif line[:2] in (b"h#", b"he"):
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


def width_text(width, options):
    """The width as the /c option wrote it, when that is the width; otherwise exact."""
    for arg in reversed(options):
        if arg[:1] in ("/", "-") and arg[1:2].lower() == "c":
            written = arg[2:].lstrip("+-")
            try:
                if float(written) == abs(width):
                    return written
            except ValueError:
                pass
    return exact(width)


def width_options(options):
    said = [arg for arg in options if arg[:1] in ("/", "-") and arg[1:2].lower() in ("c", "g", "l", "p")]
    return "options " + " ".join(said) if said else "no width option"


def cut_flags(o, count):
    """For each of the `count` segments, whether it is a cut: the drawing
    order, with no cut at a corner left sharp. None when the segments are
    not those of the outline chamfer-outline describes."""
    n = len(o.points)
    corners = list(range(2, n)) + ([1] if o.closed else [])
    flags = [False]
    for j, k in enumerate(corners):
        if k not in o.sharp:
            flags.append(True)
        if j + 1 < len(corners) or not o.closed:
            flags.append(False)
    if n == 2 and not o.closed:
        flags = [False]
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

    def __init__(self, xs, ys):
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
        self.width = max(self.draw_w + 2 * MARGIN, MIN_WIDTH)
        self.left = (self.width - self.draw_w) / 2

    def x(self, v):
        return self.left + (v - self.x0) * self.k

    def y(self, v):
        return MARGIN + (self.y1 - v) * self.k


def num(v):
    return "%.2f" % v


def place_labels(points, placed, ringed=()):
    """Label positions in pixels: beside each point, away from its sides, clear
    of the labels in `placed` (which the new ones join) and, for the points
    whose indexes are in `ringed`, outside the ring drawn around them."""
    out = []
    for k, (x, y) in enumerate(points):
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
        lx, ly = x + dx * offset, y + dy * offset
        for _ in range(20):                 # labels of points that coincide
            if all(math.hypot(lx - px, ly - py) >= LABEL_GAP for px, py in placed):
                break
            ly += LABEL_GAP
        placed.append((lx, ly))
        out.append((lx, ly))
    return out


def would_be_cuts(o):
    """Where chamfer would put the cuts that need more than their side: for
    each corner that cuts it, (k, t, S, E), S and E the cut's ends t from
    point k along its incoming and outgoing sides (beyond a side's far end
    when t is longer than the side). In a closed outline the last point lies
    on the first, so that point 1 comes after point n - 1."""
    n = len(o.points)
    m = n - 1 if o.closed else n
    out = []
    for k, t in o.cutters:
        if not (1 <= k <= m and m >= 3 and t is not None and math.isfinite(t)):
            continue
        corner = o.points[k - 1]
        ends = []
        for j in ((k - 2) % m + 1, k % m + 1):
            other = o.points[j - 1]
            length = distance(*corner, *other)
            if not (finite(corner) and finite(other)) or length == 0:
                break
            ends.append((corner[0] + (other[0] - corner[0]) * t / length,
                         corner[1] + (other[1] - corner[1]) * t / length))
        if len(ends) == 2:
            out.append((k, t, ends[0], ends[1]))
    return out


def picture(o, result, options, name, status, stderr):
    points = o.points
    n = len(points)
    # Point records that the outline does not show: beyond the points chamfer
    # takes, numbered outside them, or read again later under the same number.
    # A record whose number could not be read went to the number before it.
    def shown(k, x, y):
        return (x, y) in points if k is None else 1 <= k <= n and points[k - 1] == (x, y)
    apart = [(k, x, y) for k, x, y in o.records if not shown(k, x, y)]
    given = {k for k, _, _ in o.records}
    drawable = [(i + 1, p) for i, p in enumerate(points) if finite(p)]
    extras = [(k, (x, y)) for k, x, y in apart if finite((x, y))]
    segs = result.segments
    wanted = would_be_cuts(o) if o.side and not segs else []
    xs = [p[0] for _, p in drawable + extras] + [v for s in segs for v in (s[0], s[2])]
    ys = [p[1] for _, p in drawable + extras] + [v for s in segs for v in (s[1], s[3])]
    xs += [p[0] for _, _, a, b in wanted for p in (a, b)]
    ys += [p[1] for _, _, a, b in wanted for p in (a, b)]
    view = View(xs, ys)
    w = view.width
    chars = int((w - 32) / LEGEND_CHAR)

    flags = cut_flags(o, len(segs)) or [i % 2 == 1 for i in range(len(segs))]
    cuts = [s for s, cut in zip(segs, flags) if cut]
    legend = [("chamfer %s on %s" % (" ".join(options) or "(no options)", name), None)]
    if segs:
        legend.append(("%s outline of %s: %s, %s" % (
            "closed" if o.closed else "open", plural(n, "point"), plural(len(segs), "segment"),
            plural(len(cuts), "cut")), None))
    elif o.refused is not None:
        legend += [(line, "reason") for line in wrap("refused: " + o.refused, chars)]
        if wanted:
            legend += [(line, None) for line in wrap("dashed: %s as %s would lie, %s; beside the side, how "
                                                     "much of it %s would take" % (
                "the cut" if len(wanted) == 1 else "the cuts", "it" if len(wanted) == 1 else "they",
                " and ".join("%s from point %d" % (fmt3(t), k) for k, t, _, _ in wanted),
                "it" if len(wanted) == 1 else "each"), chars)]
    else:
        legend.append(("no segments, %s" % plural(len(o.records), "point record"), None))
    if o.legs:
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
    legend.append((text + ")", None))
    if segs and o.sharp:
        legend += [(line, None) for line in wrap("black rings: %s left sharp, with no room for %s cut%s" % (
            "the corner at point %d" % o.sharp[0] if len(o.sharp) == 1 else
            "the corners at points " + ", ".join(str(k) for k in o.sharp[:-1]) + " and %d" % o.sharp[-1],
            "its" if len(o.sharp) == 1 else "their", "" if len(o.sharp) == 1 else "s"), chars)]
    if extras:
        legend.append(("point record%s %s drawn on %s own, outside the outline" % (
            "" if len(extras) == 1 else "s", ", ".join(numbered(k) for k, _ in extras),
            "its" if len(extras) == 1 else "their"), None))
    if any(k not in given for k in range(1, n + 1)):
        legend.append(("rings: points that no record gave; they stand at 0, 0", None))
    if result.carried:
        legend.append(("%s carried into the result" % plural(result.carried, "comment or bz line"), None))
    said = [printable(word) for word in stderr.decode("cp932", "replace").split()]
    if said:
        legend.append(("chamfer said: " + " ".join(said), None))
    if any(math.hypot(view.x(c[2]) - view.x(c[0]), view.y(c[3]) - view.y(c[1])) < SHORT_CUT for c in cuts):
        legend.append(("red rings: cuts too short to see at this scale", None))
    if status != 0:
        legend.append(("chamfer exited with status %d" % status, None))
    for i, p in enumerate(points):
        if not finite(p):
            legend.append(("point %d (%s, %s) cannot be drawn" % (i + 1, show(p[0]), show(p[1])), None))
    for k, x, y in apart:
        if not finite((x, y)):
            legend.append(("point record %s (%s, %s) cannot be drawn" % (numbered(k), show(x), show(y)), None))

    pix = [(i, (view.x(p[0]), view.y(p[1]))) for i, p in drawable]
    extra_pix = [(k, (view.x(p[0]), view.y(p[1]))) for k, p in extras]
    placed = []
    sharp = o.sharp if segs else []
    ringed = [j for j, (i, _) in enumerate(pix) if i == o.corner or i in sharp]
    labels = place_labels([p for _, p in pix], placed, ringed)
    for _, p in extra_pix:
        labels += place_labels([p], placed)
    at = dict(pix)
    if o.closed and 2 in at:    # closing repeats point 2 after the last
        at.setdefault(n + 1, at[2])

    # The key names only what the picture draws.
    key = []
    if pix or extra_pix:
        key.append(("input points", GREY, INPUT_STROKE, ""))
    if any(not cut for cut in flags):
        key.append(("straight pieces", BLACK, SEGMENT_STROKE, ""))
    if cuts:
        key.append(("cuts", RED, SEGMENT_STROKE, ""))
    if (o.side and all(k in at for k in o.side)) or (o.corner and o.corner in at):
        key.append(("where it refused", REFUSED, REFUSED_STROKE, ""))
    if wanted:
        key.append(("cuts it would need", RED, WANTED_STROKE, ' stroke-dasharray="6 4"'))
    if sharp:
        key.append(("left sharp", BLACK, 2, ""))

    # Below the drawing and every label: chamfer's message, if it refused,
    # then the legend and the key.
    lowest = max([MARGIN + view.draw_h] + [y + LABEL_SIZE * 0.35 for _, y in labels])
    band_top = lowest + MARGIN / 2
    band = LEGEND_LINE * len(result.messages) + 14 if result.messages else 0.0
    key_top = band_top + band + MARGIN / 2 + (8 if band else 0)
    height = key_top + LEGEND_LINE * (len(legend) + (1 if key else 0)) + 16
    out = []
    add = out.append
    add('<?xml version="1.0" encoding="UTF-8"?>')
    add('<svg xmlns="http://www.w3.org/2000/svg" width="%s" height="%s" viewBox="0 0 %s %s" '
        'font-family="%s" font-size="13">' % (num(w), num(height), num(w), num(height), FONT))
    add("<title>%s</title>" % escape(legend[0][0]))
    add('<rect width="%s" height="%s" fill="#ffffff"/>' % (num(w), num(height)))

    # The side or corner that refused, under everything else.
    marked = set()
    if o.side and all(k in at for k in o.side):
        (x1, y1), (x2, y2) = at[o.side[0]], at[o.side[1]]
        add('<line class="refused side" x1="%s" y1="%s" x2="%s" y2="%s" stroke="%s" stroke-width="%s" '
            'stroke-linecap="round" stroke-opacity="0.55"/>' % (
                num(x1), num(y1), num(x2), num(y2), REFUSED, REFUSED_STROKE))
        marked.update(o.side)
    if o.corner and o.corner in at:
        x, y = at[o.corner]
        add('<circle class="refused corner" cx="%s" cy="%s" r="%s" fill="none" stroke="%s" '
            'stroke-width="2.5"/>' % (num(x), num(y), CORNER_RING, REFUSED))
        marked.add(o.corner)
    # The cuts that need more than the side, dashed where they would lie, and
    # beside the side, as a drafter's dimension, the stretch of it each would
    # take from its corner: each on the side away from its own cut, so that
    # where the stretches overlap both show.
    if wanted:
        add('<g id="wanted" stroke="%s" fill="%s" stroke-linecap="round">' % (RED, RED))
        side = [at[k] for k in o.side]
        ux, uy = side[1][0] - side[0][0], side[1][1] - side[0][1]
        length = math.hypot(ux, uy) or 1.0
        ux, uy = ux / length, uy / length
        for k, t, before, after in wanted:
            a, b = (view.x(before[0]), view.y(before[1])), (view.x(after[0]), view.y(after[1]))
            add('<line class="wanted cut" x1="%s" y1="%s" x2="%s" y2="%s" stroke-width="%s" '
                'stroke-dasharray="6 4"/>' % (num(a[0]), num(a[1]), num(b[0]), num(b[1]), WANTED_STROKE))
            # Its end on the refused side, and its other end, off it.
            foot, off = (b, a) if k == o.side[0] else (a, b)
            corner = at[o.side[0]] if k == o.side[0] else at[o.side[1]]
            away = -1 if (off[0] - side[0][0]) * -uy + (off[1] - side[0][1]) * ux > 0 else 1
            nx, ny = -uy * away, ux * away
            p1 = (corner[0] + nx * REACH_OFFSET, corner[1] + ny * REACH_OFFSET)
            p2 = (foot[0] + nx * REACH_OFFSET, foot[1] + ny * REACH_OFFSET)
            add('<line class="wanted reach" x1="%s" y1="%s" x2="%s" y2="%s" stroke-width="1.5"/>' % (
                num(p1[0]), num(p1[1]), num(p2[0]), num(p2[1])))
            for x, y in (p1, p2):
                add('<line x1="%s" y1="%s" x2="%s" y2="%s" stroke-width="1.5"/>' % (
                    num(x - nx * TICK), num(y - ny * TICK), num(x + nx * TICK), num(y + ny * TICK)))
            mx, my = (p1[0] + p2[0]) / 2 + nx * 11, (p1[1] + p2[1]) / 2 + ny * 11
            add('<text class="wanted length" x="%s" y="%s" stroke="none" font-size="12" '
                'text-anchor="middle">%s</text>' % (num(mx), num(my + 4), fmt3(t)))
        add("</g>")

    add('<g id="input" fill="none" stroke="%s" stroke-width="%s" stroke-linejoin="round">' % (GREY, INPUT_STROKE))
    # A point that cannot be drawn breaks the line: no side is drawn that is not there.
    runs, current = [], []
    for i, p in enumerate(points):
        if finite(p):
            current.append(at[i + 1])
        elif current:
            runs.append(current)
            current = []
    runs.append(current)
    for run in runs:
        if len(run) > 1:
            add('<polyline points="%s"/>' % " ".join("%s,%s" % (num(x), num(y)) for x, y in run))
    add("</g>")

    add('<g id="result" stroke-width="%s" stroke-linecap="round">' % SEGMENT_STROKE)
    rings = []
    for (x1, y1, x2, y2), cut in zip(segs, flags):
        a = (view.x(x1), view.y(y1))
        b = (view.x(x2), view.y(y2))
        add('<line class="segment %s" x1="%s" y1="%s" x2="%s" y2="%s" stroke="%s"/>' % (
            "cut" if cut else "straight", num(a[0]), num(a[1]), num(b[0]), num(b[1]), RED if cut else BLACK))
        if cut and math.hypot(b[0] - a[0], b[1] - a[1]) < SHORT_CUT:
            rings.append(((a[0] + b[0]) / 2, (a[1] + b[1]) / 2))
    add("</g>")
    if rings:  # cuts too small to see at this scale are ringed
        add('<g id="rings" fill="none" stroke="%s" stroke-width="1">' % RED)
        for x, y in rings:
            add('<circle class="ring" cx="%s" cy="%s" r="6"/>' % (num(x), num(y)))
        add("</g>")
    if sharp:  # the corners left sharp under /p
        add('<g id="sharp" fill="none" stroke="%s" stroke-width="2">' % BLACK)
        for k in sharp:
            if k in at:
                add('<circle class="sharp corner" cx="%s" cy="%s" r="%s"/>' % (
                    num(at[k][0]), num(at[k][1]), CORNER_RING))
        add("</g>")

    # A point that no record gave is a ring, drawn first: a point given at the
    # same place shows inside it.
    add('<g id="points" fill="%s" stroke="%s">' % (GREY, GREY))
    for i, (x, y) in pix:
        if i not in given:
            add('<circle class="no record" cx="%s" cy="%s" r="%s" fill="none" stroke-width="1.2"/>' % (
                num(x), num(y), DOT_RADIUS + 2))
    for i, (x, y) in pix:
        if i in given:
            add('<circle cx="%s" cy="%s" r="%s"/>' % (num(x), num(y), DOT_RADIUS))
    for _, (x, y) in extra_pix:
        add('<circle class="apart" cx="%s" cy="%s" r="%s" fill="%s" stroke="%s"/>' % (
            num(x), num(y), DOT_RADIUS, REFUSED if o.refused else GREY, REFUSED if o.refused else GREY))
    add("</g>")
    add('<g id="labels" font-size="%s" fill="#404040" text-anchor="middle">' % LABEL_SIZE)
    apart_from = len(pix)
    for j, ((i, _), (x, y)) in enumerate(zip(pix + extra_pix, labels)):
        red = (i in marked) if j < apart_from else o.refused is not None
        add('<text class="label" x="%s" y="%s"%s>%s</text>' % (
            num(x), num(y + LABEL_SIZE * 0.35), ' fill="%s" font-weight="bold"' % REFUSED if red else "", numbered(i)))
    add("</g>")

    if result.messages:
        add('<g id="message" text-anchor="middle" font-size="15" fill="#a00000">')
        add('<rect x="0" y="%s" width="%s" height="%s" fill="#fff0f0"/>' % (num(band_top), num(w), num(band)))
        for k, text in enumerate(result.messages):
            add('<text class="message" x="%s" y="%s">%s</text>' % (
                num(w / 2), num(band_top + 7 + LEGEND_LINE * (k + 0.75)), escape(text)))
        add("</g>")

    add('<g id="legend" fill="#202020">')
    for k, (text, cls) in enumerate(legend):
        attrs = ' font-weight="bold"' if k == 0 else ""
        if cls:
            attrs += ' class="%s" fill="%s"' % (cls, REFUSED)
        add('<text x="16" y="%s"%s>%s</text>' % (num(key_top + LEGEND_LINE * k), attrs, escape(text)))
    y = key_top + LEGEND_LINE * len(legend) - 4
    x = 16.0
    for label, colour, stroke, dash in key:
        add('<line x1="%s" y1="%s" x2="%s" y2="%s" stroke="%s" stroke-width="%s"%s/>' % (
            num(x), num(y), num(x + 24), num(y), colour, stroke, dash))
        if label == "input points":  # the points are dots on their line
            add('<circle cx="%s" cy="%s" r="%s" fill="%s"/>' % (num(x + 12), num(y), DOT_RADIUS, GREY))
        add('<text class="key" x="%s" y="%s">%s</text>' % (num(x + 30), num(y + 4.5), label))
        x += 40 + 8 * len(label)
    add("</g>")
    add("</svg>")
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
