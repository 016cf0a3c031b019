// The corners of an outline cut off: the chamfer's geometry as a function of
// the points and the rule of the cut alone, with no run state, files or
// traces. It decides whether the outline closes, cuts every corner (or those
// that fit), or says why it cannot and where.
#pragma once

struct Point {
  double x, y;
};

// The most points an outline can have: the largest point number the run
// stores, and the most point records the chamfer takes.
inline constexpr int kMaxPoints = 19;

// Why an outline cannot be cut.
enum class Refusal {
  kNone,
  kTooManyRecords,   // more point records than kMaxPoints
  kNumberTooLarge,   // the last point record's number is above kMaxPoints
  kNoPoint,          // no point record at all
  kOnePoint,         // a single point: no side and no corner
  kNoCorner,         // two points that close onto each other
  kWidthNotFinite,   // the width is an infinity or a NaN
  kPointNotFinite,   // a point has a coordinate that is an infinity or a NaN
  kShortSide,        // a side from the second point on is shorter than twice the width
  kSideTooLong,      // a side from the second point on whose length overflows
  kTurnsBack,        // a corner turns straight back on itself
  kCutNotFinite,     // a cut point comes out an infinity or a NaN
  kCutsPastSide,     // the cuts at a side's two ends need more than its length
};

// True for the refusals of the point records by their count and the last
// one's number, which come before any point is looked at.
inline bool is_count_refusal(Refusal r) { return r == Refusal::kTooManyRecords || r == Refusal::kNumberTooLarge; }

// How the corners are cut.
struct CutRule {
  // The size of the cuts: the length of every cut line (the width), or with
  // `legs` the distance from each corner to both ends of its cut, or with
  // `round` the radius of every round. Its sign does not matter to the cuts;
  // a size below 0 closes and refuses nothing.
  double size = 5.0;
  // Equal legs: every cut lies `size` from its corner on both sides, whatever
  // the corner's angle, instead of being a line `size` long. The rule that a
  // side from the second point on be twice the size long does not apply.
  bool legs = false;
  // The corners whose cut does not fit are left sharp, not refused: taken in
  // the order of their cut's distance from the corner, the smallest first
  // (of distances that count as equal, see same_distance, the lower point
  // number first), each corner is cut when its distance fits on both of its
  // sides beside the cuts placed there already. A corner that turns straight
  // back is left sharp too.
  bool partial = false;
  // Round corners: every corner is an arc of radius |size| tangent to both
  // its sides, touching each t = |size| tan(|turn| / 2) from the corner, in
  // place of a cut line; `legs` does not matter then. As with legs, the rule
  // of twice the size does not apply.
  bool round = false;
};

// True when two distances of cuts from their corners count as equal: they
// differ by no more than 1e-9 of the larger. The partial rule's order of
// corners rests on it, so that corners of the same shape tie however the
// outline runs or lies (their distances come from differences of directions,
// which rounding may leave a unit in the last place apart).
bool same_distance(double a, double b);

// The reason and the place of a refusal. Point numbers are the host's: 1 to
// n, as the points were given; in a closed outline the last point has moved
// onto point 1 and is named so.
struct Reason {
  Refusal refusal = Refusal::kNone;
  int number = 0;       // the records counted (kTooManyRecords), the last
                        // record's number (kNumberTooLarge), the point that is
                        // not finite (kPointNotFinite)
  int from = 0, to = 0; // the side of the refusal; 0 when it is no side's
  int corner = 0;       // the corner of the refusal; 0 when it is no corner's
  double length = 0;    // the side's length (also the distance of two points
                        // that close)
  double needed = 0;    // the length it needs: twice the width, or its cuts
  double turn = 0;      // the corner's turn, in degrees (kTurnsBack)
  // kCutsPastSide: the one or two corners that cut the side, their turns in
  // degrees and their cuts' distances from them (together `needed`).
  int cutters = 0;
  int cutter[2] = {};
  double cutter_turn[2] = {};
  double cutter_t[2] = {};
  bool round = false;   // the corners were to be rounded (CutRule::round)
};

// An arc about `centre` of `radius`, drawn counter-clockwise from the angle
// `start` to the angle `end`: degrees counter-clockwise from the x axis, each
// in [0, 360) as the records write it (12 decimals), and never written alike.
struct Arc {
  Point centre = {};
  double radius = 0;
  double start = 0, end = 0;
};

// The cut at one corner: a straight line from S on the incoming side to E on
// the outgoing side, each at the same distance t from the corner; under the
// round rule the arc from S to E, tangent to both sides there.
struct Cut {
  Point S, E;
  int corner = 0;        // the corner's point number
  double t = 0;          // the cut's distance from the corner
  double turn = 0;       // the corner's turn, in degrees from 0 to 180
  // Left sharp (partial rule): S and E are the corner itself, and nothing is
  // cut there. Either the corner turns straight back, or the side from point
  // `from` to point `to` has only `room` left beside the cut at its other
  // end, less than t.
  bool sharp = false;
  bool turns_back = false;
  int from = 0, to = 0;
  double room = 0;
  // A round: `arc` from S to E. `flat`, a round with no arc: the corner does
  // not turn, or its arc's two ends would be written alike (or its radius as
  // 0); S and E are then the corner itself, where its sides meet.
  Arc arc = {};
  bool flat = false;
};

// One piece of the outline as it is drawn: a straight line from `from` to
// `to`, or with `is_arc` the arc `arc` (a round), which runs from `from` to
// `to` or, turning right, from `to` to `from`. `cut`: a corner's cut line or
// round, not a side.
struct Stroke {
  bool is_arc = false;
  bool cut = false;
  Point from = {}, to = {};
  Arc arc = {};
};

// The most strokes an outline can have: a side and a cut at every corner,
// and the last side.
inline constexpr int kMaxStrokes = 2 * kMaxPoints + 1;

struct Corners {
  Reason reason;
  bool closed = false;  // the last point lies closer than twice the size to
                        // the first (also for a refusal decided after closing)
  // The cuts in drawing order: an open outline's at points 2 to n - 1, a
  // closed one's at points 2 to n - 1 and then at point 1. None for an open
  // outline of two points.
  int count = 0;
  Cut cut[kMaxPoints] = {};
  // The outline as it is drawn, in order: an open one from its first point,
  // the side up to the first cut, then each corner's cut (a line, or a
  // round) and the side after it, to its last point; a closed one from the
  // side after the cut at point 1 round to that cut. A corner left sharp, or
  // a flat round, has no stroke of its own. Under the drafter's rules (legs,
  // partial, round) a line whose two ends are written alike is left out: it
  // would be a dot. Nothing when the outline is refused.
  int strokes = 0;
  Stroke stroke[kMaxStrokes] = {};
};

// Euclidean: the one measure of the sides, the cuts' room on them and the
// closing rule.
double distance(Point a, Point b);

// The refusal of the point records by their count and the last one's number,
// before any point is looked at: more than kMaxPoints records, or a last number
// above kMaxPoints.
Reason count_refusal(int records, int last_number);

// Cuts the corners of the outline points[0] to points[n - 1] (the host's
// points 1 to n, as read) as `rule` says, in these steps:
//   1. the points: refused for no point, one point, more than kMaxPoints, a size
//      or a point that is not finite;
//   2. closing: the outline is closed when its last point lies closer than
//      twice the size to its first (strictly); the last point then moves onto
//      the first, and the first point becomes a corner like the others, its
//      first side having the cuts at both its ends. Two points that close are
//      refused; two that do not are one side with no corner;
//   3. the sides: refused for a side whose length overflows, and with a width
//      (no legs, no round) and the whole rule, a side from the second point
//      on (in a closed outline: every side) shorter than twice the width;
//   4. each corner's distance t: |width / (2 cos(h))| with a width, h being
//      half the corner's turn; |size| with legs; |size| tan(|turn| / 2) for a
//      round. A corner that turns straight back is refused, or under the
//      partial rule left sharp;
//   5. the whole rule refuses a side whose two cuts together are longer than
//      it (the sharper a corner, the farther its cut lies from it); the
//      partial rule leaves sharp the corners that do not fit;
//   6. the cut points, or the round's arc, of every corner cut: refused when
//      one is not a finite number;
//   7. the strokes, in drawing order.
// An open outline's first and last points cut nothing.
Corners cut_corners(const Point* points, int n, const CutRule& rule);

// The same with a width, each corner cut whole.
inline Corners cut_corners(const Point* points, int n, double width) {
  return cut_corners(points, n, CutRule{.size = width});
}
