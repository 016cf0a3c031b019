// The corners of an outline cut off: the chamfer's geometry as a function of
// the points alone, with no run state, files or traces.
#pragma once

struct Point {
  double x, y;
};

// The most points an outline can have: 19 and, once closed, the repeated
// second point.
inline constexpr int kMaxOutline = 20;

// Why an outline cannot be cut.
enum class Refusal {
  kNone,
  kTooManyPoints,  // more than kMaxOutline points
  kNotFinite,      // the width, a point or a cut point is not a finite number
  kNoCorner,       // fewer than two points, or two points that close
  kShortSide,      // a side from the second point on is shorter than twice the width
  kTurnsBack,      // a corner turns straight back on itself
  kCutsPastSide,   // the cuts at a side's two ends need more than its length
};

// The cut at one corner: a straight line from S on the incoming side to E on
// the outgoing side, each at the same distance t from the corner.
struct Cut {
  Point S, E;
};

struct Corners {
  Refusal refusal;
  // cut[k] is the cut at points[k], for k = 1 to n - 2 (none for two points).
  Cut cut[kMaxOutline];
};

// Euclidean: the one measure of the sides, the cuts' room on them and the
// closing rule.
double distance(Point a, Point b);

// Cuts every corner of the outline through points[0] to points[n - 1] with a
// line of length |width|, the cut at a corner lying t = |width / (2 cos(h))|
// from it on both sides, h being half the corner's turn.
//
// A closed outline comes with its first point repeated after its last and
// then its second, so that its first corner is cut as points[n - 2]; its first
// side then has the cuts at both its ends, like every side between two
// corners. An open outline's first and last points cut nothing.
//
// Refuses (and gives no cut) when a side from points[1] on is shorter than
// twice the width, or when for any side the cut at its start and the one at
// its end together are longer than the side: the sharper a corner, the
// farther its cut lies from it, without bound.
Corners cut_corners(const Point* points, int n, double width, bool closed);
