#include "geometry/corners.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <initializer_list>

namespace {

// A corner whose half-turn has a cosine below this turns straight back on
// itself. Rounding alone leaves about 6e-17 at an exact reversal, which would
// give cuts 1e16 times the width; 1e-9 refuses only turns within about 2e-9
// rad of 180 degrees, where the cut would already exceed 5e8 times the width.
constexpr double kStraightBack = 1e-9;

// Distances of cuts that differ by no more than this part of the larger
// count as equal.
constexpr double kSameDistance = 1e-9;

constexpr double kPi = 3.14159265358979323846;

double direction(Point a, Point b) { return std::atan2(b.y - a.y, b.x - a.x); }

Point along(Point origin, double angle, double length) {
  return Point{origin.x + std::cos(angle) * length, origin.y + std::sin(angle) * length};
}

bool finite(Point p) { return std::isfinite(p.x) && std::isfinite(p.y); }

double degrees(double radians) { return radians * 180 / kPi; }

// ---- Numbers as the records write them -------------------------------------

// Every number of a record has 12 decimals. Room for the longest: 309 digits,
// the point, 12 decimals, a sign.
constexpr int kWrittenRoom = 330;

void write_number(char (&out)[kWrittenRoom], double value) { std::snprintf(out, sizeof out, "%.12f", value); }

bool written_alike(double a, double b) {
  char x[kWrittenRoom], y[kWrittenRoom];
  write_number(x, a);
  write_number(y, b);
  return std::strcmp(x, y) == 0;
}

bool written_alike(Point a, Point b) { return written_alike(a.x, b.x) && written_alike(a.y, b.y); }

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

// ---- The outline as the cuts see it ----------------------------------------

// m points: an open outline's as given; a closed one's with the last moved
// onto the first and the second repeated after it, so that the first point is
// the corner at at[m - 2]. The corner at at[k], for k from 1 to m - 2, is
// between the incoming side from at[k - 1] and the outgoing side to
// at[k + 1]; it is cut[k - 1] of the result. Beside the points, what step 4
// finds at each corner.
struct Outline {
  Point at[kMaxPoints + 1];
  int number[kMaxPoints + 1];  // each point's host number
  int m = 0;
  bool closed = false;
  double in[kMaxPoints + 1] = {}, out[kMaxPoints + 1] = {};  // the directions of the two sides
  double t[kMaxPoints + 1] = {};                        // the cut's distance from the corner
};

double side(const Outline& o, int k) { return distance(o.at[k], o.at[k + 1]); }

// The corners at the far ends of corner k's incoming and outgoing sides; 0
// for an open outline's end points, which cut nothing.
int corner_before(const Outline& o, int k) { return k > 1 ? k - 1 : o.closed ? o.m - 2 : 0; }
int corner_after(const Outline& o, int k) { return k < o.m - 2 ? k + 1 : o.closed ? 1 : 0; }

// ---- Step 1: the points -----------------------------------------------------

Reason check_points(const Point* points, int n, double size) {
  if (n <= 0) return refusal(Refusal::kNoPoint);
  if (n == 1) return refusal(Refusal::kOnePoint);
  if (n > kMaxPoints) return count_refusal(n, 0);
  if (!std::isfinite(size)) return refusal(Refusal::kWidthNotFinite);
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
// strictly closer than twice the size to its first.
Outline close_outline(const Point* points, int n, double size) {
  Outline o;
  o.closed = distance(points[0], points[n - 1]) < 2 * size;
  o.m = o.closed ? n + 1 : n;
  for (int k = 0; k < n; ++k) o.at[k] = points[k], o.number[k] = k + 1;
  if (o.closed) {
    o.at[n - 1] = points[0], o.number[n - 1] = 1;
    o.at[n] = points[1], o.number[n] = 2;
  }
  return o;
}

// ---- Step 3: the sides ----------------------------------------------------------

// Every side from the second point on can be measured; with a width and the
// whole rule each is twice the width long.
Reason check_sides(const Outline& o, const CutRule& rule) {
  bool twice_width = !rule.legs && !rule.partial && !rule.round;
  for (int k = 1; k + 1 < o.m; ++k) {
    double length = side(o, k);
    if (!std::isfinite(length))
      return side_refusal(Refusal::kSideTooLong, o.number[k], o.number[k + 1], length, 2 * rule.size);
    if (twice_width && length < 2 * rule.size)
      return side_refusal(Refusal::kShortSide, o.number[k], o.number[k + 1], length, 2 * rule.size);
  }
  return Reason{};
}

// ---- Step 4: each corner's distance ---------------------------------------------

// The distance from corner k of its cut's two ends: with a width, where a
// line |width| long meets both sides at the same distance; with legs, the
// size; for a round, where the circle of radius |size| touches both sides.
double cut_distance(const Outline& o, int k, const CutRule& rule) {
  double a = o.out[k] - o.in[k];
  if (rule.round) return std::fabs(rule.size) * std::tan(0.5 * std::fabs(std::remainder(a, 2 * kPi)));
  if (rule.legs) return std::fabs(rule.size);
  return std::fabs(0.5 * rule.size / std::cos(0.5 * a));
}

// ---- Step 6: the cut points, or the round --------------------------------------

// The round at corner k, its ends at cut.S and cut.E: the circle's centre
// lies |size| from both sides, to the left of a left turn and to the right of
// a right one, and the arc runs counter-clockwise, so that a right turn's
// arc runs from E to S. A round whose arc would not show is flat.
void round_at(const Outline& o, int k, double radius, Cut& cut) {
  double turn = std::remainder(o.out[k] - o.in[k], 2 * kPi);
  double side_of = turn > 0 ? 1.0 : -1.0;  // the centre's side: left +, right -
  double in = o.in[k], out = o.out[k];
  cut.arc.centre = Point{cut.S.x - side_of * radius * std::sin(in), cut.S.y + side_of * radius * std::cos(in)};
  cut.arc.radius = radius;
  double from = written_angle(degrees(in) - side_of * 90), to = written_angle(degrees(out) - side_of * 90);
  cut.arc.start = turn > 0 ? from : to;
  cut.arc.end = turn > 0 ? to : from;
  if (turn == 0 || written_alike(cut.arc.start, cut.arc.end) || written_alike(radius, 0.0)) {
    cut.flat = true;
    cut.S = cut.E = o.at[k];
  }
}

// Puts the cut at corner k, cut.t from it along both its sides (for a round,
// also its arc). False when a point of it is not a finite number.
bool place_cut(const Outline& o, int k, const CutRule& rule, Cut& cut) {
  cut.S = along(o.at[k - 1], o.in[k], distance(o.at[k - 1], o.at[k]) - cut.t);
  cut.E = along(o.at[k], o.out[k], cut.t);
  if (!finite(cut.S) || !finite(cut.E)) return false;
  if (!rule.round) return true;
  round_at(o, k, std::fabs(rule.size), cut);
  return finite(cut.arc.centre);
}

// Each corner's turn and distance (step 4); under the whole rule also its cut
// (step 6), so that the first corner in drawing order that refuses is named,
// whichever its reason.
Reason measure_corners(Outline& o, const CutRule& rule, Corners& c) {
  for (int k = 1; k + 1 < o.m; ++k) {
    o.in[k] = direction(o.at[k - 1], o.at[k]);
    o.out[k] = direction(o.at[k], o.at[k + 1]);
    Cut& cut = c.cut[k - 1];
    cut.corner = o.number[k];
    cut.turn = degrees(std::fabs(std::remainder(o.out[k] - o.in[k], 2 * kPi)));
    if (std::fabs(std::cos(0.5 * (o.out[k] - o.in[k]))) < kStraightBack) {
      if (!rule.partial) return corner_refusal(Refusal::kTurnsBack, cut.corner, cut.turn);
      cut.sharp = cut.turns_back = true;
      cut.S = cut.E = o.at[k];
      continue;
    }
    o.t[k] = cut.t = cut_distance(o, k, rule);
    if (!rule.partial && !place_cut(o, k, rule, cut))
      return corner_refusal(Refusal::kCutNotFinite, cut.corner, cut.turn);
  }
  return Reason{};
}

// ---- Step 5: room for the cuts ----------------------------------------------------

// The whole rule: cuts that together need more than their side pass each
// other, and their points lie beyond the side's ends: the outline drawn would
// not be the one given. Cuts that just meet are drawn. A closed outline's
// first side comes again as its last, at[m - 2] to at[m - 1], and is measured
// there, between the cuts at its first and second points.
Reason check_room(const Outline& o) {
  for (int k = o.closed ? 1 : 0; k + 1 < o.m; ++k) {
    int start = k, end = corner_after(o, k);
    double need = (start > 0 ? o.t[start] : 0.0) + (end > 0 ? o.t[end] : 0.0);
    double length = side(o, k);
    if (need <= length) continue;
    Reason why = side_refusal(Refusal::kCutsPastSide, o.number[k], o.number[k + 1], length, need);
    for (int corner : {start, end}) {
      if (corner == 0) continue;
      int j = why.cutters++;
      why.cutter[j] = o.number[corner];
      why.cutter_turn[j] = degrees(std::fabs(std::remainder(o.out[corner] - o.in[corner], 2 * kPi)));
      why.cutter_t[j] = o.t[corner];
    }
    return why;
  }
  return Reason{};
}

// The partial rule's next corner among those not `taken`: of the smallest
// distance and those that count as equal to it, the lowest point number. 0
// when none is left. A selection, not a sort, as "equal" is not transitive.
int next_corner(const Outline& o, const Corners& c, const bool* taken) {
  double least = INFINITY;
  for (int k = 1; k + 1 < o.m; ++k)
    if (!taken[k] && !c.cut[k - 1].turns_back && o.t[k] < least) least = o.t[k];
  int next = 0;
  for (int k = 1; k + 1 < o.m; ++k) {
    if (taken[k] || c.cut[k - 1].turns_back || !same_distance(o.t[k], least)) continue;
    if (next == 0 || o.number[k] < o.number[next]) next = k;
  }
  return next;
}

// Places the cuts of the partial rule: the corners in the order next_corner
// gives, each cut when its t fits on both its sides beside the cuts placed
// there already; the others are marked sharp with the side that had no room.
// The sums are those of the whole rule's room check, so that an outline
// whose cuts all fit is cut the same either way.
void place_fitting(const Outline& o, Corners& c) {
  bool taken[kMaxPoints + 1] = {};
  double placed[kMaxPoints + 1] = {};  // the t of each corner cut so far
  for (int k; (k = next_corner(o, c, taken)) != 0;) {
    taken[k] = true;
    double t = o.t[k];
    double in = side(o, k - 1), out = side(o, k);
    int before = corner_before(o, k), after = corner_after(o, k);
    double in_other = before > 0 ? placed[before] : 0.0;
    double out_other = after > 0 ? placed[after] : 0.0;
    Cut& cut = c.cut[k - 1];
    if (in_other + t > in) {
      cut.sharp = true;
      cut.from = o.number[k - 1], cut.to = o.number[k], cut.room = in - in_other;
    } else if (t + out_other > out) {
      cut.sharp = true;
      cut.from = o.number[k], cut.to = o.number[k + 1], cut.room = out - out_other;
    } else {
      placed[k] = t;
    }
    if (cut.sharp) cut.S = cut.E = o.at[k];
  }
}

// Step 6 for the partial rule, once it is known which corners are cut.
Reason place_fitting_cuts(const Outline& o, const CutRule& rule, Corners& c) {
  for (int k = 1; k + 1 < o.m; ++k) {
    Cut& cut = c.cut[k - 1];
    if (!cut.sharp && !place_cut(o, k, rule, cut)) return corner_refusal(Refusal::kCutNotFinite, cut.corner, cut.turn);
  }
  return Reason{};
}

// ---- Step 7: the strokes -----------------------------------------------------

// Appends the line from a to b, a side or a cut; under the drafter's rules
// not where it would be a dot.
void add_line(Corners& c, Point a, Point b, bool drop_dots, bool cut = false) {
  if (drop_dots && written_alike(a, b)) return;
  Stroke& s = c.stroke[c.strokes++];
  s.from = a, s.to = b;
  s.cut = cut;
}

// Appends the cut at a corner: its line, or its round; nothing for a corner
// left sharp or a flat round.
void add_cut(Corners& c, const Cut& cut, const CutRule& rule, bool drop_dots) {
  if (cut.sharp || cut.flat) return;
  if (!rule.round) return add_line(c, cut.S, cut.E, drop_dots, true);
  Stroke& s = c.stroke[c.strokes++];
  s.is_arc = s.cut = true;
  s.from = cut.S, s.to = cut.E;
  s.arc = cut.arc;
}

void plan_strokes(const Outline& o, const CutRule& rule, Corners& c) {
  bool drop_dots = rule.legs || rule.partial || rule.round;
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

}  // namespace

double distance(Point a, Point b) {
  double dx = b.x - a.x;
  double dy = b.y - a.y;
  return std::sqrt(dx * dx + dy * dy);
}

bool same_distance(double a, double b) {
  return std::fabs(a - b) <= kSameDistance * std::fmax(std::fabs(a), std::fabs(b));
}

Reason count_refusal(int records, int last_number) {
  Reason why;
  if (records > kMaxPoints) why.refusal = Refusal::kTooManyRecords, why.number = records;
  else if (last_number > kMaxPoints) why.refusal = Refusal::kNumberTooLarge, why.number = last_number;
  return why;
}

Corners cut_corners(const Point* points, int n, const CutRule& rule) {
  Corners c{};
  // Every refusal says whether the outline closed, and with which rule.
  auto refused = [&c, &rule](Reason why) {
    Corners r{};
    r.reason = why;
    r.reason.round = rule.round;
    r.closed = c.closed;
    return r;
  };
  Reason why = check_points(points, n, rule.size);
  if (refuses(why)) return refused(why);
  Outline o = close_outline(points, n, rule.size);
  c.closed = o.closed;
  if (o.closed && n == 2)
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
  c.reason.round = rule.round;
  plan_strokes(o, rule, c);
  return c;
}
