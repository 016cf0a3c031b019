#include "geometry/corners.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

using Outline = std::vector<Point>;

Corners cut(const Outline& points, double width, bool closed) {
  return cut_corners(points.data(), static_cast<int>(points.size()), width, closed);
}

// The width that makes the cut exactly 4 long at a corner whose outgoing side
// turns from direction 0 to the direction of (dx, dy): t = W / (2 cos(a/2)),
// so W = 8 cos(a/2), with a as atan2 gives it. For a right angle this is 4√2.
double width_for_cut_4(double dx, double dy) { return 8 * std::cos(0.5 * std::atan2(dy, dx)); }

const double kRight = width_for_cut_4(0, 1);    // a corner of 90°
const double k45 = width_for_cut_4(1, 1);       // a corner of 45°
const double kSharp = width_for_cut_4(-1, 1);   // a corner of 135°: cuts of 4 > W

// Coordinates lie between 64 and 256 and sides are short, so that the few
// units in the last place of atan2, cos and sin (cos(π/2) is 6e-17, not 0) are
// far below half a unit in the last place of a coordinate: on an axis-parallel
// side a cut point lies exactly t from its corner.
struct CutRow {
  const char* name;
  Outline points;
  double width;
  bool closed;
  int corner;  // index of the corner's point
  bool end;    // false: S, on the incoming side; true: E, on the outgoing side
  Point at;
};

const Outline kOpenLeft = {{100, 100}, {120, 100}, {120, 120}, {100, 120}};
// The square closed: its first point repeated after its last, then its second.
const Outline kSquare = {{100, 100}, {120, 100}, {120, 120}, {100, 120}, {100, 100}, {120, 100}};

TEST(Corners, CutPoints) {
  const CutRow rows[] = {
      {"open, turning left: S before the corner", kOpenLeft, kRight, false, 1, false, {116, 100}},
      {"open, turning left: E after the corner", kOpenLeft, kRight, false, 1, true, {120, 104}},
      {"open, the second corner's S", kOpenLeft, kRight, false, 2, false, {120, 116}},
      {"open, the last corner's E", kOpenLeft, kRight, false, 2, true, {116, 120}},
      {"open, turning right", {{100, 100}, {120, 100}, {120, 80}}, kRight, false, 1, true, {120, 96}},
      {"a 45° corner: S on the straight side", {{100, 100}, {120, 100}, {140, 120}}, k45, false, 1, false,
       {116, 100}},
      {"a 135° corner: S on the straight side", {{100, 100}, {120, 100}, {110, 110}}, kSharp, false, 1,
       false, {116, 100}},
      {"a 135° corner: E on the straight side", {{130, 110}, {120, 100}, {140, 100}}, kSharp, false, 1,
       true, {124, 100}},
      {"closed, the second point's cut: S", kSquare, kRight, true, 1, false, {116, 100}},
      {"closed, the third point's cut: E", kSquare, kRight, true, 2, true, {116, 120}},
      {"closed, the last point's cut: S", kSquare, kRight, true, 3, false, {104, 120}},
      {"closed, the first point's cut: S on the closing side", kSquare, kRight, true, 4, false, {100, 104}},
      {"closed, the first point's cut: E on the first side", kSquare, kRight, true, 4, true, {104, 100}},
  };
  for (const CutRow& r : rows) {
    Corners c = cut(r.points, r.width, r.closed);
    ASSERT_EQ(c.refusal, Refusal::kNone) << r.name;
    Point p = r.end ? c.cut[r.corner].E : c.cut[r.corner].S;
    EXPECT_EQ(p.x, r.at.x) << r.name;
    EXPECT_EQ(p.y, r.at.y) << r.name;
  }
}

TEST(Corners, TwoPointsHaveNoCut) {
  EXPECT_EQ(cut({{1, 2}, {30, 40}}, 5, false).refusal, Refusal::kNone);
}

struct RefusalRow {
  const char* name;
  Outline points;
  double width;
  bool closed;
  Refusal refusal;
};

TEST(Corners, Refusals) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  Outline twenty_one;
  for (int k = 0; k < kMaxOutline + 1; ++k) twenty_one.push_back({k * 100.0, (k % 2) * 100.0});
  Outline twenty(twenty_one.begin(), twenty_one.end() - 1);
  const RefusalRow rows[] = {
      {"more points than an outline holds", twenty_one, 5, false, Refusal::kTooManyPoints},
      {"as many as it holds", twenty, 5, false, Refusal::kNone},
      {"no point", {}, 5, false, Refusal::kNoCorner},
      {"one point", {{5, 5}}, 5, false, Refusal::kNoCorner},
      {"two points that close", {{0, 0}, {3, 4}}, 5, true, Refusal::kNoCorner},
      {"an infinite width", {{0, 0}, {100, 0}, {100, 100}}, inf, false, Refusal::kNotFinite},
      {"an infinite coordinate", {{0, 0}, {inf, 0}, {100, 100}}, 5, false, Refusal::kNotFinite},
      {"a NaN coordinate", {{0, 0}, {100, nan}, {100, 100}}, 5, false, Refusal::kNotFinite},
      {"the last point NaN", {{0, 0}, {100, 0}, {100, nan}}, 5, false, Refusal::kNotFinite},
      {"a second side of twice the width", {{0, 0}, {100, 0}, {110, 0}, {110, 100}}, 5, false, Refusal::kNone},
      {"a second side just short of it", {{0, 0}, {100, 0}, {109.999, 0}, {109.999, 100}}, 5, false,
       Refusal::kShortSide},
      {"a short last side", {{0, 0}, {100, 0}, {100, 100}, {100, 109.99}}, 5, false, Refusal::kShortSide},
      {"a side that overflows", {{0, 0}, {1e200, 0}, {1e200, 1e200}}, 5, false, Refusal::kShortSide},
      {"turning straight back", {{0, 0}, {100, 0}, {50, 0}}, 5, false, Refusal::kTurnsBack},
      {"a first side that overflows", {{-1e200, 0}, {1e200, 0}, {1e200, 100}}, 5, false, Refusal::kNotFinite},
      {"a negative width: no side too short", {{0, 0}, {100, 0}, {100, 5}}, -5, false, Refusal::kNone},
  };
  for (const RefusalRow& r : rows) EXPECT_EQ(cut(r.points, r.width, r.closed).refusal, r.refusal) << r.name;
}

// A negative width cuts as its absolute value does.
TEST(Corners, NegativeWidthCutsAsItsSize) {
  Corners c = cut(kOpenLeft, -kRight, false);
  ASSERT_EQ(c.refusal, Refusal::kNone);
  EXPECT_EQ(c.cut[1].S.x, 116);
  EXPECT_EQ(c.cut[1].E.y, 104);
}

// An open outline of n points: sides of 4 to 12 widths, turns of up to 150
// degrees either way, its last point well away from its first.
Outline open_outline(std::mt19937& random, int n, double width) {
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  for (;;) {
    Outline points{{unit(random) * 1000 - 500, unit(random) * 1000 - 500}};
    double heading = unit(random) * 6.283185307179586;
    for (int k = 1; k < n; ++k) {
      double side = width * (4 + 8 * unit(random));
      points.push_back({points.back().x + side * std::cos(heading), points.back().y + side * std::sin(heading)});
      heading += (unit(random) * 2 - 1) * 2.6179938779914944;
    }
    if (std::hypot(points.back().x - points[0].x, points.back().y - points[0].y) > 3 * width) return points;
  }
}

// A closed outline of n points: a convex polygon of n - 1 corners on a circle,
// sides of at least 4 widths, then its first point and its second again.
Outline closed_outline(std::mt19937& random, int n, double width) {
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  int corners = n - 1;
  std::vector<double> gaps;
  double sum = 0;
  for (int k = 0; k < corners; ++k) sum += gaps.emplace_back(0.8 + 0.4 * unit(random));
  double smallest = 7;
  for (double& g : gaps) smallest = std::min(smallest, g = g / sum * 6.283185307179586);
  double radius = 4 * width / (2 * std::sin(smallest / 2)) * (1 + unit(random));
  Point centre{unit(random) * 1000 - 500, unit(random) * 1000 - 500};
  double angle = unit(random) * 6.283185307179586;
  Outline points;
  for (int k = 0; k < corners; ++k) {
    points.push_back({centre.x + radius * std::cos(angle), centre.y + radius * std::sin(angle)});
    angle += gaps[k];
  }
  points.push_back(points[0]);
  points.push_back(points[1]);
  return points;
}

// Every cut of every generated outline is a line of the width's length
// between its two sides.
TEST(Corners, GeometricInvariants) {
  std::mt19937 random(2026);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  // Coordinates of up to a few thousand keep a cut's length to about 1e-12
  // of it; this leaves room for that and nothing more.
  const double kLengthTolerance = 1e-9;
  int tried = 0;
  for (int n = 3; n <= 19; ++n) {
    for (int round = 0; round < 12; ++round) {
      bool closed = round % 2 == 1;
      if (closed && n < 4) continue;  // three points that close turn straight back
      double width = 0.5 + 15 * unit(random);
      Outline points = closed ? closed_outline(random, n, width) : open_outline(random, n, width);
      std::string where = "n=" + std::to_string(n) + " round=" + std::to_string(round);
      Corners c = cut(points, width, closed);
      ASSERT_EQ(c.refusal, Refusal::kNone) << where;
      for (int k = 1; k + 1 < static_cast<int>(points.size()); ++k) {
        const Cut& x = c.cut[k];
        ASSERT_NEAR(std::hypot(x.E.x - x.S.x, x.E.y - x.S.y), width, width * kLengthTolerance)
            << where << " corner " << k;
      }
      ++tried;
    }
  }
  EXPECT_GT(tried, 150);
}

}  // namespace
