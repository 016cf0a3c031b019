#include "geometry/corners.h"

#include <cmath>
#include <initializer_list>

#include "geometry/written.h"

namespace {

// A corner whose half-turn has a cosine below this turns straight back on
// itself. Rounding alone leaves about 6e-17 at an exact reversal, which would
// give cuts 1e16 times the width; 1e-9 refuses only turns within about 2e-9
// rad of 180 degrees, where the cut would already exceed 5e8 times the width.
constexpr double kStraightBack = 1e-9;

// Distances of cuts that differ by no more than this part of the larger
// count as equal.
constexpr double kSameDistance = 1e-9;

// A corner whose turn exceeds the cut's angle by no more than this (radians)
// turns by the angle: a right angle that rounding leaves a unit in the last
// place off is a right angle however the outline lies. Its second leg would
// be a billion times the first.
constexpr double kSameTurn = 1e-9;

constexpr double kPi = 3.14159265358979323846;

double direction(Point a, Point b) { return std::atan2(b.y - a.y, b.x - a.x); }

Point along(Point origin, double angle, double length) {
  return Point{origin.x + std::cos(angle) * length, origin.y + std::sin(angle) * length};
}

bool finite(Point p) { return std::isfinite(p.x) && std::isfinite(p.y); }

double degrees(double radians) { return radians * 180 / kPi; }

bool same_as_written(Point a, Point b) { return written_alike(a.x, b.x) && written_alike(a.y, b.y); }

// An angle in degrees brought into [0, 360) as it is written: one that would
// be written 360.000000000000 is 0.
double written_angle(double angle) {
  angle = std::fmod(angle, 360.0);
  if (angle < 0) angle += 360.0;
  return written_alike(angle, 360.0) ? 0.0 : angle;
}

// ---- Refusals -------------------------------------------------------------

Reason refusal(Refusal r) {
  Reason why;
  why.refusal = r;
  return why;
}

Reason side_refusal(Refusal r, int from, int to, double length, double needed) {
  Reason why = refusal(r);
  why.from = from, why.to = to;
  why.length = length, why.needed = needed;
  return why;
}

Reason corner_refusal(Refusal r, int corner, double turn) {
  Reason why = refusal(r);
  why.corner = corner;
  why.turn = turn;
  return why;
}

bool refuses(const Reason& why) { return why.refusal != Refusal::kNone; }

bool room_refusal(Refusal r) { return r == Refusal::kShortSide || r == Refusal::kCutsPastSide; }

// ---- The outline as the cuts see it ----------------------------------------

// m points: an open outline's as given; a closed one's with the last moved
// onto the first (or, joined by a side of its own, the first once more after
// the last) and the second repeated after it, so that the first point is the
// corner at at[m - 2]. The corner at at[k], for k from 1 to m - 2, is between
// the incoming side from at[k - 1] and the outgoing side to at[k + 1]; it is
// cut[k - 1] of the result. Beside the points, what step 4 finds at each
// corner.
struct Outline {
  Point at[kMaxPoints + 2];
  int number[kMaxPoints + 2];  // each point's host number
  int m = 0;
  bool closed = false;
  bool joined = false;
  double in[kMaxPoints + 2] = {}, out[kMaxPoints + 2] = {};  // the directions of the two sides
  double turn[kMaxPoints + 2] = {};   // the turn from the one to the other, in (-pi, pi]
  double t_in[kMaxPoints + 2] = {};   // the cut's legs: back along the incoming side,
  double t_out[kMaxPoints + 2] = {};  // on along the outgoing one
};

double side(const Outline& o, int k) { return distance(o.at[k], o.at[k + 1]); }

// The corners at the far ends of corner k's incoming and outgoing sides; 0
// for an open outline's end points, which cut nothing.
int corner_before(const Outline& o, int k) { return k > 1 ? k - 1 : o.closed ? o.m - 2 : 0; }
int corner_after(const Outline& o, int k) { return k < o.m - 2 ? k + 1 : o.closed ? 1 : 0; }

// Whether lines between the outline's points that would be written alike are
// left out: under every rule but a width cut whole on an outline as given.
bool drops_dots(const CutRule& rule) { return cut_kind(rule) != CutKind::kWidth || rule.partial || rule.close; }

// ---- Step 1: the points -----------------------------------------------------

Reason check_points(const Point* points, int n, const CutRule& rule) {
  if (n <= 0) return refusal(Refusal::kNoPoint);
  if (n == 1) return refusal(Refusal::kOnePoint);
  if (n > kMaxPoints) return count_refusal(n, 0);
  if (rule.group >= 0 && rule.scale == 0) {
    Reason why = refusal(Refusal::kScaleZero);
    why.number = rule.group;
    return why;
  }
  if (!std::isfinite(rule.size) || (cut_kind(rule) == CutKind::kTwoLegs && !std::isfinite(rule.second)))
    return refusal(Refusal::kWidthNotFinite);
  for (int k = 0; k < n; ++k) {
    if (finite(points[k])) continue;
    Reason why = refusal(Refusal::kPointNotFinite);
    why.number = k + 1;
    return why;
  }
  return Reason{};
}

// ---- Step 2: closing ----------------------------------------------------------

// The outline of n points (2 to kMaxPoints), closed when its last point lies
// strictly closer than twice the size to its first, or joined to the first
// by a side of its own where the rule closes every outline.
Outline close_outline(const Point* points, int n, const CutRule& rule) {
  Outline o;
  bool near = distance(points[0], points[n - 1]) < 2 * rule.size;
  o.closed = near || rule.close;
  o.joined = !near && rule.close;
  o.m = near ? n + 1 : o.joined ? n + 2 : n;
  for (int k = 0; k < n; ++k) o.at[k] = points[k], o.number[k] = k + 1;
  if (o.closed) {
    int first = near ? n - 1 : n;  // where point 1 comes again
    o.at[first] = points[0], o.number[first] = 1;
    o.at[first + 1] = points[1], o.number[first + 1] = 2;
  }
  return o;
}

// ---- Step 3: the sides ----------------------------------------------------------

// Every side from the second point on can be measured; with a width and the
// whole rule each is twice the width long.
Reason check_sides(const Outline& o, const CutRule& rule) {
  bool twice_width = cut_kind(rule) == CutKind::kWidth && !rule.partial;
  for (int k = 1; k + 1 < o.m; ++k) {
    double length = side(o, k);
    if (!std::isfinite(length))
      return side_refusal(Refusal::kSideTooLong, o.number[k], o.number[k + 1], length, 2 * rule.size);
    if (twice_width && length < 2 * rule.size)
      return side_refusal(Refusal::kShortSide, o.number[k], o.number[k + 1], length, 2 * rule.size);
  }
  return Reason{};
}

// ---- Step 4: each corner's turn and its cut's legs ---------------------------------

// The turn at corner k, once: the directions of its two sides and the turn
// from the one to the other.
void measure_turn(Outline& o, int k) {
  o.in[k] = direction(o.at[k - 1], o.at[k]);
  o.out[k] = direction(o.at[k], o.at[k + 1]);
  o.turn[k] = std::remainder(o.out[k] - o.in[k], 2 * kPi);
}

// A corner turns straight back when half its turn has no cosine to speak of.
// The width's distance divides by that cosine: both take the difference of
// the directions as it comes, as the records have always been written.
bool turns_back(const Outline& o, int k) { return std::fabs(std::cos(0.5 * (o.out[k] - o.in[k]))) < kStraightBack; }

// A leg and an angle: a corner whose turn is written as 0 does not turn; one
// that turns no more than the angle cannot be cut at it (its cut would never
// meet the outgoing side).
bool flat_for_angle(const Outline& o, int k) { return written_alike(degrees(std::fabs(o.turn[k])), 0.0); }
bool too_wide(const Outline& o, int k, const CutRule& rule) {
  return std::fabs(o.turn[k]) - std::fabs(rule.angle) * kPi / 180 <= kSameTurn;
}

// The legs of corner k's cut, its two ends' distances from the corner along
// the incoming and the outgoing side: with a width, where a line |width|
// long meets both sides at the same distance; with legs, the size on both;
// with two legs, the size and the second; with an angle, the size and where
// the line leaving it at that angle meets the outgoing side; for a round,
// where the circle of radius |size| touches both sides.
void cut_legs(Outline& o, int k, const CutRule& rule) {
  double size = std::fabs(rule.size);
  double in = size, out = size;
  switch (cut_kind(rule)) {
    case CutKind::kWidth:
      in = out = std::fabs(0.5 * rule.size / std::cos(0.5 * (o.out[k] - o.in[k])));
      break;
    case CutKind::kLegs:
      break;
    case CutKind::kTwoLegs:
      out = std::fabs(rule.second);
      break;
    case CutKind::kAngle: {
      double angle = std::fabs(rule.angle) * kPi / 180;
      out = size * std::sin(angle) / std::sin(std::fabs(o.turn[k]) - angle);
      break;
    }
    case CutKind::kRound:
      in = out = size * std::tan(0.5 * std::fabs(o.turn[k]));
      break;
  }
  o.t_in[k] = in, o.t_out[k] = out;
}

// ---- Step 6: the cut points, or the round --------------------------------------

// The round at corner k, its ends at cut.S and cut.E: the circle's centre
// lies |size| from both sides, to the left of a left turn and to the right of
// a right one, and the arc runs counter-clockwise, so that a right turn's
// arc runs from E to S. A round whose arc would not show is flat.
void round_at(const Outline& o, int k, double radius, Cut& cut) {
  double turn = o.turn[k];
  double side_of = turn > 0 ? 1.0 : -1.0;  // the centre's side: left +, right -
  double in = o.in[k], out = o.out[k];
  cut.arc.centre = Point{cut.S.x - side_of * radius * std::sin(in), cut.S.y + side_of * radius * std::cos(in)};
  cut.arc.radius = radius;
  double from = written_angle(degrees(in) - side_of * 90), to = written_angle(degrees(out) - side_of * 90);
  cut.arc.start = turn > 0 ? from : to;
  cut.arc.end = turn > 0 ? to : from;
  if (turn == 0 || written_alike(cut.arc.start, cut.arc.end) || written_alike(radius, 0.0)) {
    cut.state = CutState::kFlat;
    cut.S = cut.E = o.at[k];
  }
}

// Puts the cut at corner k, t_in back from it and t_out on (for a round,
// also its arc). False when a point of it is not a finite number.
bool place_cut(const Outline& o, int k, const CutRule& rule, Cut& cut) {
  cut.S = along(o.at[k - 1], o.in[k], distance(o.at[k - 1], o.at[k]) - cut.t_in);
  cut.E = along(o.at[k], o.out[k], cut.t_out);
  if (!finite(cut.S) || !finite(cut.E)) return false;
  if (cut_kind(rule) != CutKind::kRound) return true;
  round_at(o, k, std::fabs(rule.size), cut);
  return finite(cut.arc.centre);
}

// Marks the cut at corner k as not cut, in `state`: its points the corner's.
void leave(const Outline& o, int k, CutState state, Cut& cut) {
  cut.state = state;
  cut.S = cut.E = o.at[k];
}

// Each corner's turn and legs (step 4); under the whole rule also its cut
// (step 6), so that the first corner in drawing order that refuses is named,
// whichever its reason.
Reason measure_corners(Outline& o, const CutRule& rule, Corners& c) {
  const bool angle = cut_kind(rule) == CutKind::kAngle;
  for (int k = 1; k + 1 < o.m; ++k) {
    measure_turn(o, k);
    Cut& cut = c.cut[k - 1];
    cut.corner = o.number[k];
    cut.turn = degrees(std::fabs(o.turn[k]));
    if (turns_back(o, k)) {
      if (!rule.partial) return corner_refusal(Refusal::kTurnsBack, cut.corner, cut.turn);
      leave(o, k, CutState::kTurnsBack, cut);
      continue;
    }
    if (angle && flat_for_angle(o, k)) {
      leave(o, k, CutState::kFlat, cut);  // no legs: it takes no room
      continue;
    }
    if (angle && too_wide(o, k, rule)) {
      if (!rule.partial) {
        Reason why = corner_refusal(Refusal::kAngleTooWide, cut.corner, cut.turn);
        why.angle = std::fabs(rule.angle);
        return why;
      }
      leave(o, k, CutState::kTooWide, cut);
      continue;
    }
    cut_legs(o, k, rule);
    cut.t_in = o.t_in[k], cut.t_out = o.t_out[k];
    if (!rule.partial && !place_cut(o, k, rule, cut))
      return corner_refusal(Refusal::kCutNotFinite, cut.corner, cut.turn);
  }
  return Reason{};
}

// ---- Step 5: room for the cuts ----------------------------------------------------

// What side k, from at[k] to at[k + 1], must hold: the outgoing leg of the
// cut at its start and the incoming leg of the cut at its end (an open
// outline's end points cut nothing).
double side_need(const Outline& o, int k) {
  int start = k, end = corner_after(o, k);
  return (start > 0 ? o.t_out[start] : 0.0) + (end > 0 ? o.t_in[end] : 0.0);
}

// The whole rule: cuts that together need more than their side pass each
// other, and their points lie beyond the side's ends: the outline drawn would
// not be the one given. Cuts that just meet are drawn. A closed outline's
// first side comes again as its last, at[m - 2] to at[m - 1], and is measured
// there, between the cuts at its first and second points.
Reason check_room(const Outline& o) {
  for (int k = o.closed ? 1 : 0; k + 1 < o.m; ++k) {
    double need = side_need(o, k);
    double length = side(o, k);
    if (need <= length) continue;
    Reason why = side_refusal(Refusal::kCutsPastSide, o.number[k], o.number[k + 1], length, need);
    int start = k, end = corner_after(o, k);
    for (int corner : {start, end}) {
      if (corner == 0) continue;
      int j = why.cutters++;
      why.cutter[j] = o.number[corner];
      why.cutter_turn[j] = degrees(std::fabs(o.turn[corner]));
      why.cutter_t[j] = corner == start ? o.t_out[corner] : o.t_in[corner];
    }
    return why;
  }
  return Reason{};
}

// The distance the partial rule takes a corner by: the larger of its legs.
double order_distance(const Outline& o, int k) { return std::fmax(o.t_in[k], o.t_out[k]); }

// The partial rule's next corner among those not `taken` and still to cut:
// of the smallest distance and those that count as equal to it, the lowest
// point number. 0 when none is left. A selection, not a sort, as "equal" is
// not transitive.
int next_corner(const Outline& o, const Corners& c, const bool* taken) {
  auto open = [&](int k) { return !taken[k] && c.cut[k - 1].state == CutState::kCut; };
  double least = INFINITY;
  for (int k = 1; k + 1 < o.m; ++k)
    if (open(k) && order_distance(o, k) < least) least = order_distance(o, k);
  int next = 0;
  for (int k = 1; k + 1 < o.m; ++k) {
    if (!open(k) || !same_distance(order_distance(o, k), least)) continue;
    if (next == 0 || o.number[k] < o.number[next]) next = k;
  }
  return next;
}

// Places the cuts of the partial rule: the corners in the order next_corner
// gives, each cut when both its legs fit on their sides beside the cuts
// placed there already; the others are marked sharp with the side that had
// no room. The sums are those of the whole rule's room check, so that an
// outline whose cuts all fit is cut the same either way.
void place_fitting(const Outline& o, Corners& c) {
  bool taken[kMaxPoints + 2] = {};
  double placed_in[kMaxPoints + 2] = {}, placed_out[kMaxPoints + 2] = {};  // the legs of each corner cut so far
  for (int k; (k = next_corner(o, c, taken)) != 0;) {
    taken[k] = true;
    double in = side(o, k - 1), out = side(o, k);
    int before = corner_before(o, k), after = corner_after(o, k);
    double in_other = before > 0 ? placed_out[before] : 0.0;
    double out_other = after > 0 ? placed_in[after] : 0.0;
    Cut& cut = c.cut[k - 1];
    if (in_other + o.t_in[k] > in) {
      cut.from = o.number[k - 1], cut.to = o.number[k], cut.room = in - in_other, cut.need = o.t_in[k];
      leave(o, k, CutState::kSharp, cut);
    } else if (o.t_out[k] + out_other > out) {
      cut.from = o.number[k], cut.to = o.number[k + 1], cut.room = out - out_other, cut.need = o.t_out[k];
      leave(o, k, CutState::kSharp, cut);
    } else {
      placed_in[k] = o.t_in[k], placed_out[k] = o.t_out[k];
    }
  }
}

// Step 6 for the partial rule, once it is known which corners are cut.
Reason place_fitting_cuts(const Outline& o, const CutRule& rule, Corners& c) {
  for (int k = 1; k + 1 < o.m; ++k) {
    Cut& cut = c.cut[k - 1];
    if (cut.state == CutState::kCut && !place_cut(o, k, rule, cut))
      return corner_refusal(Refusal::kCutNotFinite, cut.corner, cut.turn);
  }
  return Reason{};
}

// ---- Step 7: the strokes -----------------------------------------------------

// Appends the line from a to b, a side or a cut; under the drafter's rules
// not where it would be a dot.
void add_line(Corners& c, Point a, Point b, bool drop_dots, bool cut = false) {
  if (drop_dots && same_as_written(a, b)) return;
  Stroke& s = c.stroke[c.strokes++];
  s.from = a, s.to = b;
  s.cut = cut;
}

// Appends the cut at a corner: its line, or its round; nothing for a corner
// left sharp or flat.
void add_cut(Corners& c, const Cut& cut, const CutRule& rule, bool drop_dots) {
  if (cut.state != CutState::kCut) return;
  if (cut_kind(rule) != CutKind::kRound) return add_line(c, cut.S, cut.E, drop_dots, true);
  Stroke& s = c.stroke[c.strokes++];
  s.is_arc = s.cut = true;
  s.from = cut.S, s.to = cut.E;
  s.arc = cut.arc;
}

void plan_strokes(const Outline& o, const CutRule& rule, Corners& c) {
  bool drop_dots = drops_dots(rule);
  Point first = o.at[0], last = o.at[o.m - 1];
  if (c.count == 0) return add_line(c, first, last, drop_dots);  // two points: one side
  int end = c.count - 1;
  add_line(c, o.closed ? c.cut[end].E : first, c.cut[0].S, drop_dots);
  for (int k = 0; k < end; ++k) {
    add_cut(c, c.cut[k], rule, drop_dots);
    add_line(c, c.cut[k].E, c.cut[k + 1].S, drop_dots);
  }
  add_cut(c, c.cut[end], rule, drop_dots);
  if (!o.closed) add_line(c, c.cut[end].E, last, drop_dots);
}

// ---- Steps 1 to 7 --------------------------------------------------------------

Corners cut_outline(const Point* points, int n, const CutRule& rule) {
  Corners c{};
  // Every refusal says whether the outline closed, and with which rule.
  auto refused = [&c, &rule](Reason why) {
    Corners r{};
    r.reason = why;
    r.reason.kind = cut_kind(rule);
    r.closed = c.closed, r.joined = c.joined;
    return r;
  };
  Reason why = check_points(points, n, rule);
  if (refuses(why)) return refused(why);
  Outline o = close_outline(points, n, rule);
  c.closed = o.closed, c.joined = o.joined;
  if (o.closed && !o.joined && n == 2)
    return refused(side_refusal(Refusal::kNoCorner, 1, 2, distance(points[0], points[1]), 2 * rule.size));
  if (refuses(why = check_sides(o, rule))) return refused(why);
  c.count = o.m - 2;
  if (refuses(why = measure_corners(o, rule, c))) return refused(why);
  if (rule.partial) {
    place_fitting(o, c);
    if (refuses(why = place_fitting_cuts(o, rule, c))) return refused(why);
  } else if (refuses(why = check_room(o))) {
    return refused(why);
  }
  c.reason.kind = cut_kind(rule);
  plan_strokes(o, rule, c);
  return c;
}

// ---- Step 8: the largest size that fits --------------------------------------------

// How many times its size the outline's cuts could be and still fit, with
// the outline closed as it is at that size: the least of each side's length
// over what it needs (with a width, also half of twice the width's rule).
// 0 where some corner refuses at every size.
double room_factor(const Point* points, int n, const CutRule& rule) {
  Outline o = close_outline(points, n, rule);
  bool angle = cut_kind(rule) == CutKind::kAngle;
  for (int k = 1; k + 1 < o.m; ++k) {
    measure_turn(o, k);
    if (turns_back(o, k) || (angle && !flat_for_angle(o, k) && too_wide(o, k, rule))) return 0;
    if (!angle || !flat_for_angle(o, k)) cut_legs(o, k, rule);
  }
  double size = std::fabs(rule.size);
  double factor = INFINITY;
  for (int k = o.closed ? 1 : 0; k + 1 < o.m; ++k) {
    double need = side_need(o, k);
    if (need > 0) factor = std::fmin(factor, side(o, k) / need);
    if (cut_kind(rule) == CutKind::kWidth && k > 0 && rule.size > 0) factor = std::fmin(factor, side(o, k) / (2 * size));
  }
  return factor;
}

// The rule with a size of `first` thousandths of the units given (and with
// two legs a second leg of `second` thousandths), divided by the scale as
// the size given was.
CutRule sized(const CutRule& rule, double first, double second) {
  CutRule r = rule;
  r.size = first / 1000 / rule.scale;
  r.second = second / 1000 / rule.scale;
  return r;
}

// For the refusal `why` of the outline, by the whole rule, for a side too
// short for its cuts: names the largest size with which it is cut whole and
// stays the same outline (closed or joined alike). The exact limit is where
// the cuts just fill their tightest side, every distance growing with the
// size; the geometry itself then decides the last 0.001, stepping from there.
void name_largest(const Point* points, int n, const CutRule& rule, const Corners& refused, Reason& why) {
  const double given = std::fabs(rule.size * rule.scale);
  double limit = std::floor(given * room_factor(points, n, rule) * 1000);
  if (!(limit >= 1)) return;
  const double ratio = cut_kind(rule) == CutKind::kTwoLegs ? std::fabs(rule.second / rule.size) : 0;
  double first = std::fmin(limit, std::floor(given * 1000));
  auto second = [ratio](double k) { return std::floor(k * ratio); };
  auto fits = [&](double k) {
    Corners c = cut_outline(points, n, sized(rule, k, second(k)));
    return !refuses(c.reason) && c.closed == refused.closed && c.joined == refused.joined;
  };
  // Rounding can put the limit a few thousandths either side of the edge.
  constexpr int kSteps = 16;
  for (int step = 0; step < kSteps && first >= 1 && !fits(first); ++step) first -= 1;
  if (first < 1 || !fits(first)) return;
  for (int step = 0; step < kSteps && fits(first + 1); ++step) first += 1;
  if (fits(first + 1)) return;
  why.largest = first / 1000;
  why.largest_second = ratio > 0 ? second(first) / 1000 : 0;
}

}  // namespace

double distance(Point a, Point b) {
  double dx = b.x - a.x;
  double dy = b.y - a.y;
  return std::sqrt(dx * dx + dy * dy);
}

bool same_distance(double a, double b) {
  return std::fabs(a - b) <= kSameDistance * std::fmax(std::fabs(a), std::fabs(b));
}

CutKind cut_kind(const CutRule& rule) {
  if (rule.round) return CutKind::kRound;
  if (rule.angle != 0) return CutKind::kAngle;
  if (rule.two_legs) return CutKind::kTwoLegs;
  if (rule.legs) return CutKind::kLegs;
  return CutKind::kWidth;
}

Reason count_refusal(int records, int last_number) {
  Reason why;
  if (records > kMaxPoints) why.refusal = Refusal::kTooManyRecords, why.number = records;
  else if (last_number > kMaxPoints) why.refusal = Refusal::kNumberTooLarge, why.number = last_number;
  return why;
}

Corners cut_corners(const Point* points, int n, const CutRule& rule) {
  Corners c = cut_outline(points, n, rule);
  if (!rule.partial && room_refusal(c.reason.refusal)) name_largest(points, n, rule, c, c.reason);
  return c;
}
