#!/usr/bin/env python3
"""Writes the end-to-end cases of the drafter's switches (/l equal legs, /j two
legs, /v a leg and an angle, /k round corners, /p the corners that fit, /z
every outline closed, /r the reason in the result) into
tests/e2e/cases/switch_*.

    make_switch_cases.py
    make_switch_cases.py --check [CASES_DIR]

Each case's result is worked out here by the rules, never taken from a run:
the options as the command line sets them (the later one counts, a value out
of range ignored and, from /t1 on, traced), the precedence of the kinds of
cut, and an outline cutter of this generator's own: the closing rule (with /z
a side of its own from the last point to the first), each cut's two legs
(a width, equal legs, two legs, a leg and an angle, a round), the refusals of
the whole rule, the partial rule's order and room, the drawing order, and for
a side too short the largest size that fits (the exact limit from the sides
and the legs, floored to 0.001, then confirmed by the cutter: it fits, 0.001
more does not, and the outline closes as it did). The reasons are written here
in English and in the Japanese a drafter reads, encoded in code page 932.
Running it again writes the same bytes. Every case it writes says so in its
note; with --check it writes them into a scratch directory and fails on any
difference from CASES_DIR (tests/e2e/cases unless given).
"""
import math
import re
import sys
import types

import make_hostile_cases
from make_hostile_cases import NO_ATTRIBUTES, REFUSED, seg, trace_input, write_case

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


# ---- The options ------------------------------------------------------------

C_TOO_LARGE = "20 or more: /g takes widths up to 200, divided by the layer group's scale"


def atof(text):
    """A value as the options read it: its leading number, 0 where none."""
    m = re.match(r"[+-]?(inf(inity)?|nan|(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?)", text, re.I)
    return float(m.group(0)) if m else 0.0


def options(args):
    """The settings the command line leaves: the width of /c (5 unless given)
    and of /g (none), the second leg of /j, the angle of /v, the switches, the
    test level, and the values ignored as out of range with why (the first 8)."""
    s = types.SimpleNamespace(c=5.0, g=-50.0, j=0.0, v=0.0, l=False, p=False, r=False, k=False, z=False, t=0,
                              ignored=[])

    def ignore(arg, x, why):
        if len(s.ignored) < 8:
            s.ignored.append((arg, "not a number" if math.isnan(x) else why))

    def size(arg, value, below, why, old):
        x = abs(atof(value))
        if x < below:
            return x
        ignore(arg, x, why)
        return old

    for arg in args:
        letter, value = arg[1:2].lower(), arg[2:]
        if letter == "c" and value:
            s.c = size(arg, value, 20.0, C_TOO_LARGE, s.c)
        elif letter == "g" and value:
            s.g = size(arg, value, 200.0, "200 or more", s.g)
        elif letter == "j" and value:
            s.j = 0.0 if atof(value) == 0 else size(arg, value, 200.0, "200 or more", s.j)
        elif letter == "v" and value:
            a = abs(atof(value))
            if a == 0 or a < 180:
                s.v = a
            else:
                ignore(arg, a, "not below 180 degrees")
        elif letter and letter in "lprkz":
            setattr(s, letter, value == "" or atof(value) != 0)
        elif letter == "t":
            s.t = int(value[0]) if value[:1] in ("1", "2", "3", "4", "5", "6") else 0
    return s


class Rule:
    """How the corners are cut: `size` and `second` in the units given (a /g
    width in the layer group's), divided by `scale` for the cut."""

    def __init__(self, size=5.0, kind="width", second=0.0, angle=0.0, partial=False, close=False, group=-1,
                 scale=1.0):
        self.size, self.kind, self.second, self.angle = size, kind, second, angle
        self.partial, self.close, self.group, self.scale = partial, close, group, scale

    def sized(self, first, second):
        """The same rule with a size of `first` and a second leg of `second`."""
        return Rule(first, self.kind, second, self.angle, self.partial, self.close, self.group, self.scale)


def rule_of(s, scales=None, group=0):
    """The rule of the settings `s`: a round over a leg and an angle, over two
    legs, over equal legs, over a width; a /g width (and the second leg with
    it) in the units of layer group `group`, whose scale `scales` gives."""
    kind = "round" if s.k else "angle" if s.v != 0 else "two" if s.j > 0 else "legs" if s.l else "width"
    by_group = s.g > 0
    scale = ((scales or [1.0] * 16)[group] if 0 <= group < 16 else 1.0) if by_group else 1.0
    return Rule(s.g if by_group else s.c, kind, s.j, s.v, s.p, s.z, group if by_group else -1, scale)


# ---- The outline cutter -------------------------------------------------------

def distance(a, b):
    dx, dy = b[0] - a[0], b[1] - a[1]
    return math.sqrt(dx * dx + dy * dy)


def direction(a, b):
    return math.atan2(b[1] - a[1], b[0] - a[0])


def along(origin, angle, length):
    return (origin[0] + math.cos(angle) * length, origin[1] + math.sin(angle) * length)


def finite(*values):
    return all(math.isfinite(v) for v in values)


def closing(points, size, close):
    """The outline as the cuts see it: its points, their host numbers, closed,
    joined. Closed when the last point lies closer than twice the size to the
    first (it moves onto it); with /z otherwise joined by a side from the last
    point to the first. A closed outline repeats point 2 after point 1, so
    that every corner has both its sides."""
    at, number = list(points), list(range(1, len(points) + 1))
    near = distance(points[0], points[-1]) < 2 * size
    if near:
        at[-1], number[-1] = at[0], 1
    if near or close:
        at += [at[0], at[1]] if not near else [at[1]]
        number += [1, 2] if not near else [2]
    return at, number, near or close, close and not near


def legs(rule, size, second, turn, raw):
    """A corner's two legs, back along its incoming side and on along its
    outgoing one, for its turn (in (-pi, pi]) and the raw difference of its
    sides' directions."""
    if rule.kind == "width":
        t = abs(0.5 * size / math.cos(0.5 * raw))
        return t, t
    if rule.kind == "round":
        t = abs(size) * math.tan(0.5 * abs(turn))
        return t, t
    if rule.kind == "two":
        return abs(size), abs(second)
    if rule.kind == "angle":
        a = abs(rule.angle) * math.pi / 180
        return abs(size), abs(size) * math.sin(a) / math.sin(abs(turn) - a)
    return abs(size), abs(size)


def measure(at, number, k, rule, size, second):
    """Corner k: its number, its turn (degrees from 0 to 180), its state (cut,
    turns back, too wide for the angle, flat) and its legs."""
    din, dout = direction(at[k - 1], at[k]), direction(at[k], at[k + 1])
    turn = math.remainder(dout - din, 2 * math.pi)
    c = types.SimpleNamespace(number=number[k], turn=abs(turn) * 180 / math.pi, signed=turn, din=din, dout=dout,
                              state="cut", t_in=0.0, t_out=0.0, S=at[k], E=at[k], arc=None, sharp=None)
    if abs(math.cos(0.5 * (dout - din))) < 1e-9:
        c.state = "turns back"
    elif rule.kind == "angle" and written(c.turn) == written(0.0):
        c.state = "flat"
    elif rule.kind == "angle" and abs(turn) - abs(rule.angle) * math.pi / 180 <= 1e-9:
        c.state = "too wide"
    else:
        c.t_in, c.t_out = legs(rule, size, second, turn, dout - din)
    return c


def place(at, k, c, rule, size):
    """The cut's two ends (for a round, its arc): False where one is not finite."""
    if rule.kind == "round":
        r = round_at(at[k - 1], at[k], at[k + 1], c.t_in, abs(size))
        if r is None:
            c.state = "flat"
        else:
            c.S, c.E, c.arc = r
        return True
    c.S = along(at[k - 1], c.din, distance(at[k - 1], at[k]) - c.t_in)
    c.E = along(at[k], c.dout, c.t_out)
    return finite(*c.S, *c.E)


def cut_outline(points, rule):
    """The outline cut by `rule`: its reason (None where it is drawn), closed,
    joined, its cuts by corner and its records."""
    o = types.SimpleNamespace(reason=None, closed=False, joined=False, cuts=[], strokes=b"")
    n = len(points)

    def refuse(why, **detail):
        o.reason = dict(why=why, kind=rule.kind, largest=0, **detail)
        return o
    if n == 0:
        return refuse("no point")
    if n == 1:
        return refuse("one point")
    if rule.group >= 0 and rule.scale == 0:
        return refuse("scale zero", group=rule.group)
    size, second = rule.size / rule.scale, rule.second / rule.scale
    if not finite(size) or (rule.kind == "two" and not finite(second)):
        return refuse("width not finite")
    for k, p in enumerate(points, 1):
        if not finite(*p):
            return refuse("point not finite", number=k)
    at, number, o.closed, o.joined = closing(points, size, rule.close)
    m = len(at)
    if o.closed and not o.joined and n == 2:
        return refuse("no corner", side=(1, 2), length=distance(points[0], points[1]), needed=2 * size)
    for k in range(1, m - 1):
        length = distance(at[k], at[k + 1])
        if not finite(length):
            return refuse("side too long", side=(number[k], number[k + 1]))
        if rule.kind == "width" and not rule.partial and length < 2 * size:
            return refuse("short side", side=(number[k], number[k + 1]), length=length, needed=2 * size)
    corners = range(1, m - 1)
    cut = {}
    for k in corners:
        c = cut[k] = measure(at, number, k, rule, size, second)
        if c.state in ("turns back", "too wide") and not rule.partial:
            return refuse(c.state, corner=c.number, turn=c.turn, angle=abs(rule.angle))
        if c.state == "cut" and not rule.partial and not place(at, k, c, rule, size):
            return refuse("cut not finite", corner=c.number)
    before = lambda k: k - 1 if k > 1 else (m - 2 if o.closed else 0)
    after = lambda k: k + 1 if k < m - 2 else (1 if o.closed else 0)
    if not rule.partial:
        for k in range(1 if o.closed else 0, m - 1):
            need = (cut[k].t_out if k > 0 else 0.0) + (cut[after(k)].t_in if after(k) > 0 else 0.0)
            length = distance(at[k], at[k + 1])
            if need > length:
                return refuse("cuts past side", side=(number[k], number[k + 1]), length=length, needed=need,
                              cutters=[(cut[j].number, cut[j].turn) for j in (k, after(k)) if j > 0])
    else:
        # Of the corners still to cut, the one whose larger leg is the least
        # (within 1e-9 of it: the lowest number), each when both its legs fit
        # beside the cuts placed already.
        placed_in, placed_out = {}, {}
        left = [k for k in corners if cut[k].state == "cut"]
        reach = lambda k: max(cut[k].t_in, cut[k].t_out)
        while left:
            least = min(reach(k) for k in left)
            k = min((k for k in left if abs(reach(k) - least) <= 1e-9 * max(reach(k), least)),
                    key=lambda k: number[k])
            left.remove(k)
            c = cut[k]
            room_in = distance(at[k - 1], at[k]) - placed_out.get(before(k), 0.0)
            room_out = distance(at[k], at[k + 1]) - placed_in.get(after(k), 0.0)
            if c.t_in > room_in:
                c.state, c.sharp = "sharp", (c.t_in, number[k - 1], number[k], room_in)
            elif c.t_out > room_out:
                c.state, c.sharp = "sharp", (c.t_out, number[k], number[k + 1], room_out)
            else:
                placed_in[k], placed_out[k] = c.t_in, c.t_out
        for k in corners:
            if cut[k].state == "cut" and not place(at, k, cut[k], rule, size):
                return refuse("cut not finite", corner=cut[k].number)
    o.cuts = [cut[k] for k in corners]
    # Under the drafter's rules (all but a width cut whole on an outline as
    # given) a line whose ends are written alike is a dot, and is left out.
    drop_dots = rule.kind != "width" or rule.partial or rule.close
    out = []

    def line(a, b):
        if not (drop_dots and written(a[0]) == written(b[0]) and written(a[1]) == written(b[1])):
            out.append(seg(a[0], a[1], b[0], b[1]))
    if not o.cuts:
        line(at[0], at[-1])
    else:
        first, last = o.cuts[0], o.cuts[-1]
        line(last.E if o.closed else at[0], first.S)
        for i, c in enumerate(o.cuts):
            if c.state == "cut":
                if c.arc is not None:
                    out.append(c.arc)
                else:
                    line(c.S, c.E)
            if c is not last:
                line(c.E, o.cuts[i + 1].S)
        if not o.closed:
            line(last.E, at[-1])
    o.strokes = b"".join(out)
    return o


def room_factor(points, rule):
    """How many times its size the cuts could be and still fit, the outline
    closed as it is at its size: the least of each side's length over what
    its cuts need (with a width, also over twice the width, from the second
    point on). 0 where a corner refuses at every size."""
    size, second = rule.size / rule.scale, rule.second / rule.scale
    at, number, closed, _ = closing(points, size, rule.close)
    m = len(at)
    cut = {k: measure(at, number, k, rule, size, second) for k in range(1, m - 1)}
    if any(c.state in ("turns back", "too wide") for c in cut.values()):
        return 0.0
    after = lambda k: k + 1 if k < m - 2 else (1 if closed else 0)
    factor = math.inf
    for k in range(1 if closed else 0, m - 1):
        need = (cut[k].t_out if k > 0 else 0.0) + (cut[after(k)].t_in if after(k) > 0 else 0.0)
        if need > 0:
            factor = min(factor, distance(at[k], at[k + 1]) / need)
        if rule.kind == "width" and k > 0 and size > 0:
            factor = min(factor, distance(at[k], at[k + 1]) / (2 * size))
    return factor


def largest(points, rule, refused):
    """The largest size, in thousandths of the units given, with which the
    outline is cut whole and closes as it did (with two legs also the second,
    their ratio kept, rounded down); None where none is."""
    given = abs(rule.size)
    k = min(math.floor(given * room_factor(points, rule) * 1000), math.floor(given * 1000))
    ratio = abs(rule.second / rule.size) if rule.kind == "two" else 0.0

    def fits(k):
        o = cut_outline(points, rule.sized(k / 1000, math.floor(k * ratio) / 1000))
        return o.reason is None and (o.closed, o.joined) == (refused.closed, refused.joined)
    if k < 1 or not fits(k) or fits(k + 1):
        return None
    return k / 1000, math.floor(k * ratio) / 1000


def chamfer(points, rule):
    """The outline cut by `rule`; for a side too short under the whole rule,
    its reason names the largest size that fits where there is one."""
    o = cut_outline(points, rule)
    if o.reason and o.reason["why"] in ("short side", "cuts past side") and not rule.partial:
        named = largest(points, rule, o)
        if named:
            o.reason["largest"], o.reason["largest_second"] = named
    return o


# ---- The words of the reasons ---------------------------------------------------

# What each kind of cut calls its size in a reason, the size that fits, its
# cuts; in Japanese the size, the size that fits, the cut, the doing of it.
WORDS = {"width": ("width", "width", "cuts", "幅", "幅", "面取り", "面取り"),
         "legs": ("width", "leg", "cuts", "幅", "寸法", "面取り", "面取り"),
         "two": ("width", "leg", "cuts", "幅", "寸法", "面取り", "面取り"),
         "angle": ("width", "leg", "cuts", "幅", "寸法", "面取り", "面取り"),
         "round": ("radius", "radius", "rounds", "半径", "半径", "丸面", "丸面取り")}


def english(r):
    """A reason as the trace line gives it."""
    size, named, cuts = WORDS[r["kind"]][:3]
    why = r["why"]
    if why == "short side":
        text = "the side from point %d to point %d is %.3f long, shorter than twice the width (%.3f)" % (
            r["side"] + (r["length"], r["needed"]))
    elif why == "cuts past side":
        text = "the side from point %d to point %d is %.3f long, shorter than its %s need (%.3f):" % (
            r["side"] + (r["length"], cuts, r["needed"]))
        text += " and".join(" the corner at point %d turns %.1f degrees" % c for c in r["cutters"])
    elif why == "too wide":
        text = ("the corner at point %d turns %.1f degrees, no more than the cut's angle of %.1f degrees: a cut at "
                "that angle never meets the side after it" % (r["corner"], r["turn"], r["angle"]))
    elif why == "scale zero":
        text = "layer group %X has a scale of 0, which the %s cannot be divided by" % (r["group"], size)
    else:
        raise ValueError(why)
    if r["largest"]:
        if r["kind"] == "two":
            text += "; the largest legs that fit: %.3f x %.3f" % (r["largest"], r["largest_second"])
        else:
            text += "; the largest %s that fits: %.3f" % (named, r["largest"])
    return text


def ja_length(x):
    """A length in the Japanese line: three decimals up to a trillion, beyond
    that in the form 1.500e+12, so that the line stays one the CAD program
    reads whole."""
    return "%.3f" % x if abs(x) < 1e12 or not math.isfinite(x) else "%.3e" % x


def japanese(r):
    """A reason as the /r line gives it: a drafter's words, a corner named by
    its inside angle."""
    size, named, cut, verb = WORDS[r["kind"]][3:]
    why = r["why"]
    if why == "short side":
        text = "点%d－点%d間の辺の長さ %s が幅の2倍（%s）より短いため面取りできません" % (
            r["side"] + (ja_length(r["length"]), ja_length(r["needed"])))
    elif why == "cuts past side":
        ends = "両端の" if len(r["cutters"]) == 2 else "点%dの" % r["cutters"][0][0]
        text = "点%d－点%d間の辺の長さ %s が%s%sに必要な長さ（%s）より短いため%sできません" % (
            r["side"] + (ja_length(r["length"]), ends, cut, ja_length(r["needed"]), verb))
        text += "（" + "、".join("点%dの内角 %.1f 度" % (c, 180 - turn) for c, turn in r["cutters"]) + "）"
    elif why == "too wide":
        text = "点%dの折れ角 %.1f 度（内角 %.1f 度）が面取りの角度 %.1f 度以下のため、その角度では面取りできません" % (
            r["corner"], r["turn"], 180 - r["turn"], r["angle"])
    elif why == "turns back":
        text = "点%dで輪郭が折り返しています（折れ角 %.1f 度、内角 %.1f 度）" % (r["corner"], r["turn"], 180 - r["turn"])
    elif why == "no corner":
        text = "点%dと点%dの距離 %s が%sの2倍（%s）より短いため輪郭が閉じ、%sする角がありません" % (
            r["side"] + (ja_length(r["length"]), size, ja_length(r["needed"]), verb))
    elif why == "one point":
        text = "点が 1 個しかありません"
    elif why == "scale zero":
        text = "レイヤグループ %X の縮尺が 0 のため、%sを縮尺で割れません" % (r["group"], size)
    else:
        raise ValueError(why)
    if r["largest"]:
        second = "×%.3f" % r["largest_second"] if r["kind"] == "two" else ""
        text += "。%sを %.3f%s 以下にすれば%sできます" % (named, r["largest"], second, verb)
    return text


def sharp_english(c, rule):
    """The words of a corner left sharp under /p."""
    if c.state == "too wide":
        return english(dict(why="too wide", kind=rule.kind, largest=0, corner=c.number, turn=c.turn,
                            angle=abs(rule.angle)))
    if c.state == "turns back":
        return "the corner at point %d turns straight back on itself (%.1f degrees)" % (c.number, c.turn)
    need, frm, to, room = c.sharp
    return "the corner at point %d: its %s needs %.3f from the corner, the side from point %d to point %d has %.3f left" % (
        c.number, "round" if rule.kind == "round" else "cut", need, frm, to, room)


# ---- The cases -------------------------------------------------------------------

def with_reason(japanese):
    """The result of a refused outline under /r: the reason, in code page 932,
    on an h# line of its own between the two message lines."""
    line = b"h# " + japanese.encode("cp932")
    assert len(line) <= 253
    head, tail = REFUSED.split(b"\r\n")[:2]
    return head + b"\r\n" + line + b"\r\n" + tail + b"\r\n"


def outline(name, note, points, args, scales=None, group=None, directives=(), sharp=None, refused=None,
            named=None, ja=None, kind=None, same_as=None):
    """A case of the outline through `points` run with `args`, its result
    worked out by the cutter: drawn, or refused (under /r with the reason's
    line); from /t1 on the exchange file keeps the input, the result is in the
    work file, and standard output has the ignored values, the input trace and
    the reason or the corners left sharp. `scales` (the hs record) and
    `group` (the lg record) go before the points. The assertions hold the
    cutter to what the case is for: `sharp` the corners left sharp, `refused`
    the reason, `named` the largest size (a number, or a pair with two legs),
    `ja` the Japanese reason word for word, `kind` the kind of cut the options
    leave, `same_as` other options that must draw the same records."""
    s = options(args)
    rule = rule_of(s, scales, group if group is not None else 0)
    assert kind is None or rule.kind == kind, (name, rule.kind)
    o = chamfer(points, rule)
    if same_as is not None:
        assert chamfer(points, rule_of(options(same_as), scales, group or 0)).strokes == o.strokes, name
    head = b""
    if scales is not None:
        head += b"hs " + b" ".join(b"%r" % x if x != int(x) else b"%d" % x for x in scales) + b"\r\n"
    if group is not None:
        head += b"lg%x\r\n" % group
    attributes = b"lg%x\r\nly14\r\nlt20\r\nlc20\r\n" % group if group is not None else NO_ATTRIBUTES
    given = head + records(points)
    if o.reason:
        assert refused is not None and o.reason["why"] == refused, (name, o.reason)
        largest_named = o.reason["largest"]
        if o.reason["kind"] == "two" and largest_named:
            largest_named = (largest_named, o.reason["largest_second"])
        assert largest_named == (named or 0), (name, largest_named)
        result = (with_reason(japanese(o.reason)) if s.r else REFUSED) + attributes
        if ja is not None:
            assert japanese(o.reason) == ja, (name, japanese(o.reason))
    else:
        assert refused is None, (name, "drawn")
        result = o.strokes + attributes
    if sharp is not None:
        assert [c.number for c in o.cuts if c.state in ("sharp", "turns back", "too wide")] == sharp, name
    stdout = b""
    if s.t >= 1:
        stdout += b"".join(b"# ignored: %s (%s)\n" % (a.encode(), why.encode()) for a, why in s.ignored)
        stdout += trace_input(len(points), {k: p for k, p in enumerate(points, 1)}, s.c, s.g)
        if o.reason:
            stdout += b"# refused: " + english(o.reason).encode() + b"\n"
        else:
            stdout += b"".join(b"# left sharp: " + sharp_english(c, rule).encode() + b"\n" for c in o.cuts
                               if c.state in ("sharp", "turns back", "too wide"))
        expect = {"JWC_TEMP.TXT": given, "JWC_TEMP.$$$": result}
    else:
        expect = {"JWC_TEMP.TXT": result}
    write_case(name, note, {"jwc_temp.txt": given}, expect, args=list(args), stdout=stdout, directives=directives)
    return o


def drawn(name, note, points, args, directives=(), sharp=None):
    outline(name, note, points, args, directives=directives, sharp=sharp)


def refused_with_reason(name, note, input_records, japanese, args=("/r",)):
    """A refused outline under /r whose reason is written out by hand."""
    write_case(name, note, {"jwc_temp.txt": input_records}, {"JWC_TEMP.TXT": with_reason(japanese) + NO_ATTRIBUTES},
               args=list(args))


def main():
    right = [(0.0, 0.0), (100.0, 0.0), (100.0, 100.0)]
    drawn("switch_legs_right_angle", "/l: a right angle cut 5 from its corner on both sides (C5), not by a 5 long line",
          right, ["/c5", "/l"])
    # A last side of 7: twice the width would refuse it; with legs it holds
    # its one cut of 5.
    drawn("switch_legs_short_last_side", "/l: an open outline's last side of 7 needs room for its one cut of 5 only",
          [(0.0, 0.0), (100.0, 0.0), (100.0, 7.0)], ["/c5", "/l"])
    # Corners of 45, 135 and 90 degrees, closed: every cut 4 from its corner.
    closed = [(0.0, 0.0), (60.0, 0.0), (100.0, 40.0), (60.0, 80.0), (0.0, 80.0), (0.0, 3.0)]
    drawn("switch_legs_closed", "/l /c4 on a closed outline of turns of 45, 90 and 135 degrees: each cut 4 from its corner",
          closed, ["/c4", "/L"], directives=["numeric"])

    short = [(0.0, 0.0), (80.0, 0.0), (80.0, 6.0), (160.0, 6.0)]
    drawn("switch_partial_short_side", "/p: the side of 6 holds one cut: point 2 is cut, point 3 left sharp, no cut of 0",
          short, ["/c5", "/p"], sharp=[3])
    # Point 2 turns 135 degrees (its cut 6.533 from it), point 3 turns 45
    # degrees (2.706) at the other end of a side of 8.485: the smaller cut
    # goes first.
    sharper = [(0.0, 0.0), (80.0, 0.0), (80.0 - 6.0, 6.0), (74.0, 100.0)]
    drawn("switch_partial_smaller_cut_first", "/p: the smaller cut takes its side first, though its corner comes later",
          sharper, ["/p"], sharp=[2], directives=["numeric"])
    # Four right angles, closed, each short side of 6 holding one cut: equal
    # corners go by their point number (point 1 first), whichever way the
    # directions pass 180 degrees.
    drawn("switch_partial_equal_corners_by_number", "/p: four equal right angles, closed: taken by point number, "
          "point 1 first, so that points 2 and 4 are left sharp", [(0.0, 6.0), (0.0, 0.0), (100.0, 0.0), (100.0, 6.0),
                                                                    (0.0, 6.0)], ["/c5", "/p"], sharp=[2, 4])
    drawn("switch_partial_with_legs", "/l /p: legs of 5 on a side of 9: the lower point number is cut, the other sharp",
          [(0.0, 0.0), (80.0, 0.0), (80.0, 9.0), (0.0, 9.0)], ["/l", "/p"], sharp=[3])
    drawn("switch_later_one_counts", "/l0 then /l: the later one counts, whatever comes between",
          right, ["/l0", "/c5", "/l"])
    drawn("switch_reason_on_a_drawn_outline", "/r on an outline that is drawn: the result is as without it",
          right, ["/r"])
    write_case("switch_turned_off", "/l /p /r then /l0 /px /r0: all off again, the short side refused as without them",
               {"jwc_temp.txt": records(short)}, {"JWC_TEMP.TXT": REFUSED + NO_ATTRIBUTES},
               args=["/l", "/p", "/r", "/l0", "/px", "/r0"])

    # /r: one case for each kind of reason, in a drafter's words, each
    # written out here and held against the cutter's where it has one.
    outline("switch_reason_short_side",
            "/r: a side of 6 refused, the reason in Japanese on an h# line between the message lines, with the "
            "width 3 that fits", short, ["/r"], refused="short side", named=3.0,
            ja="点2－点3間の辺の長さ 6.000 が幅の2倍（10.000）より短いため面取りできません。幅を 3.000 以下にすれば"
               "面取りできます")
    refused_with_reason("switch_reason_last_number_above_19",
                        "/r: a last record numbered 20, and point 3 that no record gave, in Japanese",
                        b"hp1 0 0\r\nhp2 100 0\r\nhp20- 100 100\r\n",
                        "最後の点の番号が 20 で、上限の 19 を超えています。点3はデータがなく (0, 0) とみなしました")
    refused_with_reason("switch_reason_one_point", "/r: a single point, in Japanese", b"hp1 5 5\r\n",
                        "点が 1 個しかありません")
    outline("switch_reason_two_points_close", "/r: two points that close onto each other, in Japanese",
            [(0.0, 0.0), (3.0, 4.0)], ["/r"], refused="no corner",
            ja="点1と点2の距離 5.000 が幅の2倍（10.000）より短いため輪郭が閉じ、面取りする角がありません")
    outline("switch_reason_turns_back", "/r: a corner that turns straight back, by its turn and its inside angle, "
            "in Japanese", [(0.0, 0.0), (100.0, 0.0), (50.0, 0.0)], ["/r"], refused="turns back",
            ja="点2で輪郭が折り返しています（折れ角 180.0 度、内角 0.0 度）")
    # Two corners of 135 degrees (inside 45) at both ends of a side of 12;
    # the exact limit, 12 / (2 / (2 cos 67.5 degrees)) = 4.592.
    outline("switch_reason_cuts_past_side", "/r: cuts past a side of 12 from both its ends, in Japanese: both "
            "corners by their inside angle, and the width 4.592 that fits",
            [(100.0, 100.0), (0.0, 0.0), (12.0, 0.0), (-88.0, 100.0)], ["/r"], refused="cuts past side", named=4.592,
            ja="点2－点3間の辺の長さ 12.000 が両端の面取りに必要な長さ（13.066）より短いため面取りできません（点2の内角 "
               "45.0 度、点3の内角 45.0 度）。幅を 4.592 以下にすれば面取りできます")
    # The first side of an open outline is cut at one end only: that corner
    # is named, not "both ends".
    outline("switch_reason_cuts_past_one_end", "/r: the first side cut by the corner at point 2 alone: named as "
            "that corner's, not both ends', with the width that fits",
            [(0.0, 0.0), (100.0, 0.0), (0.0, 2.0), (0.0, 40.0)], ["/r"], refused="cuts past side", named=1.972)
    # A scale of 0 is no width that is not a number: it has its reason, with
    # the group as the file writes it, in hexadecimal.
    outline("switch_reason_scale_zero", "/r /g10 in layer group a of scale 0: the group (A) and its scale, in Japanese",
            right, ["/r", "/g10"], scales=[1.0] * 10 + [0.0] + [1.0] * 5, group=10, refused="scale zero",
            ja="レイヤグループ A の縮尺が 0 のため、幅を縮尺で割れません")

    # A side that its two cuts take whole draws nothing between them under
    # the drafter's rules: no line from a point to itself.
    drawn("switch_legs_side_taken_whole", "/l: legs of 5 at both ends of a side of 10 take it whole: no line of length 0 between",
          [(0.0, 0.0), (100.0, 0.0), (100.0, 10.0), (0.0, 10.0)], ["/c5", "/l"])

    # Round corners (/k): the size is the radius of an arc tangent to both
    # sides, written as the arc record where the cut line would stand.
    drawn("switch_round_right_angle", "/k: a right angle turning left, R5: tangent points 5 from the corner, the centre "
          "(95, 5), the arc counter-clockwise from 270 to 0 degrees", right, ["/c5", "/k"])
    drawn("switch_round_right_turn", "/k: a right angle turning right: the arc about (95, -5) still counter-clockwise, "
          "from 0 to 90 degrees", [(0.0, 0.0), (100.0, 0.0), (100.0, -100.0)], ["/c5", "/k"])
    drawn("switch_round_closed_square", "/k /c10: a closed square, four quarter arcs of R10 in drawing order, the "
          "corner at point 1 last", [(0.0, 0.0), (100.0, 0.0), (100.0, 100.0), (0.0, 100.0), (0.0, 0.0)],
          ["/c10", "/k"])
    r3 = math.sqrt(3.0)
    drawn("switch_round_oblique", "/k: turns of 60 degrees left, 150 right and 90 left, and one corner that does not "
          "turn, whose sides meet at its point with no arc",
          [(0.0, 0.0), (100.0, 0.0), (150.0, 50.0 * r3), (150.0, 50.0 * r3 - 100.0), (150.0, 50.0 * r3 - 200.0),
           (250.0, 50.0 * r3 - 200.0)],
          ["/c5", "/k"], directives=["numeric"])
    drawn("switch_round_with_legs", "/l /k: the round counts, /l has no effect", right, ["/c5", "/l", "/k"])
    drawn("switch_round_turned_off", "/k then /k0: the later one counts, the corner chamfered as without /k",
          right, ["/k", "/c5", "/k0"])
    plate = [(0.0, 0.0), (100.0, 0.0), (100.0, 40.0), (94.0, 40.0), (94.0, 80.0), (0.0, 80.0), (0.0, 0.0)]
    drawn("switch_round_partial", "/k /p: rounds of R5 need 5 on each side; the step of 6 holds one: point 3 is "
          "rounded, point 4 left sharp", plate, ["/c5", "/k", "/p"], sharp=[4])
    outline("switch_round_reason_cuts_past_side",
            "/k /r: two rounds of R5 on a side of 8, refused in a round's words in Japanese, with the radius 4 that "
            "fits", [(0.0, 100.0), (0.0, 0.0), (8.0, 0.0), (8.0, 200.0)], ["/c5", "/k", "/r"],
            refused="cuts past side", named=4.0,
            ja="点2－点3間の辺の長さ 8.000 が両端の丸面に必要な長さ（10.000）より短いため丸面取りできません（点2の内角 "
               "90.0 度、点3の内角 90.0 度）。半径を 4.000 以下にすれば丸面取りできます")
    outline("switch_round_reason_turns_back", "/k /r: a corner that turns straight back is refused, as without /k",
            [(0.0, 0.0), (100.0, 0.0), (50.0, 0.0)], ["/k", "/r"], refused="turns back")

    # A dot is told as it is written: the ends of the side between two legs
    # of 4 on a side of 8.000000000000002 differ in the 15th decimal only.
    assert 8.000000000000002 - 4 != 4.0 and written(8.000000000000002 - 4) == written(4.0)
    drawn("switch_legs_dot_written_alike", "/l: the line between legs of 4 on a side of 8.000000000000002 has ends that "
          "differ only beyond the 12 decimals written: a dot, told as written (not by its exact ends), left out",
          [(0.0, 20.0), (0.0, 0.0), (8.000000000000002, 0.0), (8.000000000000002, -20.0)], ["/c4", "/l"])
    # Point 2 turns straight back: it is never taken as a cut of distance 0,
    # so that point 3, whose cut of 3.536 finds a side of 3, is still left
    # sharp.
    drawn("switch_partial_turn_back_beside_a_corner_too_big", "/p: a corner that turns straight back is never taken "
          "for the smallest cut: beside it the corner whose cut does not fit its side of 3 is still left sharp, nothing cut",
          [(0.0, 0.0), (100.0, 0.0), (50.0, 0.0), (50.0, 3.0)], ["/c5", "/p"], sharp=[2, 3])
    # A length of a trillion or more in the Japanese line (/c takes no width
    # that large: /g over a small group scale gives it); the width that fits
    # is named in the units of /g.
    outline("switch_reason_length_beyond_a_trillion", "/r /g100 over a group scale of 1e-10, a width of 1e12: a side "
            "of 1.5e12, shorter than twice the width, written 1.500e+12 in Japanese",
            [(0.0, 0.0), (1e13, 0.0), (1e13, 1.5e12)], ["/r", "/g100"], scales=[1e-10] + [1.0] * 15,
            refused="short side", named=75.0,
            ja="点2－点3間の辺の長さ 1.500e+12 が幅の2倍（2.000e+12）より短いため面取りできません。幅を 75.000 以下に"
               "すれば面取りできます")

    two_legs_and_angles()
    closing_every_outline()
    largest_sizes()


def turning(start, *steps):
    """The points of an outline from `start`: each step a length and the
    direction of that side, in degrees."""
    points = [start]
    for length, degrees in steps:
        points.append(along(points[-1], math.radians(degrees), length))
    return points


def two_legs_and_angles():
    # Right angles turning left and right, a turn of 60 left and of 150 right,
    # and a corner that does not turn (point 2), cut in the line of its sides.
    zigzag = turning((0.0, 0.0), (50, 0), (50, 0), (100, 90), (100, 0), (100, 60), (100, -90))
    outline("switch_two_legs_open", "/j10: 5 back along each corner's incoming side, 10 on along its outgoing one, "
            "at right angles and at 60 and 150 degrees turning both ways; point 2, which does not turn, cut in the "
            "line of its sides", zigzag, ["/j10"], kind="two", directives=["numeric"])
    # With /g both legs are in the layer group's units: 100 and 150 over a
    # scale of 20 are 5 and 7.5.
    outline("switch_two_legs_group", "/g100 /j150 in a layer group of scale 20: the second leg too divided by the "
            "scale, 5 back and 7.5 on", [(0.0, 0.0), (100.0, 0.0), (100.0, 100.0)], ["/g100", "/j150"],
            scales=[20.0] + [1.0] * 15, kind="two", same_as=["/c5", "/j7.5"])
    # A right angle (second leg 5 tan 30 = 2.887), a corner turning 60 (inside
    # 120: second leg 5 sin 30 / sin 30 = 5) and point 2, which does not turn.
    angles = turning((0.0, 0.0), (50, 0), (50, 0), (100, 90), (100, 150))
    outline("switch_angle_30", "/v30: the cut leaves 5 back at 30 degrees to the incoming side, 2.887 on at a right "
            "angle and 5 on at a turn of 60; point 2 does not turn: flat, its sides meet there",
            angles, ["/v30"], kind="angle", directives=["numeric"])
    outline("switch_angle_too_wide_reason", "/v30 /r: a corner turning 20 degrees cannot be cut at 30: refused, with "
            "its turn, its inside angle and the angle, in Japanese", turning((0.0, 0.0), (100, 0), (100, 20)),
            ["/v30", "/r"], refused="too wide",
            ja="点2の折れ角 20.0 度（内角 160.0 度）が面取りの角度 30.0 度以下のため、その角度では面取りできません")
    outline("switch_angle_too_wide_left_sharp", "/v30 /p /t1: the corner turning 20 degrees right is left sharp "
            "with the same words on its '# left sharp:' line; the right angle is cut",
            turning((0.0, 0.0), (100, 0), (100, 90), (100, 70)), ["/v30", "/p", "/t1"], sharp=[3],
            directives=["numeric"])
    # Every corner's larger leg is 10: a tie, taken by point number.
    outline("switch_two_legs_partial", "/j10 /p /t1: corners of equal larger legs taken by point number: point 2 "
            "puts 10 on the side of 12, point 3 is left sharp with 2 left for its 5",
            [(0.0, 0.0), (100.0, 0.0), (100.0, 12.0), (0.0, 12.0)], ["/j10", "/p", "/t1"], sharp=[3])
    # Larger legs: 5 at point 2 (turn 60), 5 at point 3 (90), 9.659 at point 4
    # (45), 5 at point 5 (90). Points 2 and 3 tie: point 2 is cut, point 3
    # left sharp; point 5 goes before point 4, which then has 7 left for its
    # 9.659. By the first leg point 5 would be sharp, by the smaller leg
    # point 2.
    ladder = turning((0.0, 0.0), (100, 0), (8, 60), (100, 150), (12, 195), (100, 285))
    outline("switch_angle_partial_by_larger_leg", "/v30 /p /t1: corners taken by the larger of their legs, a tie "
            "by point number: points 3 and 4 left sharp, points 2 and 5 cut", ladder, ["/v30", "/p", "/t1"],
            sharp=[3, 4], directives=["numeric"])

    right = [(0.0, 0.0), (100.0, 0.0), (100.0, 100.0)]
    # On a right angle each kind draws its own cut: a round R5, legs 5 and
    # 2.887, 5 and 10, 5 and 5, a width of 5.
    outline("switch_precedence_round", "/k /v30 /j10 /l: the round counts, though given first", right,
            ["/k", "/v30", "/j10", "/l"], kind="round", same_as=["/k"])
    outline("switch_precedence_angle", "/l /v30 /j10: the leg and angle count over two legs given after and equal "
            "legs before", right, ["/l", "/v30", "/j10"], kind="angle", same_as=["/v30"], directives=["numeric"])
    outline("switch_precedence_two_legs", "/l /j10: two legs count over equal legs", right, ["/l", "/j10"],
            kind="two", same_as=["/j10"])
    outline("switch_two_legs_angle_off", "/j10 /v30 then /j0 /v0: both off again, the corner cut by the width",
            right, ["/j10", "/v30", "/j0", "/v0"], kind="width", same_as=[])
    outline("switch_ignored_values_traced", "/c25 /g250 /j250 /v180 are out of range: ignored, each named on a "
            "'# ignored:' line before the input trace; the run cuts by /c3 /j7", right,
            ["/t1", "/c3", "/c25", "/g250", "/j7", "/j250", "/v180"], kind="two", same_as=["/c3", "/j7"])


def closing_every_outline():
    rectangle = [(0.0, 0.0), (100.0, 0.0), (100.0, 60.0), (0.0, 60.0)]
    outline("switch_close_rectangle", "/z: a rectangle picked by its four corners is closed by a side from point 4 "
            "to point 1: all four corners cut, point 1's last", rectangle, ["/z"])
    outline("switch_close_near_first", "/z on an outline whose last point lies near the first: it moves onto it, "
            "as without /z", rectangle + [(1.0, 1.0)], ["/z"], same_as=[])
    outline("switch_close_round", "/z /k: the joined rectangle's four corners rounded, point 1's last", rectangle,
            ["/z", "/k"])
    outline("switch_close_two_legs", "/z /j10: at point 1 the first leg lies on the closing side from point 4, "
            "the second on the side to point 2", rectangle, ["/z", "/j10"])
    # Legs of 5 and 10 at every corner, a tie taken by point number: point 1
    # puts 5 on the closing side of 12 and point 2 puts 10 on the side from
    # point 2; points 3 and 4 are left sharp.
    outline("switch_close_partial", "/z /j10 /p /t1: the closing side from point 4 to point 1 holds its cuts as "
            "any side: point 4 left sharp with 7 left there for its 10, point 3 with 2 for its 5",
            [(0.0, 0.0), (100.0, 0.0), (100.0, 12.0), (0.0, 12.0)], ["/z", "/j10", "/p", "/t1"], sharp=[3, 4])
    outline("switch_close_off", "/z then /z0: the rectangle stays open, two corners cut, as without /z", rectangle,
            ["/z", "/z0"], same_as=[])
    ring = [(100 * math.cos(2 * math.pi * k / 19), 100 * math.sin(2 * math.pi * k / 19)) for k in range(19)]
    outline("switch_close_nineteen", "/z: 19 points on a circle, the last 32.9 from the first, closed by a side of "
            "their own: 19 corners cut", ring, ["/z"], directives=["numeric"])


def largest_sizes():
    # Point 2 turns 90 degrees and point 3 120 at the ends of a side of 7.
    u = turning((0.0, 0.0), (100, 0), (7, 90), (100, 210))
    both_ends = [(100.0, 100.0), (0.0, 0.0), (12.0, 0.0), (-88.0, 100.0)]
    group = [20.0] + [1.0] * 15
    # Each mode's exact limit on its side: legs 2 x 3.5 = 7; two legs
    # 2.333 + 4.666; a leg of 4.437 and its 2.562 at 30 degrees to a right
    # angle; rounds 2.562 (tan 45 + tan 60); the width 4.592 = 12 cos 67.5; in
    # a group of scale 20, 91.844.
    modes = [("legs", u, ["/l"], ["/c3.501", "/l"], ["/c3.5", "/l"], 3.5, "寸法を 3.500 以下"),
             ("two_legs", u, ["/j10"], ["/c2.334", "/j4.668"], ["/c2.333", "/j4.666"], (2.333, 4.666),
              "寸法を 2.333×4.666 以下"),
             ("angle", u, ["/v30"], ["/c4.438", "/v30"], ["/c4.437", "/v30"], 4.437, "寸法を 4.437 以下"),
             ("round", u, ["/k"], ["/c2.563", "/k"], ["/c2.562", "/k"], 2.562, "半径を 2.562 以下"),
             ("width", both_ends, None, ["/c4.593"], ["/c4.592"], 4.592, None),
             ("group", both_ends, ["/g100"], ["/g91.845"], ["/g91.844"], 91.844, "幅を 91.844 以下")]
    for mode, points, named_at, edge, fits, size, words in modes:
        scales = group if mode == "group" else None
        if named_at is not None:
            o = outline("switch_largest_%s" % mode, "the side too short for the cuts of %s: the largest size that "
                        "fits named at /t1 and under /r" % " ".join(named_at), points, named_at + ["/t1", "/r"],
                        scales=scales, refused="cuts past side", named=size)
            assert words in japanese(o.reason), mode
        outline("switch_largest_%s_edge" % mode, "%s, 0.001 above the largest that fits: refused, and the same size "
                "named" % " ".join(edge), points, edge + ["/t1"], scales=scales, refused="cuts past side",
                named=size)
        outline("switch_largest_%s_fits" % mode, "%s, the largest size named for the side too short: the outline is "
                "cut whole" % " ".join(fits), points, fits, scales=scales, directives=["numeric"])
    rectangle = [(0.0, 0.0), (100.0, 0.0), (100.0, 7.0), (0.0, 7.0)]
    outline("switch_close_largest", "/z /t1 /r: the side of 7 names the width 3.5, with which the outline is still "
            "closed by its own side from point 5", [(0.0, 0.0), (100.0, 0.0), (100.0, 7.0), (50.0, 7.0), (50.0, 20.0)],
            ["/z", "/t1", "/r"], refused="short side", named=3.5)
    outline("switch_close_largest_none", "/z /t1 /r: point 4 lies 7 from point 1 and moves onto it; at the width "
            "3.5 that the sides of 7 take, a side of its own would close it instead: no size named", rectangle,
            ["/z", "/t1", "/r"], refused="short side")
    outline("switch_largest_none_closing", "/t1 /r: point 5 lies 8 from point 1 and closes the outline; at the "
            "width 3.5 that its sides of 7 take it would no longer close: no size named",
            rectangle + [(0.0, 8.0)], ["/t1", "/r"], refused="short side")
    outline("switch_largest_none_below", "/t1 /r: a side of 0.0015 takes no width of 0.001: no size named",
            [(0.0, 0.0), (100.0, 0.0), (100.0, 0.0015), (200.0, 0.0015)], ["/t1", "/r"], refused="short side")


if __name__ == "__main__":
    sys.exit(make_hostile_cases.generate([main], GENERATOR))
