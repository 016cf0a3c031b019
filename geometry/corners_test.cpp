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

constexpr double kPi = 3.14159265358979323846;

Corners cut(const Outline& points, double width) {
  return cut_corners(points.data(), static_cast<int>(points.size()), width);
}

// The width that makes the cut exactly 4 long at a corner whose outgoing side
// turns from direction 0 to the direction of (dx, dy): t = W / (2 cos(a/2)),
// so W = 8 cos(a/2), with a as atan2 gives it. For a right angle this is 4√2.
double width_for_cut_4(double dx, double dy) { return 8 * std::cos(0.5 * std::atan2(dy, dx)); }

const double kRight = width_for_cut_4(0, 1);    // a corner of 90°
const double k45 = width_for_cut_4(1, 1);       // a corner of 45°
const double kSharp = width_for_cut_4(-1, 1);   // a corner of 135°: cuts of 4 > W
const double kDiagonal = 2 * std::sqrt(2.0);    // 4 along a side at 45°

// An outline as the host gives it, and every cut it must get, exactly, in
// drawing order. Coordinates lie between 64 and 256 and sides are short, so
// that the few units in the last place of atan2, cos and sin (cos(π/2) is
// 6e-17, not 0) are far below half a unit in the last place of a coordinate.
struct CutRow {
  const char* name;
  Outline points;
  double width;
  bool closed;
  std::vector<Cut> cuts;
};

const Outline kOpenLeft = {{100, 100}, {120, 100}, {120, 120}, {100, 120}};
// The square's cuts, from its second point round to its first.
const std::vector<Cut> kSquareCuts = {{.S = {116, 100}, .E = {120, 104}},
                                      {.S = {120, 116}, .E = {116, 120}},
                                      {.S = {104, 120}, .E = {100, 116}},
                                      {.S = {100, 104}, .E = {104, 100}}};

TEST(Corners, CutPoints) {
  const CutRow rows[] = {
      {.name = "open, turning left twice", .points = kOpenLeft, .width = kRight, .closed = false,
       .cuts = {{.S = {116, 100}, .E = {120, 104}}, {.S = {120, 116}, .E = {116, 120}}}},
      {.name = "open, turning right", .points = {{100, 100}, {120, 100}, {120, 80}}, .width = kRight,
       .closed = false, .cuts = {{.S = {116, 100}, .E = {120, 96}}}},
      {.name = "a 45° corner", .points = {{100, 100}, {120, 100}, {140, 120}}, .width = k45, .closed = false,
       .cuts = {{.S = {116, 100}, .E = {120 + kDiagonal, 100 + kDiagonal}}}},
      {.name = "a 135° corner", .points = {{100, 100}, {120, 100}, {110, 110}}, .width = kSharp,
       .closed = false, .cuts = {{.S = {116, 100}, .E = {120 - kDiagonal, 100 + kDiagonal}}}},
      {.name = "a 135° corner from a diagonal", .points = {{130, 110}, {120, 100}, {140, 100}}, .width = kSharp,
       .closed = false, .cuts = {{.S = {120 + kDiagonal, 100 + kDiagonal}, .E = {124, 100}}}},
      {.name = "closed: the last point on the first", .points = {{100, 100}, {120, 100}, {120, 120}, {100, 120}, {100, 100}},
       .width = kRight, .closed = true, .cuts = kSquareCuts},
      {.name = "closed: the last point near the first moves onto it",
       .points = {{100, 100}, {120, 100}, {120, 120}, {100, 120}, {101, 103}}, .width = kRight, .closed = true,
       .cuts = kSquareCuts},
  };
  for (const CutRow& r : rows) {
    Corners c = cut(r.points, r.width);
    ASSERT_EQ(c.reason.refusal, Refusal::kNone) << r.name;
    EXPECT_EQ(c.closed, r.closed) << r.name;
    ASSERT_EQ(c.count, static_cast<int>(r.cuts.size())) << r.name;
    for (int k = 0; k < c.count; ++k) {
      std::string at = std::string(r.name) + ", cut " + std::to_string(k);
      EXPECT_EQ(c.cut[k].S.x, r.cuts[k].S.x) << at;
      EXPECT_EQ(c.cut[k].S.y, r.cuts[k].S.y) << at;
      EXPECT_EQ(c.cut[k].E.x, r.cuts[k].E.x) << at;
      EXPECT_EQ(c.cut[k].E.y, r.cuts[k].E.y) << at;
    }
  }
}

// The outline closes when its last point lies strictly closer than twice the
// width to its first: its first point is then cut too.
TEST(Corners, ClosesOnlyStrictlyWithinTwiceTheWidth) {
  struct {
    const char* name;
    Point last;
    double width;
    bool closed;
    int cuts;
  } rows[] = {
      {"exactly twice the width away", {0, 10}, 5, false, 3},
      {"just within", {0, 9.999}, 5, true, 4},
      {"a negative width closes nothing", {0, 0}, -5, false, 3},
  };
  for (const auto& r : rows) {
    Corners c = cut({{0, 0}, {100, 0}, {100, 100}, {0, 100}, r.last}, r.width);
    ASSERT_EQ(c.reason.refusal, Refusal::kNone) << r.name;
    EXPECT_EQ(c.closed, r.closed) << r.name;
    EXPECT_EQ(c.count, r.cuts) << r.name;
  }
}

TEST(Corners, TwoPointsHaveNoCut) {
  Corners c = cut({{1, 2}, {30, 40}}, 5);
  EXPECT_EQ(c.reason.refusal, Refusal::kNone);
  EXPECT_FALSE(c.closed);
  EXPECT_EQ(c.count, 0);
}

struct RefusalRow {
  const char* name;
  Outline points;
  double width;
  Refusal refusal;
};

// The edges of each refusal; the reason and place of each are in refusal_test.
TEST(Corners, Refusals) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  Outline twenty;
  for (int k = 0; k < kMaxPoints + 1; ++k) twenty.push_back({k * 100.0, (k % 2) * 100.0});
  Outline nineteen(twenty.begin(), twenty.end() - 1);
  const RefusalRow rows[] = {
      {.name = "more points than an outline holds", .points = twenty, .width = 5,
       .refusal = Refusal::kTooManyRecords},
      {.name = "as many as it holds", .points = nineteen, .width = 5, .refusal = Refusal::kNone},
      {.name = "an infinite coordinate", .points = {{0, 0}, {inf, 0}, {100, 100}}, .width = 5,
       .refusal = Refusal::kPointNotFinite},
      {.name = "the last point NaN", .points = {{0, 0}, {100, 0}, {100, nan}}, .width = 5,
       .refusal = Refusal::kPointNotFinite},
      {.name = "a NaN width", .points = {{0, 0}, {100, 0}, {100, 100}}, .width = nan,
       .refusal = Refusal::kWidthNotFinite},
      {.name = "a second side of twice the width", .points = {{0, 0}, {100, 0}, {110, 0}, {110, 100}}, .width = 5,
       .refusal = Refusal::kNone},
      {.name = "a second side just short of it", .points = {{0, 0}, {100, 0}, {109.999, 0}, {109.999, 100}},
       .width = 5, .refusal = Refusal::kShortSide},
      {.name = "a short last side", .points = {{0, 0}, {100, 0}, {100, 100}, {100, 109.99}}, .width = 5,
       .refusal = Refusal::kShortSide},
      {.name = "a short first side is held to its cut only", .points = {{0, 0}, {4, 0}, {4, 100}}, .width = 5,
       .refusal = Refusal::kNone},
      {.name = "three points closing turn straight back", .points = {{0, 0}, {100, 0}, {3, 0}}, .width = 5,
       .refusal = Refusal::kTurnsBack},
      {.name = "a negative width: no side too short", .points = {{0, 0}, {100, 0}, {100, 5}}, .width = -5,
       .refusal = Refusal::kNone},
  };
  for (const RefusalRow& r : rows) EXPECT_EQ(cut(r.points, r.width).reason.refusal, r.refusal) << r.name;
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
    return Outline{{100, 100}, {x, 100}, {x - 50, 150}, {150, 150}, {100, 100}};
  };
  auto unclosed = [](Outline points) {
    points.pop_back();
    return points;
  };
  const double d = 1e-12;
  const RefusalRow rows[] = {
      {"a side exactly as long as its two cuts", middle(0), kSharp, Refusal::kNone},
      {"a side just longer", middle(d), kSharp, Refusal::kNone},
      {"a side just shorter", middle(-d), kSharp, Refusal::kCutsPastSide},
      {"an open first side exactly as long as its cut", first(0), kRight, Refusal::kNone},
      {"an open first side just shorter", first(-d), kRight, Refusal::kCutsPastSide},
      {"an open last side exactly as long as its cut", last(0), kLast, Refusal::kNone},
      {"an open last side just shorter", last(-d), kLast, Refusal::kCutsPastSide},
      {"a closed first side exactly as long as its two cuts", closed(0), kSharp, Refusal::kNone},
      {"a closed first side just shorter", closed(-d), kSharp, Refusal::kCutsPastSide},
      {"the same points without the closing one: the first point cuts nothing", unclosed(closed(-d)), kSharp,
       Refusal::kNone},
  };
  for (const RefusalRow& r : rows) EXPECT_EQ(cut(r.points, r.width).reason.refusal, r.refusal) << r.name;

  // Cuts that just meet leave a piece of length 0 between them.
  Corners c = cut(middle(0), kSharp);
  EXPECT_EQ(c.cut[0].E.x, 104);
  EXPECT_EQ(c.cut[1].S.x, 104);
  c = cut(first(0), kRight);
  EXPECT_EQ(c.cut[0].S.x, 96);
  c = cut(closed(0), kSharp);
  ASSERT_EQ(c.count, 4);
  EXPECT_EQ(c.cut[3].E.x, 104);
  EXPECT_EQ(c.cut[0].S.x, 104);
}

// A negative width cuts as its absolute value does.
TEST(Corners, NegativeWidthCutsAsItsSize) {
  Corners c = cut(kOpenLeft, -kRight);
  ASSERT_EQ(c.reason.refusal, Refusal::kNone);
  EXPECT_EQ(c.cut[0].S.x, 116);
  EXPECT_EQ(c.cut[0].E.y, 104);
}

// Equal legs: every cut lies the size from its corner on both sides, whatever
// the angle, its line 2·D·cos(half the turn) long.
TEST(Corners, LegsCutEveryCornerTheSizeFromIt) {
  const double kTolerance = 1e-12;
  struct Row {
    const char* name;
    Outline points;
    Point S, E;    // the first corner's cut
    double line;   // its length
  } rows[] = {
      {"a right angle", {{100, 100}, {120, 100}, {120, 120}}, {116, 100}, {120, 104}, 4 * std::sqrt(2.0)},
      {"a turn of 60°", {{100, 100}, {120, 100}, {130, 100 + 10 * std::sqrt(3.0)}}, {116, 100},
       {122, 100 + 2 * std::sqrt(3.0)}, 2 * 4 * std::cos(30 * kPi / 180)},
      {"a turn of 150°", {{100, 100}, {120, 100}, {120 - 10 * std::sqrt(3.0), 110}}, {116, 100},
       {120 - 2 * std::sqrt(3.0), 102}, 2 * 4 * std::cos(75 * kPi / 180)},
  };
  for (const Row& r : rows) {
    Corners c = cut_corners(r.points.data(), static_cast<int>(r.points.size()), CutRule{.size = 4, .legs = true});
    ASSERT_EQ(c.reason.refusal, Refusal::kNone) << r.name;
    ASSERT_EQ(c.count, 1) << r.name;
    const Cut& x = c.cut[0];
    EXPECT_NEAR(x.S.x, r.S.x, kTolerance) << r.name;
    EXPECT_NEAR(x.S.y, r.S.y, kTolerance) << r.name;
    EXPECT_NEAR(x.E.x, r.E.x, kTolerance) << r.name;
    EXPECT_NEAR(x.E.y, r.E.y, kTolerance) << r.name;
    EXPECT_NEAR(std::hypot(x.E.x - x.S.x, x.E.y - x.S.y), r.line, kTolerance) << r.name;
    EXPECT_EQ(x.t, 4) << r.name;
  }
  // A negative size cuts as its absolute value.
  Outline right = {{100, 100}, {120, 100}, {120, 120}};
  Corners negative = cut_corners(right.data(), 3, CutRule{.size = -4, .legs = true});
  ASSERT_EQ(negative.reason.refusal, Refusal::kNone);
  EXPECT_EQ(negative.cut[0].S.x, 116);
  EXPECT_EQ(negative.cut[0].E.y, 104);
  // A closed square: with legs of 4, as with a width of 4√2.
  Outline square = {{100, 100}, {120, 100}, {120, 120}, {100, 120}, {101, 103}};
  Corners c = cut_corners(square.data(), 5, CutRule{.size = 4, .legs = true});
  ASSERT_EQ(c.reason.refusal, Refusal::kNone);
  EXPECT_TRUE(c.closed);
  ASSERT_EQ(c.count, 4);
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(c.cut[k].S.x, kSquareCuts[k].S.x) << k;
    EXPECT_EQ(c.cut[k].S.y, kSquareCuts[k].S.y) << k;
    EXPECT_EQ(c.cut[k].E.x, kSquareCuts[k].E.x) << k;
    EXPECT_EQ(c.cut[k].E.y, kSquareCuts[k].E.y) << k;
  }
}

// With legs a side holds the cuts at its two ends, and no more is asked of it:
// no twice-the-size rule for the sides from the second point on.
TEST(Corners, LegsNeedOnlyRoomForTheirCuts) {
  // Two right-angled corners at the ends of a side 8 + d long, cut 4 from each.
  auto middle = [](double d) { return Outline{{100, 80}, {100, 100}, {108 + d, 100}, {108 + d, 80}}; };
  const double d = 1e-12;
  const RefusalRow rows[] = {
      {"a side exactly as long as its two cuts", middle(0), 4, Refusal::kNone},
      {"a side just shorter", middle(-d), 4, Refusal::kCutsPastSide},
      {"an open first side as long as its one cut", {{96, 100}, {100, 100}, {100, 150}}, 4, Refusal::kNone},
      {"an open first side just shorter", {{96 + 4 * d, 100}, {100, 100}, {100, 150}}, 4, Refusal::kCutsPastSide},
      {"an open last side as long as its one cut, half twice the size", {{0, 0}, {100, 0}, {100, 4}}, 4,
       Refusal::kNone},
      {"an open last side just shorter", {{0, 0}, {100, 0}, {100, 4 - 4 * d}}, 4, Refusal::kCutsPastSide},
      {"a corner turning straight back", {{0, 0}, {100, 0}, {50, 0}}, 4, Refusal::kTurnsBack},
      {"a side too long to measure", {{0, 0}, {1e200, 0}, {1e200, 1e200}}, 4, Refusal::kSideTooLong},
  };
  for (const RefusalRow& r : rows) {
    Corners c = cut_corners(r.points.data(), static_cast<int>(r.points.size()), CutRule{.size = r.width, .legs = true});
    EXPECT_EQ(c.reason.refusal, r.refusal) << r.name;
  }
  // The same last side with a width instead: held to twice the width.
  EXPECT_EQ(cut({{0, 0}, {100, 0}, {100, 4}}, 4).reason.refusal, Refusal::kShortSide);
  // The closing rule is the width's: closer than twice the size.
  Outline near = {{0, 0}, {100, 0}, {100, 100}, {0, 100}, {0, 7.999}};
  EXPECT_TRUE(cut_corners(near.data(), 5, CutRule{.size = 4, .legs = true}).closed);
  near.back().y = 8;
  EXPECT_FALSE(cut_corners(near.data(), 5, CutRule{.size = 4, .legs = true}).closed);
}

// The partial rule: which corners are cut and which left sharp, and why.
struct PartialRow {
  const char* name;
  Outline points;
  CutRule rule;
  std::vector<int> sharp;  // the corners left sharp, by point number, in drawing order
};

TEST(Corners, PartialCutsTheCornersThatFit) {
  const double w = 5;
  const PartialRow rows[] = {
      // Corners 2 and 3 turn right angles, cut 3.536 from each, on a side of 6:
      // equal cuts, the lower number first.
      {"equal cuts: the lower number is cut", {{0, 0}, {80, 0}, {80, 6}, {160, 6}}, {.size = w, .partial = true},
       {3}},
      // Corner 2 turns 135° (cut 6.533 from it), corner 3 a right angle (3.536):
      // the smaller cut goes first, though its corner comes later.
      {"the smaller cut first", {{0, 0}, {80, 0}, {80 - 6, 6}, {80 - 6, 100}}, {.size = w, .partial = true}, {2}},
      // With legs every cut is 5 from its corner: a side of 9 holds one of them.
      {"equal legs: the lower number is cut", {{0, 0}, {80, 0}, {80, 9}, {0, 9}}, {.size = w, .legs = true, .partial = true},
       {3}},
      {"a corner turning straight back", {{0, 0}, {100, 0}, {50, 0}, {50, 100}}, {.size = w, .partial = true}, {2}},
      {"every corner sharp: sides of 1", {{0, 0}, {100, 0}, {100, 1}, {101, 1}, {101, 100}},
       {.size = w, .partial = true}, {2, 3, 4}},
      {"all fit: none sharp", {{0, 0}, {80, 0}, {80, 60}, {160, 60}}, {.size = w, .partial = true}, {}},
      // Closed: the corner at point 1 turns 135° (its cut 6.533 from it),
      // point 2 a right angle (3.536) at the other end of a side of 8; the
      // others have room. Point 2 comes first and takes the side.
      {"closed, its first corner sharp", {{0, 0}, {8, 0}, {8, 30}, {50, 50}, {0.5, 0.5}},
       {.size = w, .partial = true}, {1}},
      // Closed the other way round: point 1 a right angle, point 2 turning
      // 135°; point 1 comes first, and point 2 finds the first side taken.
      {"closed, its first corner cut first", {{0, 0}, {8, 0}, {-22, 30}, {0, 50}, {0, 0.5}},
       {.size = w, .partial = true}, {2}},
      // Two cuts that just fill their side are both made.
      {"two cuts exactly as long as their side", {{0, 0}, {80, 0}, {80, 10}, {0, 10}},
       {.size = w, .legs = true, .partial = true}, {}},
  };
  for (const PartialRow& r : rows) {
    Corners c = cut_corners(r.points.data(), static_cast<int>(r.points.size()), r.rule);
    ASSERT_EQ(c.reason.refusal, Refusal::kNone) << r.name;
    std::vector<int> sharp;
    for (int k = 0; k < c.count; ++k) {
      const Cut& x = c.cut[k];
      if (!x.sharp) continue;
      sharp.push_back(x.corner);
      // A sharp corner cuts nothing: its cut's points are the corner itself.
      EXPECT_EQ(x.S.x, x.E.x) << r.name;
      EXPECT_EQ(x.S.y, x.E.y) << r.name;
    }
    EXPECT_EQ(sharp, r.sharp) << r.name;
  }
}

// What a sharp corner says of itself: its cut, and the side that had too
// little room, in the host's numbers.
TEST(Corners, PartialNamesTheSideWithoutRoom) {
  Outline points = {{0, 0}, {80, 0}, {80, 6}, {160, 6}};
  Corners c = cut_corners(points.data(), 4, CutRule{.size = 5, .partial = true});
  ASSERT_EQ(c.count, 2);
  const Cut& x = c.cut[1];
  EXPECT_TRUE(x.sharp);
  EXPECT_FALSE(x.turns_back);
  EXPECT_EQ(x.corner, 3);
  EXPECT_NEAR(x.t, 5 / std::sqrt(2.0), 1e-12);
  EXPECT_EQ(x.from, 2);
  EXPECT_EQ(x.to, 3);
  EXPECT_NEAR(x.room, 6 - 5 / std::sqrt(2.0), 1e-12);
  // Point 2's cut stands as it would alone.
  EXPECT_NEAR(c.cut[0].E.y, 5 / std::sqrt(2.0), 1e-12);

  Outline back = {{0, 0}, {100, 0}, {50, 0}, {50, 100}};
  c = cut_corners(back.data(), 4, CutRule{.size = 5, .partial = true});
  ASSERT_EQ(c.count, 2);
  EXPECT_TRUE(c.cut[0].sharp);
  EXPECT_TRUE(c.cut[0].turns_back);
  EXPECT_EQ(c.cut[0].turn, 180);
  EXPECT_EQ(c.cut[0].S.x, 100);
  EXPECT_FALSE(c.cut[1].sharp);
}

// What remains refused under the partial rule, and what no longer is.
TEST(Corners, PartialRefusals) {
  const double inf = std::numeric_limits<double>::infinity();
  const RefusalRow rows[] = {
      {"a short side", {{0, 0}, {80, 0}, {80, 6}, {160, 6}}, 5, Refusal::kNone},
      {"cuts past a side", {{0, 0}, {100, 0}, {89, 3}}, 5, Refusal::kNone},
      {"a corner turning straight back", {{0, 0}, {100, 0}, {50, 0}}, 5, Refusal::kNone},
      {"no point", {}, 5, Refusal::kNoPoint},
      {"one point", {{1, 1}}, 5, Refusal::kOnePoint},
      {"two points that close", {{0, 0}, {3, 4}}, 5, Refusal::kNoCorner},
      {"a point not finite", {{0, 0}, {inf, 0}, {100, 100}}, 5, Refusal::kPointNotFinite},
      {"a width not finite", {{0, 0}, {100, 0}, {100, 100}}, inf, Refusal::kWidthNotFinite},
      {"a side too long to measure", {{0, 0}, {1e200, 0}, {1e200, 1e200}}, 5, Refusal::kSideTooLong},
  };
  for (const RefusalRow& r : rows) {
    for (bool legs : {false, true}) {
      Corners c = cut_corners(r.points.data(), static_cast<int>(r.points.size()),
                              CutRule{.size = r.width, .legs = legs, .partial = true});
      EXPECT_EQ(c.reason.refusal, r.refusal) << r.name << (legs ? " with legs" : "");
    }
  }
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
// sides of at least 4 widths, then its first point again.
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
void check_cuts(const Outline& outline, const Corners& c, double width, const std::string& where) {
  // A closed outline's corners, with the first point's last: the points with
  // the second repeated after the closing one.
  Outline points = outline;
  bool closed = c.closed;
  if (closed) points.push_back(points[1]);
  // Coordinates of up to a few thousand keep a cut's length and its points
  // to about 1e-12 of the width; this leaves room for that and nothing more.
  const double kTolerance = 1e-9;
  int n = static_cast<int>(points.size());
  for (int k = 1; k + 1 < n; ++k) {
    const Cut& x = c.cut[k - 1];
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
      ASSERT_LE(e, along_side(c.cut[next - 1].S, corner, after) + kTolerance) << at;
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
      Corners c = cut(points, width);
      ASSERT_EQ(c.reason.refusal, Refusal::kNone) << where;
      ASSERT_EQ(c.closed, closed) << where;
      check_cuts(points, c, width, where);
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
    Corners c = cut(points, width);
    std::string where = "round=" + std::to_string(round);
    if (c.reason.refusal == Refusal::kNone) {
      ASSERT_FALSE(c.closed) << where;
      check_cuts(points, c, width, where);
      ++drawn;
    } else {
      ASSERT_EQ(c.reason.refusal, Refusal::kCutsPastSide) << where;
      ++refused;
    }
  }
  EXPECT_GT(drawn, 100);
  EXPECT_GT(refused, 100);
}

// The partial rule on the same kind of outlines, with a width and with legs:
// where the whole rule cuts every corner it cuts them the same, none sharp;
// where it refuses for cuts past a side, at least one corner is sharp. Every
// cut left lies on its sides, its size from its corner with legs, and the
// cuts at a side's two ends fit it.
TEST(Corners, PartialCutsAsWholeWhereAllFit) {
  std::mt19937 random(29);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  int same = 0, sharpened = 0;
  for (int round = 0; round < 3000; ++round) {
    int n = 3 + round % 17;
    double size = 0.5 + 15 * unit(random);
    bool legs = round % 2 == 1;
    Outline points = open_outline(random, n, size, 1, 3.0543261909900767);  // sides from 1 size, up to 175°
    std::string where = "round=" + std::to_string(round);
    Corners whole = cut_corners(points.data(), n, CutRule{.size = size, .legs = legs});
    Corners part = cut_corners(points.data(), n, CutRule{.size = size, .legs = legs, .partial = true});
    ASSERT_EQ(part.reason.refusal, Refusal::kNone) << where;
    ASSERT_EQ(part.count, n - 2) << where;
    int sharp = 0;
    for (int k = 0; k < part.count; ++k) sharp += part.cut[k].sharp;
    if (whole.reason.refusal == Refusal::kNone) {
      ASSERT_EQ(sharp, 0) << where;
      for (int k = 0; k < part.count; ++k) {
        ASSERT_EQ(part.cut[k].S.x, whole.cut[k].S.x) << where;
        ASSERT_EQ(part.cut[k].S.y, whole.cut[k].S.y) << where;
        ASSERT_EQ(part.cut[k].E.x, whole.cut[k].E.x) << where;
        ASSERT_EQ(part.cut[k].E.y, whole.cut[k].E.y) << where;
      }
      ++same;
    } else if (whole.reason.refusal == Refusal::kCutsPastSide) {
      ASSERT_GT(sharp, 0) << where;
      ++sharpened;
    } else {
      ASSERT_EQ(whole.reason.refusal, Refusal::kShortSide) << where;
    }
    for (int k = 0; k < part.count; ++k) {
      const Cut& x = part.cut[k];
      Point corner = points[k + 1];
      std::string at = where + " corner " + std::to_string(k + 2);
      if (x.sharp) continue;
      ASSERT_NEAR(off_side(x.S, points[k], corner), 0, size * 1e-9) << at;
      ASSERT_NEAR(off_side(x.E, corner, points[k + 2]), 0, size * 1e-9) << at;
      if (legs) {
        ASSERT_NEAR(std::hypot(x.S.x - corner.x, x.S.y - corner.y), size, size * 1e-9) << at;
      }
      // The side after it holds this cut and the next one's.
      double next = k + 1 < part.count && !part.cut[k + 1].sharp ? part.cut[k + 1].t : 0;
      ASSERT_LE(x.t + next, std::hypot(points[k + 2].x - corner.x, points[k + 2].y - corner.y)) << at;
      if (k == 0) {
        ASSERT_LE(x.t, std::hypot(corner.x - points[0].x, corner.y - points[0].y)) << at;
      }
    }
  }
  EXPECT_GT(same, 100);
  EXPECT_GT(sharpened, 100);
}

// ---- Round corners ----------------------------------------------------------

Corners round(const Outline& points, double radius, bool partial = false) {
  return cut_corners(points.data(), static_cast<int>(points.size()),
                     CutRule{.size = radius, .partial = partial, .round = true});
}

// A round touches both sides t = R tan(|turn| / 2) from its corner, its
// centre R from both on the inner side of the turn; the arc runs
// counter-clockwise, from the incoming tangent point on a left turn and from
// the outgoing one on a right turn. Values worked out by hand.
TEST(Corners, RoundsTouchBothSides) {
  const double r3 = std::sqrt(3.0);
  const double t60 = 4 / r3;           // 4 tan 30°
  const double t150 = 4 * (2 + r3);    // 4 tan 75°
  struct Row {
    const char* name;
    Outline points;
    Point S, E, centre;
    double t, start, end;
  } rows[] = {
      {"a right angle turning left", {{100, 100}, {120, 100}, {120, 120}}, {116, 100}, {120, 104}, {116, 104}, 4,
       270, 0},
      {"a right angle turning right", {{100, 100}, {120, 100}, {120, 80}}, {116, 100}, {120, 96}, {116, 96}, 4, 0, 90},
      {"a turn of 60° left", {{100, 100}, {120, 100}, {130, 100 + 10 * r3}}, {120 - t60, 100}, {120 + t60 / 2, 102},
       {120 - t60, 104}, t60, 270, 330},
      {"a turn of 150° left", {{100, 100}, {120, 100}, {120 - 10 * r3, 110}}, {120 - t150, 100},
       {120 - t150 * r3 / 2, 100 + t150 / 2}, {120 - t150, 104}, t150, 270, 60},
      {"a turn of 150° right, from a diagonal", {{120 - 10 * r3, 110}, {120, 100}, {100, 100}},
       {120 - t150 * r3 / 2, 100 + t150 / 2}, {120 - t150, 100}, {120 - t150, 104}, t150, 270, 60},
  };
  const double kTolerance = 1e-12;
  for (const Row& r : rows) {
    Corners c = round(r.points, 4);
    ASSERT_EQ(c.reason.refusal, Refusal::kNone) << r.name;
    ASSERT_EQ(c.count, 1) << r.name;
    const Cut& x = c.cut[0];
    EXPECT_FALSE(x.flat) << r.name;
    EXPECT_NEAR(x.t, r.t, kTolerance * r.t) << r.name;
    EXPECT_NEAR(x.S.x, r.S.x, kTolerance) << r.name;
    EXPECT_NEAR(x.S.y, r.S.y, kTolerance) << r.name;
    EXPECT_NEAR(x.E.x, r.E.x, kTolerance) << r.name;
    EXPECT_NEAR(x.E.y, r.E.y, kTolerance) << r.name;
    EXPECT_NEAR(x.arc.centre.x, r.centre.x, kTolerance) << r.name;
    EXPECT_NEAR(x.arc.centre.y, r.centre.y, kTolerance) << r.name;
    EXPECT_EQ(x.arc.radius, 4) << r.name;
    EXPECT_NEAR(x.arc.start, r.start, 1e-12) << r.name;
    EXPECT_NEAR(x.arc.end, r.end, 1e-12) << r.name;
    // The side, the round, the side.
    ASSERT_EQ(c.strokes, 3) << r.name;
    EXPECT_FALSE(c.stroke[0].is_arc) << r.name;
    EXPECT_TRUE(c.stroke[1].is_arc) << r.name;
    EXPECT_FALSE(c.stroke[2].is_arc) << r.name;
    EXPECT_EQ(c.stroke[0].to.x, x.S.x) << r.name;
    EXPECT_EQ(c.stroke[2].from.y, x.E.y) << r.name;
  }
}

// The strokes of whole outlines: the sides from point to round, the rounds
// where the cut lines would stand; a corner that does not turn has none.
TEST(Corners, RoundStrokesInDrawingOrder) {
  // A closed square: four quarter arcs, the one at point 1 last.
  Corners c = round({{100, 100}, {120, 100}, {120, 120}, {100, 120}, {100, 100}}, 4);
  ASSERT_EQ(c.reason.refusal, Refusal::kNone);
  EXPECT_TRUE(c.closed);
  ASSERT_EQ(c.strokes, 8);
  const double centres[4][2] = {{116, 104}, {116, 116}, {104, 116}, {104, 104}};
  const double starts[4] = {270, 0, 90, 180};
  for (int k = 0; k < 4; ++k) {
    const Stroke& side = c.stroke[2 * k];
    const Stroke& arc = c.stroke[2 * k + 1];
    ASSERT_FALSE(side.is_arc) << k;
    ASSERT_TRUE(arc.is_arc) << k;
    EXPECT_NEAR(arc.arc.centre.x, centres[k][0], 1e-12) << k;
    EXPECT_NEAR(arc.arc.centre.y, centres[k][1], 1e-12) << k;
    EXPECT_NEAR(arc.arc.start, starts[k], 1e-12) << k;
    EXPECT_NEAR(arc.arc.end, k == 3 ? 270 : starts[k + 1], 1e-12) << k;
  }
  EXPECT_NEAR(c.stroke[0].from.x, 104, 1e-12);  // the side after the round at point 1
  EXPECT_NEAR(c.stroke[0].to.x, 116, 1e-12);

  // Open, with a corner at point 2 whose sides lie in one line: the first
  // side runs to it, the next from it, and no arc stands there.
  c = round({{100, 100}, {110, 100}, {120, 100}, {120, 120}}, 4);
  ASSERT_EQ(c.reason.refusal, Refusal::kNone);
  EXPECT_TRUE(c.cut[0].flat);
  EXPECT_EQ(c.cut[0].S.x, 110);
  EXPECT_EQ(c.cut[0].E.x, 110);
  ASSERT_EQ(c.strokes, 4);
  EXPECT_FALSE(c.stroke[0].is_arc);
  EXPECT_EQ(c.stroke[0].from.x, 100);
  EXPECT_EQ(c.stroke[0].to.x, 110);
  EXPECT_EQ(c.stroke[1].from.x, 110);
  EXPECT_NEAR(c.stroke[1].to.x, 116, 1e-12);
  EXPECT_TRUE(c.stroke[2].is_arc);
  EXPECT_EQ(c.stroke[3].to.y, 120);  // the last side ends at the last point
  // A radius of 0 draws no arc either: its sides meet at the corner.
  c = round({{100, 100}, {120, 100}, {120, 120}}, 0);
  ASSERT_EQ(c.reason.refusal, Refusal::kNone);
  EXPECT_TRUE(c.cut[0].flat);
  ASSERT_EQ(c.strokes, 2);
  EXPECT_EQ(c.stroke[0].to.x, 120);
  EXPECT_EQ(c.stroke[1].from.y, 100);
}

// No arc is written whose two angles are alike, and none at 360: an angle
// that would be written 360.000000000000 is 0.
TEST(Corners, RoundAnglesAsWritten) {
  // A turn of 1e-15 rad: its arc's ends 6e-14 degrees apart, written alike.
  Corners c = round({{0, 0}, {100, 0}, {200, 1e-13}}, 4);
  ASSERT_EQ(c.reason.refusal, Refusal::kNone);
  EXPECT_TRUE(c.cut[0].flat);
  EXPECT_EQ(c.strokes, 2);
  // A turn of 1e-9 rad is drawn: 6e-8 degrees, which 12 decimals show.
  c = round({{0, 0}, {100, 0}, {200, 1e-7}}, 4);
  EXPECT_FALSE(c.cut[0].flat);
  EXPECT_EQ(c.cut[0].arc.start, 270);
  EXPECT_GT(c.cut[0].arc.end, 270);
  // Turning left from a hair east of due north to due west: the start, 90
  // degrees short of the incoming direction, lies a hair below 360 and is
  // written as 0.
  c = round({{0, 0}, {1e-13, 100}, {-100, 100}}, 4);
  ASSERT_FALSE(c.cut[0].flat);
  EXPECT_EQ(c.cut[0].arc.start, 0);
  EXPECT_EQ(c.cut[0].arc.end, 90);
  // Turning right from due east to a hair west of due south: the start, the
  // outgoing direction plus 90, the same.
  c = round({{0, 0}, {100, 0}, {100 - 1e-13, -100}}, 4);
  ASSERT_FALSE(c.cut[0].flat);
  EXPECT_EQ(c.cut[0].arc.start, 0);
  EXPECT_EQ(c.cut[0].arc.end, 90);
}

// Rounds obey the room rule alone: a side holds the t of the rounds at its
// ends, whatever twice the radius is; the closing rule is the width's.
TEST(Corners, RoundsNeedRoomOnTheirSides) {
  // Two right angles at the ends of a side as long as their two rounds need,
  // 2 · 4 tan 45°, and 1e-12 shorter.
  const double need = 2 * 4 * std::tan(kPi / 4);
  auto middle = [](double side) { return Outline{{0, -20}, {0, 0}, {side, 0}, {side, -40}}; };
  EXPECT_EQ(round(middle(need), 4).reason.refusal, Refusal::kNone);
  Corners c = round(middle(need - 1e-12), 4);
  EXPECT_EQ(c.reason.refusal, Refusal::kCutsPastSide);
  EXPECT_TRUE(c.reason.round);
  EXPECT_EQ(c.reason.from, 2);
  EXPECT_EQ(c.reason.to, 3);
  // A last side of 5, shorter than twice the radius, holds its round of 4.
  EXPECT_EQ(round({{0, 0}, {100, 0}, {100, 5}}, 4).reason.refusal, Refusal::kNone);
  // Closed when the last point lies closer than twice the radius to the first.
  EXPECT_TRUE(round({{0, 0}, {100, 0}, {100, 100}, {0, 100}, {0, 7.999}}, 4).closed);
  EXPECT_FALSE(round({{0, 0}, {100, 0}, {100, 100}, {0, 100}, {0, 8}}, 4).closed);
  // A corner that turns straight back is refused, as with a cut line.
  EXPECT_EQ(round({{0, 0}, {100, 0}, {50, 0}}, 4).reason.refusal, Refusal::kTurnsBack);
  // A negative radius rounds as its absolute value, and closes nothing.
  c = round({{100, 100}, {120, 100}, {120, 120}}, -4);
  ASSERT_EQ(c.reason.refusal, Refusal::kNone);
  EXPECT_EQ(c.cut[0].arc.radius, 4);
  EXPECT_NEAR(c.cut[0].arc.centre.y, 104, 1e-12);
}

// The partial rule with rounds: the same order and room as with cut lines.
TEST(Corners, PartialRounds) {
  // A closed plate with a step of 6 at points 3 and 4; every round needs 5 on
  // both its sides: point 3 goes first, point 4 is left sharp.
  Outline plate = {{0, 0}, {100, 0}, {100, 40}, {94, 40}, {94, 80}, {0, 80}, {0, 0}};
  Corners c = round(plate, 5, true);
  ASSERT_EQ(c.reason.refusal, Refusal::kNone);
  std::vector<int> sharp;
  for (int k = 0; k < c.count; ++k)
    if (c.cut[k].sharp) sharp.push_back(c.cut[k].corner);
  EXPECT_EQ(sharp, std::vector<int>{4});
  EXPECT_NEAR(c.cut[2].room, 1, 1e-12);
  // Five rounds and the sharp corner's two sides meeting at it: 11 strokes.
  EXPECT_EQ(c.strokes, 11);
  // A corner that turns straight back is left sharp, the other one rounded.
  c = round({{0, 0}, {100, 0}, {50, 0}, {50, 100}}, 5, true);
  ASSERT_EQ(c.reason.refusal, Refusal::kNone);
  EXPECT_TRUE(c.cut[0].turns_back);
  EXPECT_FALSE(c.cut[1].sharp);
  EXPECT_TRUE(c.stroke[2].is_arc);
}

// ---- The partial rule's equal distances ---------------------------------------

// Equal means within 1e-9 of the larger, either way round.
TEST(Corners, SameDistanceWithinItsMargin) {
  const double ulp = std::ldexp(1.0, -52);  // of a number from 1 to 2
  struct {
    double a, b;
    bool same;
  } rows[] = {
      {1, 1, true},
      {1, 1 + ulp, true},
      {1, 1 + 4503599 * ulp, true},   // 0.99999991e-9 apart
      {1, 1 + 4503600 * ulp, false},  // 1.0000000059e-9 apart
      {1 + 4503599 * ulp, 1, true},
      {1 + 4503600 * ulp, 1, false},
      {3.5355339059327373, 3.5355339059327378, true},  // two right angles as atan2 leaves them
      {0, 0, true},
      {0, 1e-300, false},
      {1e300, 1e300 * (1 + 1e-10), true},
  };
  for (const auto& r : rows) EXPECT_EQ(same_distance(r.a, r.b), r.same) << r.a << " " << r.b;
}

// Corners of the same shape tie however the outline runs or lies: the lower
// point number goes first. Four right angles, closed, each short side of 6
// holding one cut of 3.536 (its distances a unit in the last place apart
// where a direction passes 180 degrees).
TEST(Corners, PartialTiesGoByPointNumber) {
  auto turned = [](Outline points, double degrees) {
    double a = degrees * kPi / 180;
    for (Point& p : points) p = {p.x * std::cos(a) - p.y * std::sin(a), p.x * std::sin(a) + p.y * std::cos(a)};
    return points;
  };
  const Outline forward = {{0, 6}, {0, 0}, {100, 0}, {100, 6}, {0, 6}};
  const Outline backward = {{0, 6}, {100, 6}, {100, 0}, {0, 0}, {0, 6}};
  // Point 1 is one of the four: cut first, so that point 2 at the other end
  // of its short side is left sharp, and so on round.
  const PartialRow rows[] = {
      {"the four right angles", forward, {.size = 5, .partial = true}, {2, 4}},
      {"turned by 23 degrees", turned(forward, 23), {.size = 5, .partial = true}, {2, 4}},
      {"run the other way round", backward, {.size = 5, .partial = true}, {3, 4}},
      {"the other way round, turned", turned(backward, 23), {.size = 5, .partial = true}, {3, 4}},
      {"with legs", forward, {.size = 4, .legs = true, .partial = true}, {2, 4}},
      {"with rounds", forward, {.size = 4, .partial = true, .round = true}, {2, 4}},
  };
  for (const PartialRow& r : rows) {
    Corners c = cut_corners(r.points.data(), static_cast<int>(r.points.size()), r.rule);
    ASSERT_EQ(c.reason.refusal, Refusal::kNone) << r.name;
    std::vector<int> sharp;
    for (int k = 0; k < c.count; ++k)
      if (c.cut[k].sharp) sharp.push_back(c.cut[k].corner);
    std::sort(sharp.begin(), sharp.end());
    EXPECT_EQ(sharp, r.sharp) << r.name;
  }
}

// ---- The strokes --------------------------------------------------------------

// Cut lines that just meet on their side: with a width and the whole rule the
// piece of length 0 between them is drawn, as it always was; under the
// drafter's rules it is left out, a dot for the CAD program.
TEST(Corners, DotsLeftOutUnderTheDraftersRules) {
  // Two 135° corners at the ends of a side of 8, each cut 4 from it.
  Outline sharp = {{150, 150}, {100, 100}, {108, 100}, {58, 150}};
  Corners whole = cut(sharp, kSharp);
  ASSERT_EQ(whole.reason.refusal, Refusal::kNone);
  ASSERT_EQ(whole.strokes, 5);
  EXPECT_EQ(whole.stroke[2].from.x, 104);
  EXPECT_EQ(whole.stroke[2].to.x, 104);
  // Under the drafter's rules the side between them is gone: the first cut
  // ends where the second begins.
  auto without_dot = [](const Outline& points, const CutRule& rule, const char* name) {
    Corners c = cut_corners(points.data(), static_cast<int>(points.size()), rule);
    ASSERT_EQ(c.reason.refusal, Refusal::kNone) << name;
    ASSERT_EQ(c.strokes, 4) << name;
    EXPECT_EQ(c.stroke[1].to.x, c.stroke[2].from.x) << name;
    // The two cuts (or rounds) stand side by side, no line between them.
    EXPECT_EQ(c.stroke[1].is_arc, rule.round) << name;
    EXPECT_EQ(c.stroke[2].is_arc, rule.round) << name;
  };
  without_dot(sharp, CutRule{.size = 4, .legs = true}, "legs");
  without_dot(sharp, CutRule{.size = kSharp, .partial = true}, "partial");
  // Two right angles whose rounds of 4 take their side of 2 · 4 tan 45° whole.
  const double side = 2 * 4 * std::tan(kPi / 4);
  without_dot({{0, -20}, {0, 0}, {side, 0}, {side, -40}}, CutRule{.size = 4, .round = true}, "round");
}

}  // namespace
