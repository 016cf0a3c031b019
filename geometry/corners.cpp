#include "geometry/corners.h"

#include <cmath>
#include <initializer_list>

namespace {

// A corner whose half-turn has a cosine below this turns straight back on
// itself. Rounding alone leaves about 6e-17 at an exact reversal, which would
// give cuts 1e16 times the width; 1e-9 refuses only turns within about 2e-9
// rad of 180 degrees, where the cut would already exceed 5e8 times the width.
constexpr double kStraightBack = 1e-9;

constexpr double kPi = 3.14159265358979323846;

double direction(Point a, Point b) { return std::atan2(b.y - a.y, b.x - a.x); }

Point along(Point origin, double angle, double length) {
  return Point{origin.x + std::cos(angle) * length, origin.y + std::sin(angle) * length};
}

bool finite(Point p) { return std::isfinite(p.x) && std::isfinite(p.y); }

// The size of a turn from direction a1 to a2, in degrees from 0 to 180.
double turn_degrees(double a1, double a2) {
  double turn = std::fabs(std::remainder(a2 - a1, 2 * kPi));
  return turn * 180 / kPi;
}

Corners refused(const Reason& why) {
  Corners c{};
  c.reason = why;
  return c;
}

Corners refused(Refusal refusal) {
  Reason why;
  why.refusal = refusal;
  return refused(why);
}

Corners refused_side(Refusal refusal, int from, int to, double length, double needed) {
  Reason why;
  why.refusal = refusal;
  why.from = from, why.to = to;
  why.length = length, why.needed = needed;
  return refused(why);
}

Corners refused_corner(Refusal refusal, int corner, double turn) {
  Reason why;
  why.refusal = refusal;
  why.corner = corner;
  why.turn = turn;
  return refused(why);
}

}  // namespace

double distance(Point a, Point b) {
  double dx = b.x - a.x;
  double dy = b.y - a.y;
  return std::sqrt(dx * dx + dy * dy);
}

Reason count_refusal(int records, int last_number) {
  Reason why;
  if (records > HPmax) why.refusal = Refusal::kTooManyRecords, why.number = records;
  else if (last_number > HPmax) why.refusal = Refusal::kNumberTooLarge, why.number = last_number;
  return why;
}

Corners cut_corners(const Point* points, int n, double width) {
  if (n <= 0) return refused(Refusal::kNoPoint);
  if (n == 1) return refused(Refusal::kOnePoint);
  if (n > HPmax) return refused(count_refusal(n, 0));
  if (!std::isfinite(width)) return refused(Refusal::kWidthNotFinite);
  for (int k = 0; k < n; ++k) {
    if (!finite(points[k])) {
      Reason why;
      why.refusal = Refusal::kPointNotFinite;
      why.number = k + 1;
      return refused(why);
    }
  }

  // A closed outline is cut as the open one through its points with the last
  // moved onto the first and the second repeated after it: the first point is
  // then the corner at wrapped[n - 1]. number[] gives each wrapped point's
  // host number.
  double from_first = distance(points[0], points[n - 1]);
  bool closed = from_first < 2 * width;
  // Every refusal from here on says whether the outline closed.
  auto as_closed = [closed](Corners r) {
    r.closed = closed;
    return r;
  };
  if (closed && n == 2) return as_closed(refused_side(Refusal::kNoCorner, 1, 2, from_first, 2 * width));
  Point wrapped[HPmax + 1];
  int number[HPmax + 1];
  int m = closed ? n + 1 : n;
  for (int k = 0; k < n; ++k) wrapped[k] = points[k], number[k] = k + 1;
  if (closed) {
    wrapped[n - 1] = points[0], number[n - 1] = 1;
    wrapped[n] = points[1], number[n] = 2;
  }

  for (int k = 1; k + 1 < m; ++k) {
    double side = distance(wrapped[k], wrapped[k + 1]);
    if (!std::isfinite(side))
      return as_closed(refused_side(Refusal::kSideTooLong, number[k], number[k + 1], side, 2 * width));
    if (side < 2 * width)
      return as_closed(refused_side(Refusal::kShortSide, number[k], number[k + 1], side, 2 * width));
  }

  // The corner at wrapped[k], between the incoming side from wrapped[k - 1]
  // and the outgoing side to wrapped[k + 1], is cut[k - 1].
  Corners c{};
  c.closed = closed;
  c.count = m - 2;
  double t_at[HPmax + 1] = {};  // the cut's distance from each corner
  double turn_at[HPmax + 1] = {};
  for (int k = 1; k + 1 < m; ++k) {
    Point before = wrapped[k - 1], corner = wrapped[k], after = wrapped[k + 1];
    double length = distance(before, corner);
    double a1 = direction(before, corner);
    double a2 = direction(corner, after);
    double half_turn = std::cos(0.5 * (a2 - a1));
    turn_at[k] = turn_degrees(a1, a2);
    if (std::fabs(half_turn) < kStraightBack)
      return as_closed(refused_corner(Refusal::kTurnsBack, number[k], turn_at[k]));
    double t = std::fabs(0.5 * width / half_turn);
    t_at[k] = t;
    Cut& cut = c.cut[k - 1];
    cut.S = along(before, a1, length - t);
    cut.E = along(corner, a2, t);
    if (!finite(cut.S) || !finite(cut.E))
      return as_closed(refused_corner(Refusal::kCutNotFinite, number[k], turn_at[k]));
  }
  // Cuts that together need more than their side pass each other, and their
  // points lie beyond the side's ends: the outline drawn would not be the one
  // given. Cuts that just meet are drawn, with a piece of length 0 between.
  // An open outline's first and last points cut nothing. A closed outline's
  // first side comes again as its last, wrapped[m - 2] to wrapped[m - 1], and
  // is measured there, between the cuts at its first and second points.
  for (int k = closed ? 1 : 0; k + 1 < m; ++k) {
    // The corners at the side's start and end; 0 for an open outline's first
    // and last points, which cut nothing.
    int start = k;
    int end = k + 2 < m ? k + 1 : closed ? 1 : 0;
    double need = (start > 0 ? t_at[start] : 0.0) + (end > 0 ? t_at[end] : 0.0);
    double side = distance(wrapped[k], wrapped[k + 1]);
    if (need > side) {
      Corners r = refused_side(Refusal::kCutsPastSide, number[k], number[k + 1], side, need);
      for (int corner : {start, end}) {
        if (corner == 0) continue;
        int j = r.reason.cutters++;
        r.reason.cutter[j] = number[corner];
        r.reason.cutter_turn[j] = turn_at[corner];
      }
      return as_closed(r);
    }
  }
  c.reason.refusal = Refusal::kNone;
  return c;
}
