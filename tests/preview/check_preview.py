#!/usr/bin/env python3
"""Checks chamfer-preview's pictures of the examples.

    check_preview.py --preview TOOL --program PATH [--launcher CMD] --source DIR CASE
    check_preview.py ... --source DIR docs NAME [OPTION...]
    check_preview.py --list

CASE names a row of CASES: the example is run through the preview and its SVG
must parse, draw one segment per segment record the result holds (the counts
below follow from the number of points: 2n - 3 for an open outline of n
points, 2(n - 1) for a closed one; every second one a cut), label every input
point at its place (y up), and show the refusal message when there is one.
"scale" draws one outline at two sizes; "line_limit" a file that is refused
before it is read. --list prints these cases, one a line, for the test
suite to register. "docs NAME" checks that docs/NAME.svg is what the preview
draws of examples/NAME.txt now.
"""
import argparse
import os
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

NS = "{http://www.w3.org/2000/svg}"
TOO_CLOSE = "TOBARIKU ポイント間隔が短くて、面取りできません------"
TOO_MANY_LINES = "要素数オーバー    MAX=50000"

CROSS = [(40, 0), (80, 0), (80, 40), (120, 40), (120, 80), (80, 80), (80, 120), (40, 120),
         (40, 80), (0, 80), (0, 40), (40, 40), (41, -2)]

# example, options, the points as the file gives them, segments, cuts, and a
# text the picture must show.
CASES = {
    "open": ("open.txt", ["/c5"], [(0, 0), (100, 0), (100, 100)], 3, 1, "open outline of 3 points"),
    "closed": ("closed.txt", ["/c8"], CROSS, 24, 12, "closed outline of 13 points"),
    "refused": ("refused_short_side.txt", ["/c5"], [(0, 0), (80, 0), (80, 6), (160, 6)], 0, 0, TOO_CLOSE),
    "group_scale": ("group_scale.txt", ["/g150"], [(0, 0), (60, 0), (60, 40), (120, 40)], 5, 2,
                    "width 3 (/g150 divided by the scale 50 of group 2; the length of every cut)"),
    "comments": ("comments.txt", ["/c5"], [(0, 0), (80, 0), (80, 60), (160, 60)], 5, 2,
                 "5 comment or bz lines carried"),
    "point_forms": ("point_forms.txt", ["/c5"], [(0, 0), (60, 0), (60, 50), (120, 50), (120, 100)], 7, 3,
                    "open outline of 5 points"),
}


def run_preview(opts, exchange, options, output):
    command = [sys.executable, opts.preview, "--program", opts.program, "--launcher=" + opts.launcher,
               "--output", output, exchange] + options
    proc = subprocess.run(command, stdin=subprocess.DEVNULL, capture_output=True, timeout=100)
    return proc.returncode, proc.stdout.decode("utf-8", "replace")


def texts(root, cls=None):
    return ["".join(t.itertext()) for t in root.iter(NS + "text") if cls is None or t.get("class") == cls]


def segments(root):
    return [l for l in root.iter(NS + "line") if (l.get("class") or "").startswith("segment")]


def polyline(root):
    lines = list(root.iter(NS + "polyline"))
    if not lines:
        return []
    return [tuple(float(v) for v in p.split(",")) for p in lines[0].get("points").split()]


def check_places(points, pixels, failures):
    """The pixels are the points scaled alike on both axes, with y pointing up."""
    if len(points) != len(pixels):
        failures.append("%d points drawn, expected %d" % (len(pixels), len(points)))
        return
    (x0, y0), (qx0, qy0) = points[0], pixels[0]
    far = max(range(len(points)), key=lambda i: abs(points[i][0] - x0) + abs(points[i][1] - y0))
    dx, dy = points[far][0] - x0, points[far][1] - y0
    k = ((pixels[far][0] - qx0) * dx - (pixels[far][1] - qy0) * dy) / (dx * dx + dy * dy)
    if k <= 0:
        failures.append("the drawing is mirrored or flipped (scale %g)" % k)
    for (x, y), (qx, qy) in zip(points, pixels):
        if abs(qx0 + k * (x - x0) - qx) > 0.02 or abs(qy0 - k * (y - y0) - qy) > 0.02:
            failures.append("point (%g, %g) drawn at (%g, %g)" % (x, y, qx, qy))


def check_inside(root, failures):
    w, h = float(root.get("width")), float(root.get("height"))
    for line in segments(root):
        for a in ("x1", "x2"):
            if not 0 <= float(line.get(a)) <= w:
                failures.append("segment outside the picture: %s=%s" % (a, line.get(a)))
        for a in ("y1", "y2"):
            if not 0 <= float(line.get(a)) <= h:
                failures.append("segment outside the picture: %s=%s" % (a, line.get(a)))


def check_case(opts, name, work):
    example, options, points, n_segments, n_cuts, shown = CASES[name]
    out = os.path.join(work, name + ".svg")
    status, stdout = run_preview(opts, os.path.join(opts.source, "examples", example), options, out)
    failures = []
    if status != 0:
        failures.append("exit status %d" % status)
    if "picture: " + os.path.abspath(out) not in stdout:
        failures.append("does not say where the picture is: %r" % stdout)
    root = ET.parse(out).getroot()
    segs = segments(root)
    cuts = [s for s in segs if s.get("class") == "segment cut"]
    if len(segs) != n_segments or len(cuts) != n_cuts:
        failures.append("%d segments and %d cuts drawn, expected %d and %d" % (len(segs), len(cuts), n_segments, n_cuts))
    if [s.get("class") for s in segs] != [("segment cut" if i % 2 else "segment straight") for i in range(len(segs))]:
        failures.append("cuts are not every second segment")
    labels = texts(root, "label")
    if labels != [str(i) for i in range(1, len(points) + 1)]:
        failures.append("labels %s" % labels)
    check_places(points, polyline(root), failures)
    check_inside(root, failures)
    if not any(shown in t for t in texts(root)):
        failures.append("no text shows %r" % shown)
    messages = texts(root, "message")
    if (shown == TOO_CLOSE) != (messages == [TOO_CLOSE]):
        failures.append("messages %s" % messages)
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


def write_exchange(path, lines):
    with open(path, "wb") as f:
        f.write(b"".join(l.encode() + b"\r\n" for l in lines))


def drawn(root):
    """Every element but the rings around cuts too small to see."""
    return [e for g in root if g.get("id") != "rings" for e in g.iter()]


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
    # Cuts of 8 units on 1.2e6 are far below a pixel: they are ringed.
    rings = lambda r: len([c for c in r.iter(NS + "circle") if c.get("class") == "ring"])
    if (rings(small), rings(large)) != (0, 12):
        failures.append("rings %d and %d, expected 0 and 12" % (rings(small), rings(large)))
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


def check_docs(opts, work, name, options):
    committed = os.path.join(opts.source, "docs", name + ".svg")
    out = os.path.join(work, name + ".svg")
    run_preview(opts, os.path.join(opts.source, "examples", name + ".txt"), options, out)
    with open(committed, "rb") as a, open(out, "rb") as b:
        if a.read() != b.read():
            return ["%s is not what the preview draws now: remake it with the docs target" % committed]
    return []


def main():
    if sys.argv[1:] == ["--list"]:
        print("\n".join(list(CASES) + ["scale", "line_limit"]))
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
        elif opts.case == "docs":
            failures = check_docs(opts, work, opts.rest[0], opts.rest[1:])
        else:
            failures = check_case(opts, opts.case, work)
    if failures:
        print("FAILED %s\n  %s" % (opts.case, "\n  ".join(failures)))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
