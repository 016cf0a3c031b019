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

// The cuts at the two ends of a side may take up all of it but no more. Each
// outline is drawn, or refused for no other reason.
TEST(Corners, CutsFitTheirSides) {
  // Two 135° corners, each cut 4 from it, at the ends of a side of 8 + d.
  auto middle = [](double d) {
    double x = 108 + d;
    return Outline{{150, 150}, {100, 100}, {x, 100}, {x - 50, 150}};
  };
  // An open outline's first side, 4 + d long, and a right-angled corner at
  // its end, cut 4 from it.
  auto first = [](double d) { return Outline{{96 - d, 100}, {100, 100}, {100, 120}}; };
  // An open outline's last side, 4 + d long, from a corner of 161.6° cut 4
  // from it.
  auto last = [](double d) { return Outline{{130, 110}, {100, 100}, {104 + d, 100}}; };
  const double kLast = width_for_cut_4(-30, 10);
  // Closed, with 135° corners cut 4 from them at both ends of its first side,
  // 8 + d long (the outline crosses itself).
  auto closed = [](double d) {
    double x = 108 + d;
    return Outline{{100, 100}, {x, 100}, {x - 50, 150}, {150, 150}, {100, 100}, {x, 100}};
  };
  auto opened = [](Outline points) {
    points.pop_back();
    return points;
  };
  const double d = 1e-12;
  const RefusalRow rows[] = {
      {"a side exactly as long as its two cuts", middle(0), kSharp, false, Refusal::kNone},
      {"a side just longer", middle(d), kSharp, false, Refusal::kNone},
      {"a side just shorter", middle(-d), kSharp, false, Refusal::kCutsPastSide},
      {"an open first side exactly as long as its cut", first(0), kRight, false, Refusal::kNone},
      {"an open first side just shorter", first(-d), kRight, false, Refusal::kCutsPastSide},
      {"an open last side exactly as long as its cut", last(0), kLast, false, Refusal::kNone},
      {"an open last side just shorter", last(-d), kLast, false, Refusal::kCutsPastSide},
      {"a closed first side exactly as long as its two cuts", closed(0), kSharp, true, Refusal::kNone},
      {"a closed first side just shorter", closed(-d), kSharp, true, Refusal::kCutsPastSide},
      {"the same points open: the first point cuts nothing", opened(closed(-d)), kSharp, false,
       Refusal::kNone},
  };
  for (const RefusalRow& r : rows) EXPECT_EQ(cut(r.points, r.width, r.closed).refusal, r.refusal) << r.name;

  // Cuts that just meet leave a piece of length 0 between them.
  Corners c = cut(middle(0), kSharp, false);
  EXPECT_EQ(c.cut[1].E.x, 104);
  EXPECT_EQ(c.cut[2].S.x, 104);
  c = cut(first(0), kRight, false);
  EXPECT_EQ(c.cut[1].S.x, 96);
  c = cut(closed(0), kSharp, true);
  EXPECT_EQ(c.cut[4].E.x, 104);
  EXPECT_EQ(c.cut[1].S.x, 104);
}

// A negative width cuts as its absolute value does.
TEST(Corners, NegativeWidthCutsAsItsSize) {
  Corners c = cut(kOpenLeft, -kRight, false);
  ASSERT_EQ(c.refusal, Refusal::kNone);
  EXPECT_EQ(c.cut[1].S.x, 116);
  EXPECT_EQ(c.cut[1].E.y, 104);
}

// An open outline of n points: sides of `shortest` to 12 widths, turns of up
// to `turn` radians either way, its last point well away from its first.
Outline open_outline(std::mt19937& random, int n, double width, double shortest, double turn) {
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  for (;;) {
    Outline points{{unit(random) * 1000 - 500, unit(random) * 1000 - 500}};
    double heading = unit(random) * 6.283185307179586;
    for (int k = 1; k < n; ++k) {
      double side = width * (shortest + (12 - shortest) * unit(random));
      points.push_back({points.back().x + side * std::cos(heading), points.back().y + side * std::sin(heading)});
      heading += (unit(random) * 2 - 1) * turn;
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

// Where p lies along the side from a to b: 0 at a, 1 at b.
double along_side(Point p, Point a, Point b) {
  double dx = b.x - a.x, dy = b.y - a.y;
  return ((p.x - a.x) * dx + (p.y - a.y) * dy) / (dx * dx + dy * dy);
}

// How far p lies off the line through a and b.
double off_side(Point p, Point a, Point b) {
  double dx = b.x - a.x, dy = b.y - a.y;
  return std::fabs((p.x - a.x) * dy - (p.y - a.y) * dx) / std::hypot(dx, dy);
}

// Checks every cut of a drawn outline: a line of the width's length, from a
// point on its incoming side to one on its outgoing side, each between the
// side's ends, and the cuts at a side's two ends in order along it.
void check_cuts(const Outline& points, const Corners& c, double width, bool closed, const std::string& where) {
  // Coordinates of up to a few thousand keep a cut's length and its points
  // to about 1e-12 of the width; this leaves room for that and nothing more.
  const double kTolerance = 1e-9;
  int n = static_cast<int>(points.size());
  for (int k = 1; k + 1 < n; ++k) {
    const Cut& x = c.cut[k];
    std::string at = where + " corner " + std::to_string(k);
    ASSERT_NEAR(std::hypot(x.E.x - x.S.x, x.E.y - x.S.y), width, width * kTolerance) << at;
    Point before = points[k - 1], corner = points[k], after = points[k + 1];
    ASSERT_NEAR(off_side(x.S, before, corner), 0, width * kTolerance) << at;
    ASSERT_NEAR(off_side(x.E, corner, after), 0, width * kTolerance) << at;
    double s = along_side(x.S, before, corner), e = along_side(x.E, corner, after);
    ASSERT_TRUE(s >= -kTolerance && s <= 1 + kTolerance) << at << " S at " << s;
    ASSERT_TRUE(e >= -kTolerance && e <= 1 + kTolerance) << at << " E at " << e;
    // The cut at the outgoing side's far end, if any, begins no earlier.
    int next = k + 2 < n ? k + 1 : closed ? 1 : 0;
    if (next > 0) {
      ASSERT_LE(e, along_side(c.cut[next].S, corner, after) + kTolerance) << at;
    }
  }
}

// Every generated outline that passes the side check is cut within its sides.
TEST(Corners, GeometricInvariants) {
  std::mt19937 random(2026);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  int tried = 0;
  for (int n = 3; n <= 19; ++n) {
    for (int round = 0; round < 12; ++round) {
      bool closed = round % 2 == 1;
      if (closed && n < 4) continue;  // three points that close turn straight back
      double width = 0.5 + 15 * unit(random);
      Outline points = closed ? closed_outline(random, n, width)
                              : open_outline(random, n, width, 4, 2.6179938779914944);  // up to 150°
      std::string where = "n=" + std::to_string(n) + " round=" + std::to_string(round);
      Corners c = cut(points, width, closed);
      ASSERT_EQ(c.refusal, Refusal::kNone) << where;
      check_cuts(points, c, width, closed, where);
      ++tried;
    }
  }
  EXPECT_GT(tried, 150);
}

// Corners of up to 175°, whose cuts grow to 11 widths, on sides of 2 widths
// and more: the cuts that do not fit their sides are refused, all others drawn
// within them.
TEST(Corners, SharpCornersAreCutWithinTheirSides) {
  std::mt19937 random(13);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  int drawn = 0, refused = 0;
  for (int round = 0; round < 3000; ++round) {
    int n = 3 + round % 17;
    double width = 0.5 + 15 * unit(random);
    Outline points = open_outline(random, n, width, 2, 3.0543261909900767);  // up to 175°
    Corners c = cut(points, width, false);
    std::string where = "round=" + std::to_string(round);
    if (c.refusal == Refusal::kNone) {
      check_cuts(points, c, width, false, where);
      ++drawn;
    } else {
      ASSERT_EQ(c.refusal, Refusal::kCutsPastSide) << where;
      ++refused;
    }
  }
  EXPECT_GT(drawn, 100);
  EXPECT_GT(refused, 100);
}

}  // namespace
