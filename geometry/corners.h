// The corners of an outline cut off: the chamfer's geometry as a function of
// the points alone, with no run state, files or traces. It decides whether
// the outline closes, cuts every corner, or says why it cannot and where.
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
  // kCutsPastSide: the one or two corners that cut the side, and their turns
  // in degrees.
  int cutters = 0;
  int cutter[2] = {};
  double cutter_turn[2] = {};
};

// The cut at one corner: a straight line from S on the incoming side to E on
// the outgoing side, each at the same distance t from the corner.
struct Cut {
  Point S, E;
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
// before any point is looked at: more than HPmax records, or a last
// number above HPmax.
Reason count_refusal(int records, int last_number);

// Cuts every corner of the outline points[0] to points[n - 1] (the host's
// points 1 to n, as read) with a line of length |width|, the cut at a corner
// lying t = |width / (2 cos(h))| from it on both sides, h being half the
// corner's turn.
//
// The outline is closed when its last point lies closer than twice the width
// to its first (strictly): the last point then moves onto the first, and the
// first point becomes a corner like the others, its first side having the
// cuts at both its ends. An open outline's first and last points cut nothing;
// two points that do not close are one side with no corner.
//
// Refuses, giving no cut, for no point, one point, more than HPmax, two
// points that close, a width or point that is not finite, a side from the
// second point on (in a closed outline: every side) shorter than twice the
// width or of a length that overflows, a corner that turns straight back, a
// cut point that is not finite, and a side whose two cuts together are longer
// than it: the sharper a corner, the farther its cut lies from it, without
// bound.
Corners cut_corners(const Point* points, int n, double width);
