#include "geometry/corners.h"

#include <cmath>

namespace {

// A corner whose half-turn has a cosine below this turns straight back on
// itself. Rounding alone leaves about 6e-17 at an exact reversal, which would
// give cuts 1e16 times the width; 1e-9 refuses only turns within about 2e-9
// rad of 180 degrees, where the cut would already exceed 5e8 times the width.
constexpr double kStraightBack = 1e-9;

double direction(Point a, Point b) { return std::atan2(b.y - a.y, b.x - a.x); }

Point along(Point origin, double angle, double length) {
  return Point{origin.x + std::cos(angle) * length, origin.y + std::sin(angle) * length};
}

bool finite(Point p) { return std::isfinite(p.x) && std::isfinite(p.y); }

Corners refused(Refusal why) {
  Corners c{};
  c.refusal = why;
  return c;
}

}  // namespace

double distance(Point a, Point b) {
  double dx = b.x - a.x;
  double dy = b.y - a.y;
  return std::sqrt(dx * dx + dy * dy);
}

Corners cut_corners(const Point* points, int n, double width, bool closed) {
  if (n > kMaxOutline) return refused(Refusal::kTooManyPoints);
  if (!std::isfinite(width)) return refused(Refusal::kNotFinite);
  for (int k = 0; k < n; ++k)
    if (!finite(points[k])) return refused(Refusal::kNotFinite);
  // Two points that do not close are one side with no corner to cut.
  if (n < 3 && (closed || n < 2)) return refused(Refusal::kNoCorner);

  for (int k = 1; k + 1 < n; ++k) {
    double side = distance(points[k], points[k + 1]);
    if (side < 2 * width || !std::isfinite(side)) return refused(Refusal::kShortSide);
  }

  // The corner at points[k], between the incoming side from points[k - 1]
  // and the outgoing side to points[k + 1].
  Corners c{};
  double t_at[kMaxOutline] = {};  // the cut's distance from each corner
  for (int k = 1; k + 1 < n; ++k) {
    Point before = points[k - 1], corner = points[k], after = points[k + 1];
    double length = distance(before, corner);
    double a1 = direction(before, corner);
    double a2 = direction(corner, after);
    double half_turn = std::cos(0.5 * (a2 - a1));
    if (std::fabs(half_turn) < kStraightBack) return refused(Refusal::kTurnsBack);
    double t = std::fabs(0.5 * width / half_turn);
    t_at[k] = t;
    c.cut[k].S = along(before, a1, length - t);
    c.cut[k].E = along(corner, a2, t);
    if (!finite(c.cut[k].S) || !finite(c.cut[k].E)) return refused(Refusal::kNotFinite);
  }
  // Cuts that together need more than their side pass each other, and their
  // points lie beyond the side's ends: the outline drawn would not be the one
  // given. Cuts that just meet are drawn, with a piece of length 0 between.
  // An open outline's first and last points cut nothing. A closed outline's
  // first side comes again as its last, points[n - 2] to points[n - 1], and
  // is measured there, between the cuts at its first and second points.
  for (int k = closed ? 1 : 0; k + 1 < n; ++k) {
    double at_start = k > 0 ? t_at[k] : 0.0;
    double at_end = k + 2 < n ? t_at[k + 1] : closed ? t_at[1] : 0.0;
    if (at_start + at_end > distance(points[k], points[k + 1])) return refused(Refusal::kCutsPastSide);
  }
  c.refusal = Refusal::kNone;
  return c;
}
