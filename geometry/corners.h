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
inline constexpr int HPmax = 19;

// Why an outline cannot be cut.
enum class Refusal {
  kNone,
  kTooManyRecords,   // more point records than HPmax
  kNumberTooLarge,   // the last point record's number is above HPmax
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
  // `legs` the distance from each corner to both ends of its cut. Its sign
  // does not matter to the cuts; a size below 0 closes and refuses nothing.
  double size = 5.0;
  // Equal legs: every cut lies `size` from its corner on both sides, whatever
  // the corner's angle, instead of being a line `size` long. The rule that a
  // side from the second point on be twice the size long does not apply.
  bool legs = false;
  // The corners whose cut does not fit are left sharp, not refused: taken in
  // the order of their cut's distance from the corner, the smallest first
  // (the lower point number first among equals), each corner is cut when its
  // distance fits on both of its sides beside the cuts placed there already.
  // A corner that turns straight back is left sharp too.
  bool partial = false;
};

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
};

// The cut at one corner: a straight line from S on the incoming side to E on
// the outgoing side, each at the same distance t from the corner.
struct Cut {
  Point S, E;
  int corner = 0;        // the corner's point number
  double t = 0;          // the cut's distance from the corner
  // Left sharp (partial rule): S and E are the corner itself, and nothing is
  // cut there. Either the corner turns straight back (`turn` its turn in
  // degrees), or the side from point `from` to point `to` has only `room`
  // left beside the cut at its other end, less than t.
  bool sharp = false;
  bool turns_back = false;
  double turn = 0;
  int from = 0, to = 0;
  double room = 0;
};

struct Corners {
  Reason reason;
  bool closed = false;  // the last point lies closer than twice the width to the
                        // first (also for a refusal decided after closing)
  // The cuts in drawing order: an open outline's at points 2 to n - 1, a
  // closed one's at points 2 to n - 1 and then at point 1. None for an open
  // outline of two points.
  int count = 0;
  Cut cut[HPmax] = {};
};

// Euclidean: the one measure of the sides, the cuts' room on them and the
// closing rule.
double distance(Point a, Point b);

// The refusal of the point records by their count and the last one's number,
// before any point is looked at: more than HPmax records, or a last number
// above HPmax.
Reason count_refusal(int records, int last_number);

// Cuts the corners of the outline points[0] to points[n - 1] (the host's
// points 1 to n, as read) as `rule` says. With a width (rule.size, the rule
// without legs) a corner's cut is a line |width| long lying
// t = |width / (2 cos(h))| from it on both sides, h being half the corner's
// turn; with legs it lies t = |size| from it.
//
// The outline is closed when its last point lies closer than twice the size
// to its first (strictly): the last point then moves onto the first, and the
// first point becomes a corner like the others, its first side having the
// cuts at both its ends. An open outline's first and last points cut nothing;
// two points that do not close are one side with no corner.
//
// Refuses, giving no cut, for no point, one point, more than HPmax, two
// points that close, a width or point that is not finite, a side whose
// length overflows, and a cut point that is not finite. Unless the rule is
// partial, it also refuses a corner that turns straight back and a side
// whose two cuts together are longer than it (the sharper a corner, the
// farther its cut lies from it, without bound); with a width and without
// legs, also a side from the second point on (in a closed outline: every
// side) shorter than twice the width.
Corners cut_corners(const Point* points, int n, const CutRule& rule);

// The same with a width, each corner cut whole.
inline Corners cut_corners(const Point* points, int n, double width) {
  return cut_corners(points, n, CutRule{.size = width});
}
