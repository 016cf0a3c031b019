#!/usr/bin/env python3
"""chamfer-preview: draws what chamfer makes of an exchange file, as an SVG picture.

    chamfer-preview.py [--program PATH] [--launcher CMD] [--output FILE.svg]
                       [--keep] EXCHANGE_FILE [CHAMFER_OPTION...]

It stands in for the CAD host: it copies EXCHANGE_FILE as "jwc_temp.txt" into a
scratch directory, runs chamfer there with the options that follow the file
(through the launcher, if one is given, e.g. cmake/wine-run for chamfer.exe),
reads the result back and draws it:

  - the input points as a thin grey line, each labelled with its number;
  - the result's segments in bold on top: straight pieces in black, the
    chamfer cuts in red;
  - a legend: the options, open or closed, the width used;
  - when chamfer refused the points, its message in place of the segments.

It prints where the picture is and exits with chamfer's exit status (2 when it
could not run chamfer at all). --keep leaves the scratch directory in place.

The input points are read as chamfer reads them: the point records "hpN x y",
"hpN+ x y", "hpN/ x y", "hpN- x y" (one-digit N) and "hpNN- x y" (two-digit
N); the outline is points 1 to the number of point records. The width shown is
the length of the cuts chamfer drew; when it drew none, the width the options
and the group scales give (/cW, or /gW divided by the current group's scale).
Cuts and straight pieces are told apart by the order chamfer writes them in:
every second segment, starting with the second, is a cut. An open outline of n
points gives 2n - 3 segments, a closed one an even number.

Python 3 standard library only.
"""
import argparse
import math
import os
import re
import shlex
import shutil
import subprocess
import sys
import tempfile
from xml.sax.saxutils import escape

HOST_NAME = "jwc_temp.txt"
EXCHANGE = "JWC_TEMP.TXT"
WORK_FILE = "JWC_TEMP.$$$"
PIECE_MAX = 254      # a line is read in pieces of at most this many characters
LINE_LIMIT = 50000
HP_MAX = 19          # highest point number that is stored

# The picture, in pixels: the larger side of the drawing is DRAW px long;
# strokes, dots and labels have fixed pixel sizes, whatever the coordinates.
DRAW = 560.0
MARGIN = 48.0
MIN_WIDTH = 520.0
LEGEND_LINE = 19.0
FONT = "DejaVu Sans, Arial, Helvetica, sans-serif"
GREY, BLACK, RED = "#8c8c8c", "#1a1a1a", "#d62728"
INPUT_STROKE, SEGMENT_STROKE, DOT_RADIUS = 1.2, 3.5, 2.6
LABEL_SIZE, LABEL_OFFSET, LABEL_GAP = 12.0, 11.0, 13.0
SHORT_CUT = 4.0      # cuts drawn shorter than this are also ringed


# ---- reading numbers as chamfer does ------------------------------------

BLANKS = b" \t\n\v\f\r"
DEC_INT = re.compile(rb"[+-]?\d+")
HEX_INT = re.compile(rb"([+-]?)(?:0[xX](?=[0-9a-fA-F]))?([0-9a-fA-F]+)")
HEX_REAL = re.compile(rb"0[xX]((?:[0-9a-fA-F]+(?:\.[0-9a-fA-F]*)?|\.[0-9a-fA-F]+)(?:[pP][+-]?\d+)?)")
DEC_REAL = re.compile(rb"(?:\d+\.?\d*|\.\d+)(?:[eE][+-]?\d+)?")
SPECIAL = re.compile(rb"(?i:infinity|inf|nan)")
INT_MAX, INT_MIN = 2**31 - 1, -2**31


def scan_dec(data, pos):
    """ "%d": (value, next position), or None. Saturates at 32 bits."""
    while pos < len(data) and data[pos] in BLANKS:
        pos += 1
    m = DEC_INT.match(data, pos)
    if not m:
        return None
    return max(INT_MIN, min(INT_MAX, int(m.group()))), m.end()


def scan_hex(data, pos):
    """ "%x": (value, next position), or None; a 32-bit pattern read as signed."""
    while pos < len(data) and data[pos] in BLANKS:
        pos += 1
    m = HEX_INT.match(data, pos)
    if not m:
        return None
    pattern = min(int(m.group(2), 16), 0xFFFFFFFF)
    if m.group(1) == b"-":
        pattern = (-pattern) & 0xFFFFFFFF
    return (pattern - 2**32 if pattern > INT_MAX else pattern), m.end()


def scan_real(data, pos):
    """ "%lf": (value, next position), or None. Decimal, hexadecimal, inf, nan."""
    while pos < len(data) and data[pos] in BLANKS:
        pos += 1
    sign = 1.0
    if data[pos:pos + 1] in (b"+", b"-"):
        sign = -1.0 if data[pos:pos + 1] == b"-" else 1.0
        pos += 1
    m = HEX_REAL.match(data, pos)
    if m:
        text = m.group(1).decode()
        if "p" not in text.lower():
            text += "p0"
        try:
            value = float.fromhex(text)
        except OverflowError:
            value = math.inf
        return sign * value, m.end()
    for pattern in (DEC_REAL, SPECIAL):
        m = pattern.match(data, pos)
        if m:
            value = float(m.group())
            return (value if math.isnan(value) else sign * value), m.end()
    return None


def atof(text):
    got = scan_real(text.encode("latin-1", "replace"), 0)
    return got[0] if got else 0.0


# ---- the exchange file, as chamfer's record reader sees it ----------------

def records(data):
    """The first piece of every line (CR LF read as LF), up to the line limit:
    the rest of a long line belongs to the same record and is not read."""
    out = []
    pieces = 0
    pos = 0
    new_line = True
    while pos < len(data) and pieces < LINE_LIMIT:
        piece = bytearray()
        while len(piece) < PIECE_MAX and pos < len(data):
            c = data[pos]
            if c == 0x0D and data[pos + 1:pos + 2] == b"\n":
                piece += b"\n"
                pos += 2
                break
            piece.append(c)
            pos += 1
            if c == 0x0A:
                break
        pieces += 1
        if new_line:
            out.append(bytes(piece))
        new_line = len(piece) < PIECE_MAX or piece.endswith(b"\n")
    return out


class Drawing:
    """What chamfer takes from the exchange file for its outline and width."""

    def __init__(self):
        self.px = [0.0] * (HP_MAX + 2)
        self.py = [0.0] * (HP_MAX + 2)
        self.point = 0      # number of the last point record
        self.count = 0      # point records read
        self.scales = [1.0] * 16
        self.group = 0      # current layer group (the last "lg" record)


def read_exchange(data):
    d = Drawing()
    for rec in records(data):
        kind = rec[:2]
        if kind == b"hp":
            c3, c4 = rec[3:4], rec[4:5]
            if c3 == b" ":
                coords = 3
            elif c3 in (b"+", b"/", b"-"):
                coords = 4
            elif c4 == b"-":
                coords = 5
            else:
                continue        # not a point record
            d.count += 1
            got = scan_dec(rec, 2)
            if got:
                d.point = got[0]
            if 0 <= d.point <= HP_MAX:
                x = scan_real(rec, coords) if coords <= len(rec) else None
                if x:
                    d.px[d.point] = x[0]
                    y = scan_real(rec, x[1])
                    if y:
                        d.py[d.point] = y[0]
        elif kind == b"hs":
            pos = 3
            for k in range(16):
                got = scan_real(rec, pos) if pos <= len(rec) else None
                if not got:
                    break
                d.scales[k], pos = got
        elif kind == b"lg":
            got = scan_hex(rec, 2)
            if got:
                d.group = got[0]
    return d


def width_by_options(options, d):
    """The width chamfer works with: (width, how it came about)."""
    men, gmen = 5.0, -50.0
    how = "default"
    for arg in options:
        if not arg[:1] in ("/", "-") or len(arg) < 3:
            continue
        letter, value = arg[1].lower(), arg[2:]
        w = abs(atof(value))
        if letter == "c" and w < 20.0:
            men, how = w, arg
        elif letter == "g" and w < 200.0:
            gmen = w
    if gmen > 0:
        scale = d.scales[d.group] if 0 <= d.group < 16 else 1.0
        try:
            men = gmen / scale
        except ZeroDivisionError:
            men = math.copysign(math.inf, scale)
        how = "/g%s divided by the scale %s of group %d" % (fmt(gmen), fmt(scale), d.group)
    return men, how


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


# ---- running chamfer --------------------------------------------------------

def run_chamfer(program, launcher, exchange, options, keep):
    """Runs chamfer in a scratch directory: (status, result bytes, stdout, stderr, dir)."""
    work = tempfile.mkdtemp(prefix="chamfer-preview-")
    try:
        shutil.copyfile(exchange, os.path.join(work, HOST_NAME))
        command = shlex.split(launcher) if launcher else []
        if command and os.path.exists(command[0]):
            command[0] = os.path.abspath(command[0])  # the run starts elsewhere
        command += [os.path.abspath(program)] + options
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


# ---- the picture -----------------------------------------------------------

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


def place_labels(points):
    """Label positions in pixels: beside each point, away from its sides."""
    placed = []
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
        lx, ly = x + dx * LABEL_OFFSET, y + dy * LABEL_OFFSET
        for _ in range(20):                 # labels of points that coincide
            if all(math.hypot(lx - px, ly - py) >= LABEL_GAP for px, py in placed):
                break
            ly += LABEL_GAP
        placed.append((lx, ly))
    return placed


def picture(d, result, options, name, status, stderr, width, how):
    n = min(d.count, HP_MAX)
    points = [(d.px[k], d.py[k]) for k in range(1, n + 1)]
    drawable = [(i + 1, p) for i, p in enumerate(points) if math.isfinite(p[0]) and math.isfinite(p[1])]
    segs = result.segments
    xs = [p[0] for _, p in drawable] + [v for s in segs for v in (s[0], s[2])]
    ys = [p[1] for _, p in drawable] + [v for s in segs for v in (s[1], s[3])]
    view = View(xs, ys)

    cuts = [s for i, s in enumerate(segs) if i % 2 == 1]
    measured = None
    if cuts:
        measured = distance(*cuts[0])
    legend = ["chamfer %s on %s" % (" ".join(options) or "(no options)", name)]
    if segs:
        closed = len(segs) % 2 == 0
        legend.append("%s outline of %s: %s, %s" % (
            "closed" if closed else "open", plural(len(points), "point"), plural(len(segs), "segment"),
            plural(len(cuts), "cut")))
    elif result.messages:
        closed = distance(*points[0], *points[-1]) < 2 * width if points else False
        legend.append("refused: %s outline of %s" % ("closed" if closed else "open", plural(d.count, "point")))
    else:
        legend.append("no segments, %s" % plural(d.count, "point record"))
    text = "width %s" % fmt(measured if measured is not None else width)
    if measured is None:
        text += " (%s)" % how
    elif math.isclose(measured, abs(width), rel_tol=1e-9, abs_tol=1e-9):
        text += " (%s; the length of every cut)" % how
    else:
        text += " (the length of the cuts; %s gives %s)" % (how, fmt(width))
    legend.append(text)
    if result.carried:
        legend.append("%s carried into the result" % plural(result.carried, "comment or bz line"))
    said = [printable(word) for word in stderr.decode("cp932", "replace").split()]
    if said:
        legend.append("chamfer said: " + " ".join(said))
    if any(math.hypot(view.x(c[2]) - view.x(c[0]), view.y(c[3]) - view.y(c[1])) < SHORT_CUT for c in cuts):
        legend.append("red rings: cuts too short to see at this scale")
    if status != 0:
        legend.append("chamfer exited with status %d" % status)
    for i, p in enumerate(points):
        if not (math.isfinite(p[0]) and math.isfinite(p[1])):
            legend.append("point %d (%r, %r) cannot be drawn" % (i + 1, p[0], p[1]))

    # Below the drawing: chamfer's message, if it refused, then the legend.
    band_top = MARGIN + view.draw_h + MARGIN / 2
    band = LEGEND_LINE * len(result.messages) + 14 if result.messages else 0.0
    key_top = band_top + band + MARGIN / 2 + (8 if band else 0)
    height = key_top + LEGEND_LINE * (len(legend) + 1) + 16
    w = view.width
    out = []
    add = out.append
    add('<?xml version="1.0" encoding="UTF-8"?>')
    add('<svg xmlns="http://www.w3.org/2000/svg" width="%s" height="%s" viewBox="0 0 %s %s" '
        'font-family="%s" font-size="13">' % (num(w), num(height), num(w), num(height), FONT))
    add("<title>%s</title>" % escape(legend[0]))
    add('<rect width="%s" height="%s" fill="#ffffff"/>' % (num(w), num(height)))

    pix = [(i, (view.x(p[0]), view.y(p[1]))) for i, p in drawable]
    add('<g id="input" fill="none" stroke="%s" stroke-width="%s" stroke-linejoin="round">' % (GREY, INPUT_STROKE))
    if len(pix) > 1:
        add('<polyline points="%s"/>' % " ".join("%s,%s" % (num(x), num(y)) for _, (x, y) in pix))
    add("</g>")

    add('<g id="result" stroke-width="%s" stroke-linecap="round">' % SEGMENT_STROKE)
    rings = []
    for i, (x1, y1, x2, y2) in enumerate(segs):
        cut = i % 2 == 1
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

    add('<g id="points" fill="%s">' % GREY)
    for _, (x, y) in pix:
        add('<circle cx="%s" cy="%s" r="%s"/>' % (num(x), num(y), DOT_RADIUS))
    add("</g>")
    add('<g id="labels" font-size="%s" fill="#404040" text-anchor="middle">' % LABEL_SIZE)
    for (i, _), (x, y) in zip(pix, place_labels([p for _, p in pix])):
        add('<text class="label" x="%s" y="%s">%d</text>' % (num(x), num(y + LABEL_SIZE * 0.35), i))
    add("</g>")

    if result.messages:
        add('<g id="message" text-anchor="middle" font-size="15" fill="#a00000">')
        add('<rect x="0" y="%s" width="%s" height="%s" fill="#fff0f0"/>' % (num(band_top), num(w), num(band)))
        for k, text in enumerate(result.messages):
            add('<text class="message" x="%s" y="%s">%s</text>' % (
                num(w / 2), num(band_top + 7 + LEGEND_LINE * (k + 0.75)), escape(text)))
        add("</g>")

    add('<g id="legend" fill="#202020">')
    for k, text in enumerate(legend):
        add('<text x="16" y="%s"%s>%s</text>' % (
            num(key_top + LEGEND_LINE * k), ' font-weight="bold"' if k == 0 else "", escape(text)))
    y = key_top + LEGEND_LINE * len(legend) - 4
    x = 16.0
    for label, colour, stroke in (("input points", GREY, INPUT_STROKE), ("straight pieces", BLACK, SEGMENT_STROKE),
                                  ("cuts", RED, SEGMENT_STROKE)):
        add('<line x1="%s" y1="%s" x2="%s" y2="%s" stroke="%s" stroke-width="%s"/>' % (
            num(x), num(y), num(x + 24), num(y), colour, stroke))
        add('<text x="%s" y="%s">%s</text>' % (num(x + 30), num(y + 4.5), label))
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


def main(argv):
    parser = argparse.ArgumentParser(
        prog="chamfer-preview", description="Runs chamfer on an exchange file and draws the result as SVG.")
    parser.add_argument("--program", default=default_program(), help="the chamfer program (default: the build's)")
    parser.add_argument("--launcher", default="", help="command that runs the program, e.g. cmake/wine-run")
    parser.add_argument("--output", help="the picture (default: the exchange file's name with .svg, here)")
    parser.add_argument("--keep", action="store_true", help="keep the scratch directory")
    parser.add_argument("exchange", help="the exchange file, as the host writes it")
    parser.add_argument("options", nargs=argparse.REMAINDER, help="options for chamfer, e.g. /c5")
    opts = parser.parse_args(argv)
    if not opts.program:
        parser.error("no chamfer program found: give --program")

    try:
        with open(opts.exchange, "rb") as f:
            data = f.read()
    except OSError as e:
        print("chamfer-preview: cannot read %s: %s" % (opts.exchange, e.strerror), file=sys.stderr)
        return 2
    try:
        status, result, out, err, work = run_chamfer(opts.program, opts.launcher, opts.exchange, opts.options, opts.keep)
    except OSError as e:
        print("chamfer-preview: cannot run %s: %s" % (opts.program, e.strerror), file=sys.stderr)
        return 2
    sys.stdout.buffer.write(out)
    sys.stderr.buffer.write(err)

    d = read_exchange(data)
    width, how = width_by_options(opts.options, d)
    name = os.path.basename(opts.exchange)
    svg = picture(d, read_result(result), opts.options, name, status, err, width, how)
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
