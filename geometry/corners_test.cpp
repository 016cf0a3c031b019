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

Corners cut(const Outline& points, const CutRule& rule) {
  return cut_corners(points.data(), static_cast<int>(points.size()), rule);
}

// The corners left sharp, by point number, in drawing order; each cuts
// nothing, its cut's points the corner itself.
std::vector<int> sharp_corners(const Corners& c, const std::string& where = "") {
  std::vector<int> sharp;
  for (int k = 0; k < c.count; ++k) {
    const Cut& x = c.cut[k];
    if (!left_sharp(x)) continue;
    sharp.push_back(x.corner);
    EXPECT_EQ(x.S.x, x.E.x) << where;
    EXPECT_EQ(x.S.y, x.E.y) << where;
  }
  return sharp;
}

// Each cut's S and E as `cuts` has them, in drawing order: exactly, or
// within `tolerance`.
void expect_cuts(const Corners& c, const std::vector<Cut>& cuts, const std::string& where, double tolerance = 0) {
  ASSERT_EQ(c.count, static_cast<int>(cuts.size())) << where;
  for (int k = 0; k < c.count; ++k) {
    std::string at = where + ", cut " + std::to_string(k);
    EXPECT_NEAR(c.cut[k].S.x, cuts[k].S.x, tolerance) << at;
    EXPECT_NEAR(c.cut[k].S.y, cuts[k].S.y, tolerance) << at;
    EXPECT_NEAR(c.cut[k].E.x, cuts[k].E.x, tolerance) << at;
    EXPECT_NEAR(c.cut[k].E.y, cuts[k].E.y, tolerance) << at;
  }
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
    expect_cuts(c, r.cuts, r.name);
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
      {"a negative width closes nothing by the distance", {0, 0}, -5, false, 3},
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
      {.name = "a negative width still refuses a turn straight back", .points = {{0, 0}, {100, 0}, {50, 0}},
       .width = -5, .refusal = Refusal::kTurnsBack},
      {.name = "and cuts past a side: a last side of 3 for a cut of 3.536", .points = {{0, 0}, {100, 0}, {100, 3}},
       .width = -5, .refusal = Refusal::kCutsPastSide},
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
    Corners c = cut(r.points, CutRule{.size = 4, .legs = true});
    ASSERT_EQ(c.reason.refusal, Refusal::kNone) << r.name;
    ASSERT_EQ(c.count, 1) << r.name;
    const Cut& x = c.cut[0];
    EXPECT_NEAR(x.S.x, r.S.x, kTolerance) << r.name;
    EXPECT_NEAR(x.S.y, r.S.y, kTolerance) << r.name;
    EXPECT_NEAR(x.E.x, r.E.x, kTolerance) << r.name;
    EXPECT_NEAR(x.E.y, r.E.y, kTolerance) << r.name;
    EXPECT_NEAR(std::hypot(x.E.x - x.S.x, x.E.y - x.S.y), r.line, kTolerance) << r.name;
    EXPECT_EQ(x.t_in, 4) << r.name;
    EXPECT_EQ(x.t_out, 4) << r.name;
  }
  // A negative size cuts as its absolute value.
  Outline right = {{100, 100}, {120, 100}, {120, 120}};
  Corners negative = cut(right, CutRule{.size = -4, .legs = true});
  ASSERT_EQ(negative.reason.refusal, Refusal::kNone);
  EXPECT_EQ(negative.cut[0].S.x, 116);
  EXPECT_EQ(negative.cut[0].E.y, 104);
  // A closed square: with legs of 4, as with a width of 4√2.
  Outline square = {{100, 100}, {120, 100}, {120, 120}, {100, 120}, {101, 103}};
  Corners c = cut(square, CutRule{.size = 4, .legs = true});
  ASSERT_EQ(c.reason.refusal, Refusal::kNone);
  EXPECT_TRUE(c.closed);
  expect_cuts(c, kSquareCuts, "the closed square with legs");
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
    EXPECT_EQ(cut(r.points, CutRule{.size = r.width, .legs = true}).reason.refusal, r.refusal) << r.name;
  }
  // The same last side with a width instead: held to twice the width.
  EXPECT_EQ(cut({{0, 0}, {100, 0}, {100, 4}}, 4).reason.refusal, Refusal::kShortSide);
  // The closing rule is the width's: closer than twice the size.
  Outline near = {{0, 0}, {100, 0}, {100, 100}, {0, 100}, {0, 7.999}};
  EXPECT_TRUE(cut(near, CutRule{.size = 4, .legs = true}).closed);
  near.back().y = 8;
  EXPECT_FALSE(cut(near, CutRule{.size = 4, .legs = true}).closed);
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
    Corners c = cut(r.points, r.rule);
    ASSERT_EQ(c.reason.refusal, Refusal::kNone) << r.name;
    EXPECT_EQ(sharp_corners(c, r.name), r.sharp) << r.name;
  }
}

// What a sharp corner says of itself: its cut, and the side that had too
// little room, in the host's numbers.
TEST(Corners, PartialNamesTheSideWithoutRoom) {
  Outline points = {{0, 0}, {80, 0}, {80, 6}, {160, 6}};
  Corners c = cut(points, CutRule{.size = 5, .partial = true});
  ASSERT_EQ(c.count, 2);
  const Cut& x = c.cut[1];
  EXPECT_EQ(x.state, CutState::kSharp);
  EXPECT_EQ(x.corner, 3);
  EXPECT_NEAR(x.need, 5 / std::sqrt(2.0), 1e-12);
  EXPECT_EQ(x.from, 2);
  EXPECT_EQ(x.to, 3);
  EXPECT_NEAR(x.room, 6 - 5 / std::sqrt(2.0), 1e-12);
  // Point 2's cut stands as it would alone.
  EXPECT_NEAR(c.cut[0].E.y, 5 / std::sqrt(2.0), 1e-12);

  Outline back = {{0, 0}, {100, 0}, {50, 0}, {50, 100}};
  c = cut(back, CutRule{.size = 5, .partial = true});
  ASSERT_EQ(c.count, 2);
  EXPECT_TRUE(left_sharp(c.cut[0]));
  EXPECT_EQ(c.cut[0].state, CutState::kTurnsBack);
  EXPECT_EQ(c.cut[0].turn, 180);
  EXPECT_EQ(c.cut[0].S.x, 100);
  EXPECT_FALSE(left_sharp(c.cut[1]));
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
      Corners c = cut(r.points, CutRule{.size = r.width, .legs = legs, .partial = true});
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
    Corners whole = cut(points, CutRule{.size = size, .legs = legs});
    Corners part = cut(points, CutRule{.size = size, .legs = legs, .partial = true});
    ASSERT_EQ(part.reason.refusal, Refusal::kNone) << where;
    ASSERT_EQ(part.count, n - 2) << where;
    int sharp = static_cast<int>(sharp_corners(part, where).size());
    if (whole.reason.refusal == Refusal::kNone) {
      ASSERT_EQ(sharp, 0) << where;
      expect_cuts(part, std::vector<Cut>(whole.cut, whole.cut + whole.count), where);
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
      if (left_sharp(x)) continue;
      ASSERT_NEAR(off_side(x.S, points[k], corner), 0, size * 1e-9) << at;
      ASSERT_NEAR(off_side(x.E, corner, points[k + 2]), 0, size * 1e-9) << at;
      if (legs) {
        ASSERT_NEAR(std::hypot(x.S.x - corner.x, x.S.y - corner.y), size, size * 1e-9) << at;
      }
      // The side after it holds this cut and the next one's.
      double next = k + 1 < part.count && !left_sharp(part.cut[k + 1]) ? part.cut[k + 1].t_in : 0;
      ASSERT_LE(x.t_out + next, std::hypot(points[k + 2].x - corner.x, points[k + 2].y - corner.y)) << at;
      if (k == 0) {
        ASSERT_LE(x.t_in, std::hypot(corner.x - points[0].x, corner.y - points[0].y)) << at;
      }
    }
  }
  EXPECT_GT(same, 100);
  EXPECT_GT(sharpened, 100);
}

// ---- Round corners ----------------------------------------------------------

Corners round(const Outline& points, double radius, bool partial = false) {
  return cut(points, CutRule{.size = radius, .partial = partial, .round = true});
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
    EXPECT_NE(x.state, CutState::kFlat) << r.name;
    EXPECT_NEAR(x.t_in, r.t, kTolerance * r.t) << r.name;
    EXPECT_EQ(x.t_out, x.t_in) << r.name;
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
  EXPECT_EQ(c.cut[0].state, CutState::kFlat);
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
  EXPECT_EQ(c.cut[0].state, CutState::kFlat);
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
  EXPECT_EQ(c.cut[0].state, CutState::kFlat);
  EXPECT_EQ(c.strokes, 2);
  // A turn of 1e-9 rad is drawn: 6e-8 degrees, which 12 decimals show.
  c = round({{0, 0}, {100, 0}, {200, 1e-7}}, 4);
  EXPECT_NE(c.cut[0].state, CutState::kFlat);
  EXPECT_EQ(c.cut[0].arc.start, 270);
  EXPECT_GT(c.cut[0].arc.end, 270);
  // Turning left from a hair east of due north to due west: the start, 90
  // degrees short of the incoming direction, lies a hair below 360 and is
  // written as 0.
  c = round({{0, 0}, {1e-13, 100}, {-100, 100}}, 4);
  ASSERT_NE(c.cut[0].state, CutState::kFlat);
  EXPECT_EQ(c.cut[0].arc.start, 0);
  EXPECT_EQ(c.cut[0].arc.end, 90);
  // Turning right from due east to a hair west of due south: the start, the
  // outgoing direction plus 90, the same.
  c = round({{0, 0}, {100, 0}, {100 - 1e-13, -100}}, 4);
  ASSERT_NE(c.cut[0].state, CutState::kFlat);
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
  EXPECT_EQ(c.reason.kind, CutKind::kRound);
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
  EXPECT_EQ(sharp_corners(c), std::vector<int>{4});
  EXPECT_NEAR(c.cut[2].room, 1, 1e-12);
  // Five rounds and the sharp corner's two sides meeting at it: 11 strokes.
  EXPECT_EQ(c.strokes, 11);
  // A corner that turns straight back is left sharp, the other one rounded.
  c = round({{0, 0}, {100, 0}, {50, 0}, {50, 100}}, 5, true);
  ASSERT_EQ(c.reason.refusal, Refusal::kNone);
  EXPECT_EQ(c.cut[0].state, CutState::kTurnsBack);
  EXPECT_FALSE(left_sharp(c.cut[1]));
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
    Corners c = cut(r.points, r.rule);
    ASSERT_EQ(c.reason.refusal, Refusal::kNone) << r.name;
    std::vector<int> sharp = sharp_corners(c, r.name);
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
    Corners c = cut(points, rule);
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

// ---- Two legs, and a leg and an angle ------------------------------------------

// Each cut runs from its first leg back along the side before the corner to
// its second leg on along the side after it, whichever way the corner turns.
// With an angle the second leg is where the line leaving S at that angle to
// the incoming side meets the outgoing one: d1 sin A / sin(turn - A). Values
// worked out by hand.
TEST(Corners, TwoLegsAndALegWithItsAngle) {
  const double r3 = std::sqrt(3.0);
  const Outline left = {{100, 100}, {120, 100}, {120, 120}}, right = {{100, 100}, {120, 100}, {120, 80}};
  const Outline turn60 = {{100, 100}, {120, 100}, {130, 100 + 10 * r3}};
  const Outline turn150 = {{100, 100}, {120, 100}, {120 - 10 * r3, 110}};
  const CutRule legs_5x10 = {.size = 5, .two_legs = true, .second = 10};
  const CutRule angle_30 = {.size = 5, .angle = 30};
  struct Row {
    const char* name;
    Outline points;
    CutRule rule;
    Point S, E;
    double t_out;
  } rows[] = {
      {"5 x 10 at a right angle turning left", left, legs_5x10, {115, 100}, {120, 110}, 10},
      {"5 x 10 at a right angle turning right", right, legs_5x10, {115, 100}, {120, 90}, 10},
      {"5 x 10 at a turn of 60 degrees", turn60, legs_5x10, {115, 100}, {125, 100 + 5 * r3}, 10},
      {"5 x 10 at a turn of 150 degrees", turn150, legs_5x10, {115, 100}, {120 - 5 * r3, 105}, 10},
      {"a negative second leg counts as its size", left, {.size = 5, .two_legs = true, .second = -10}, {115, 100},
       {120, 110}, 10},
      {"5 x 30 degrees at a right angle: 5 tan 30", left, angle_30, {115, 100}, {120, 100 + 5 / r3}, 5 / r3},
      {"5 x 30 degrees turning right", right, angle_30, {115, 100}, {120, 100 - 5 / r3}, 5 / r3},
      {"5 x 30 degrees at a turn of 60: 5 again", turn60, angle_30, {115, 100}, {122.5, 100 + 2.5 * r3}, 5},
      {"45 degrees at a right angle: equal legs", left, {.size = 5, .angle = 45}, {115, 100}, {120, 105}, 5},
  };
  const double kTolerance = 1e-12;
  for (const Row& r : rows) {
    Corners c = cut(r.points, r.rule);
    ASSERT_EQ(c.reason.refusal, Refusal::kNone) << r.name;
    ASSERT_EQ(c.count, 1) << r.name;
    const Cut& x = c.cut[0];
    EXPECT_EQ(x.t_in, 5) << r.name;
    EXPECT_NEAR(x.t_out, r.t_out, kTolerance * r.t_out) << r.name;
    EXPECT_NEAR(x.S.x, r.S.x, kTolerance * 100) << r.name;
    EXPECT_NEAR(x.S.y, r.S.y, kTolerance * 100) << r.name;
    EXPECT_NEAR(x.E.x, r.E.x, kTolerance * 100) << r.name;
    EXPECT_NEAR(x.E.y, r.E.y, kTolerance * 100) << r.name;
  }
}

// At point 1 of a closed outline the first leg lies on the side from the last
// point, the second on the side to point 2; an open outline's first side
// holds only the first leg of the cut at its end, its last side only the
// second leg of the cut at its start, and a side between two corners the
// second leg of the one and the first of the other.
TEST(Corners, EachLegOnItsOwnSide) {
  const CutRule legs_5x10 = {.size = 5, .two_legs = true, .second = 10};
  // Counter-clockwise: point 1's incoming side runs down from (0, 100).
  Corners c = cut({{0, 0}, {100, 0}, {100, 100}, {0, 100}, {0, 0}}, legs_5x10);
  ASSERT_EQ(c.reason.refusal, Refusal::kNone);
  expect_cuts(c, {{.S = {95, 0}, .E = {100, 10}}, {.S = {100, 95}, .E = {90, 100}}, {.S = {5, 100}, .E = {0, 90}},
                  {.S = {0, 5}, .E = {10, 0}}},
              "the closed square 5 x 10", 1e-12);
  const double d = 1e-12;
  const RefusalRow rows[] = {
      {"a first side as long as the first leg", {{0, 0}, {5, 0}, {5, 100}}, 5, Refusal::kNone},
      {"a first side just shorter", {{4 * d, 0}, {5, 0}, {5, 100}}, 5, Refusal::kCutsPastSide},
      {"a first side of 6 does not hold a first leg of 10", {{0, 0}, {6, 0}, {6, 100}}, 10, Refusal::kCutsPastSide},
      {"a last side as long as the second leg", {{0, 0}, {100, 0}, {100, 10}}, 5, Refusal::kNone},
      {"a last side just shorter", {{0, 0}, {100, 0}, {100, 10 - 8 * d}}, 5, Refusal::kCutsPastSide},
      {"a side between two corners of 10 + 5", {{0, -20}, {0, 0}, {15, 0}, {15, -20}}, 5, Refusal::kNone},
      {"the same side just shorter", {{0, -20}, {0, 0}, {15 - 16 * d, 0}, {15 - 16 * d, -20}}, 5,
       Refusal::kCutsPastSide},
      {"no twice-the-size rule: a second side of 9.5", {{0, -20}, {0, 0}, {0, 9.5}, {-100, 9.5}}, 5, Refusal::kCutsPastSide},
  };
  for (const RefusalRow& r : rows) {
    CutRule rule = legs_5x10;
    rule.size = r.width;
    EXPECT_EQ(cut(r.points, rule).reason.refusal, r.refusal) << r.name;
  }
  // Legs of 4 and 5 on that side of 9.5: held, no twice-the-size rule.
  EXPECT_EQ(cut({{0, -20}, {0, 0}, {0, 9.5}, {-100, 9.5}}, CutRule{.size = 4, .two_legs = true, .second = 5})
                .reason.refusal,
            Refusal::kNone);
}

// A corner that turns by the angle or less cannot be cut at it: refused with
// its own reason, or under /p left sharp. Equal turns are equal however the
// outline lies. A corner that does not turn is flat: no cut, no room.
TEST(Corners, AngleAtItsEdge) {
  auto turned = [](Outline points, double degrees) {
    double a = degrees * kPi / 180;
    for (Point& p : points) p = {p.x * std::cos(a) - p.y * std::sin(a), p.x * std::sin(a) + p.y * std::cos(a)};
    return points;
  };
  const Outline right = {{100, 100}, {120, 100}, {120, 2e6}};
  struct {
    const char* name;
    Outline points;
    double angle;
    Refusal refusal;
  } rows[] = {
      {"a right angle at 90 degrees", right, 90, Refusal::kAngleTooWide},
      {"the same turned by 23 degrees", turned(right, 23), 90, Refusal::kAngleTooWide},
      {"the same turned by 200 degrees", turned(right, 200), 90, Refusal::kAngleTooWide},
      {"just above: at 89.999 degrees", right, 89.999, Refusal::kNone},
      {"a corner turning 30 at 60 degrees", {{0, 0}, {100, 0}, {100 + 100 * std::sqrt(3.0), 100}}, 60,
       Refusal::kAngleTooWide},
  };
  for (const auto& r : rows) {
    Corners c = cut(r.points, CutRule{.size = 5, .angle = r.angle});
    EXPECT_EQ(c.reason.refusal, r.refusal) << r.name;
    if (r.refusal != Refusal::kAngleTooWide) continue;
    EXPECT_EQ(c.reason.corner, 2) << r.name;
    EXPECT_EQ(c.reason.angle, r.angle) << r.name;
  }
  // Just above the edge the second leg is long: 5 / sin(0.001 degrees).
  Corners c = cut(right, CutRule{.size = 5, .angle = 89.999});
  EXPECT_NEAR(c.cut[0].t_out, 5 * std::sin(89.999 * kPi / 180) / std::sin(0.001 * kPi / 180), 1e-3);

  // Under /p the corner that turns too little is left sharp, the other cut.
  c = cut({{0, 0}, {100, 0}, {200, 20}, {200, 100}}, CutRule{.size = 5, .partial = true, .angle = 30});
  ASSERT_EQ(c.reason.refusal, Refusal::kNone);
  ASSERT_EQ(c.count, 2);
  EXPECT_EQ(c.cut[0].state, CutState::kTooWide);
  EXPECT_EQ(c.cut[1].state, CutState::kCut);
  EXPECT_EQ(sharp_corners(c), std::vector<int>{2});

  // A corner in the line of its sides: flat, no cut, its sides meeting at it,
  // and nothing asked of its sides (both 3 long, shorter than a leg of 5).
  c = cut({{0, 0}, {3, 0}, {6, 0}, {6, 100}}, CutRule{.size = 5, .angle = 30});
  ASSERT_EQ(c.reason.refusal, Refusal::kCutsPastSide);  // the last side of 3 cannot hold the cut at point 3
  c = cut({{0, 0}, {3, 0}, {106, 0}, {106, 100}}, CutRule{.size = 5, .angle = 30});
  ASSERT_EQ(c.reason.refusal, Refusal::kNone);
  EXPECT_EQ(c.cut[0].state, CutState::kFlat);
  EXPECT_EQ(c.cut[0].S.x, 3);
  ASSERT_EQ(c.strokes, 4);  // to point 2, on to the cut at point 3, the cut, the last side
  EXPECT_EQ(c.stroke[0].to.x, 3);
  EXPECT_EQ(c.stroke[1].from.x, 3);
  EXPECT_EQ(c.stroke[1].to.x, 101);
  // Two legs cut a corner in the line of its sides in that line.
  c = cut({{0, 0}, {10, 0}, {30, 0}, {30, 100}}, CutRule{.size = 5, .two_legs = true, .second = 10});
  ASSERT_EQ(c.reason.refusal, Refusal::kNone);
  EXPECT_EQ(c.cut[0].S.x, 5);
  EXPECT_EQ(c.cut[0].E.x, 20);
}

// The partial rule takes the corners by the larger of their two legs, the
// smallest first, and of equals the lower point number.
TEST(Corners, PartialByTheLargerLeg) {
  // Point 2 turns 60 degrees: at 45 degrees its legs are 4 and 10.928; point
  // 3 a right angle: 4 and 4. On the side of 12 between them point 3 goes
  // first, though the first legs are equal, and leaves point 2 too little.
  const double r3 = std::sqrt(3.0);
  const Point p3 = {106, 6 * r3};
  const Outline sixty = {{0, 0}, {100, 0}, p3, {p3.x - 50 * r3, p3.y + 50}};
  const PartialRow rows[] = {
      {"by the larger leg", sixty, {.size = 4, .partial = true, .angle = 45}, {2}},
      // Legs 3 and 5 at two right angles on a side of 7: equal, point 2 first.
      {"equal: the lower number", {{0, 0}, {80, 0}, {80, 7}, {160, 7}},
       {.size = 3, .partial = true, .two_legs = true, .second = 5}, {3}},
      {"both fit on a side of 8", {{0, 0}, {80, 0}, {80, 8}, {160, 8}},
       {.size = 3, .partial = true, .two_legs = true, .second = 5}, {}},
  };
  for (const PartialRow& r : rows) {
    Corners c = cut(r.points, r.rule);
    ASSERT_EQ(c.reason.refusal, Refusal::kNone) << r.name;
    EXPECT_EQ(sharp_corners(c, r.name), r.sharp) << r.name;
  }
  // The sharp corner names its leg on the side that had no room.
  Corners c = cut(sixty, CutRule{.size = 4, .partial = true, .angle = 45});
  EXPECT_EQ(c.cut[0].from, 2);
  EXPECT_EQ(c.cut[0].to, 3);
  EXPECT_NEAR(c.cut[0].need, 4 * std::sin(kPi / 4) / std::sin(kPi / 12), 1e-12);
  EXPECT_NEAR(c.cut[0].room, 8, 1e-12);
}

// A round over an angle, an angle over two legs, two legs over equal legs.
TEST(Corners, WhichCutCounts) {
  struct {
    CutRule rule;
    CutKind kind;
  } rows[] = {
      {{}, CutKind::kWidth},
      {{.legs = true}, CutKind::kLegs},
      {{.legs = true, .two_legs = true, .second = 3}, CutKind::kTwoLegs},
      {{.legs = true, .two_legs = true, .second = 3, .angle = 30}, CutKind::kAngle},
      {{.legs = true, .round = true, .two_legs = true, .second = 3, .angle = 30}, CutKind::kRound},
      {{.angle = 30}, CutKind::kAngle},
  };
  for (const auto& r : rows) EXPECT_EQ(cut_kind(r.rule), r.kind) << static_cast<int>(r.kind);
}

// ---- Every outline closed ---------------------------------------------------------

// Turning 135 degrees at every point, its side from point 4 to point 1 12
// long: too short for the cuts at its two ends, 6.533 from each.
const Outline kJoinedShortSide = {{0, 0}, {-50, 50}, {38, 50}, {-12, 0}};

// With `close` a rectangle given by its four corners is cut at all four, as
// if its first point came again after its last; one whose last point lies
// near its first closes as it would without.
TEST(Corners, CloseEveryOutline) {
  const Outline four = {{0, 0}, {100, 0}, {100, 60}, {0, 60}};
  Outline five = four;
  five.push_back(four[0]);
  for (CutRule rule : {CutRule{.size = 5}, CutRule{.size = 5, .round = true}, CutRule{.size = 5, .partial = true},
                       CutRule{.size = 5, .two_legs = true, .second = 10}, CutRule{.size = 5, .angle = 30}}) {
    std::string name = "kind " + std::to_string(static_cast<int>(cut_kind(rule))) + (rule.partial ? " partial" : "");
    Corners given = cut(five, rule);
    rule.close = true;
    Corners closed = cut(four, rule);
    ASSERT_EQ(closed.reason.refusal, Refusal::kNone) << name;
    EXPECT_TRUE(closed.closed) << name;
    EXPECT_TRUE(closed.joined) << name;
    EXPECT_EQ(closed.cut[3].corner, 1) << name;
    expect_cuts(closed, std::vector<Cut>(given.cut, given.cut + given.count), name);
    ASSERT_EQ(closed.strokes, given.strokes) << name;
    for (int k = 0; k < closed.strokes; ++k) {
      EXPECT_EQ(closed.stroke[k].from.x, given.stroke[k].from.x) << name << " stroke " << k;
      EXPECT_EQ(closed.stroke[k].to.y, given.stroke[k].to.y) << name << " stroke " << k;
    }
  }
  // Its cut at point 1, by hand: 5 tan 30 up the side from point 4.
  Corners c = cut(four, CutRule{.size = 5, .angle = 30, .close = true});
  EXPECT_NEAR(c.cut[3].S.x, 0, 1e-12);
  EXPECT_NEAR(c.cut[3].S.y, 5, 1e-12);
  EXPECT_NEAR(c.cut[3].E.x, 5 / std::sqrt(3.0), 1e-12);
  // A last point near the first moves onto it, as without: not joined.
  c = cut({{0, 0}, {100, 0}, {100, 60}, {0, 60}, {3, 4}}, CutRule{.size = 5, .close = true});
  EXPECT_TRUE(c.closed);
  EXPECT_FALSE(c.joined);
  EXPECT_EQ(c.count, 4);
  // The closing side runs from the last point to point 1: two corners of 135
  // degrees at its ends, 12 apart.
  c = cut(kJoinedShortSide, CutRule{.size = 5, .close = true});
  ASSERT_EQ(c.reason.refusal, Refusal::kCutsPastSide);
  EXPECT_TRUE(c.joined);
  EXPECT_EQ(c.reason.from, 4);
  EXPECT_EQ(c.reason.to, 1);
  // Nineteen points, every one of them a corner: 19 cuts and 38 strokes.
  Outline nineteen;
  for (int k = 0; k < 19; ++k) nineteen.push_back({100 * std::cos(k * 2 * kPi / 19), 100 * std::sin(k * 2 * kPi / 19)});
  c = cut(nineteen, CutRule{.size = 5, .close = true});
  ASSERT_EQ(c.reason.refusal, Refusal::kNone);
  EXPECT_EQ(c.count, 19);
  EXPECT_EQ(c.strokes, 38);
  // Two points closed by a side back: the outline turns straight back.
  EXPECT_EQ(cut({{0, 0}, {100, 0}}, CutRule{.size = 5, .close = true}).reason.refusal, Refusal::kTurnsBack);
}

// ---- The largest size that fits ---------------------------------------------------------

// For a side too short for its cuts, in every kind of cut, the largest size
// with which the outline is cut whole: given in place of the size it is cut,
// 0.001 more is refused. Worked out by hand from the tightest side.
TEST(Corners, LargestSizeThatFits) {
  // Two right angles at the ends of a side of 9, the one turning right, the
  // other left.
  const Outline nine = {{0, -100}, {0, 0}, {9, 0}, {9, 100}};
  struct {
    const char* name;
    Outline points;
    CutRule rule;
    double largest, second;
  } rows[] = {
      {"a width against twice it: 4 / 2", {{0, 0}, {100, 0}, {100, 100}, {96, 100}}, {.size = 5}, 2, 0},
      {"a width held to twice it: 9 / 2, though its cuts would take 6.363", nine, {.size = 8}, 4.5, 0},
      {"equal legs: 9 / 2", nine, {.size = 5, .legs = true}, 4.5, 0},
      {"two legs of 5 and 10: 9 / 15, both scaled", nine, {.size = 5, .two_legs = true, .second = 10}, 3, 6},
      {"two legs of 5 and 7: the second rounded down", nine, {.size = 5, .two_legs = true, .second = 7}, 3.75, 5.25},
      {"an angle of 30: 9 / (1 + tan 30)", nine, {.size = 10, .angle = 30}, 5.705, 0},
      {"a round: 9 / 2", nine, {.size = 5, .round = true}, 4.5, 0},
      {"a /g width over a scale of 50: named as given", {{0, 0}, {100, 0}, {100, 100}, {96, 100}},
       {.size = 3, .group = 2, .scale = 50}, 100, 0},
      {"a joined outline stays joined: 12 / (2 * 1.307)", kJoinedShortSide, {.size = 5, .close = true}, 4.592, 0},
  };
  for (const auto& r : rows) {
    Corners c = cut(r.points, r.rule);
    ASSERT_TRUE(c.reason.refusal == Refusal::kShortSide || c.reason.refusal == Refusal::kCutsPastSide) << r.name;
    EXPECT_EQ(c.reason.largest, r.largest) << r.name;
    EXPECT_EQ(c.reason.largest_second, r.second) << r.name;
    // Given as the size, it is cut; 0.001 more is refused.
    for (double more : {0.0, 0.001}) {
      CutRule rule = r.rule;
      rule.size = (r.largest + more) / rule.scale;
      if (r.second > 0) rule.second = std::floor(std::round((r.largest + more) * 1000) * (r.rule.second / r.rule.size)) / 1000;
      Refusal got = cut(r.points, rule).reason.refusal;
      if (more == 0) EXPECT_EQ(got, Refusal::kNone) << r.name;
      else EXPECT_NE(got, Refusal::kNone) << r.name << " and 0.001 more";
    }
  }
}

// No size is named where a smaller one would give another outline or be
// refused for another cause, nor one below 0.001, nor for other refusals.
TEST(Corners, NoLargestSizeNamed) {
  struct {
    const char* name;
    Outline points;
    CutRule rule;
  } rows[] = {
      // Its last point lies 3 from its first, so it closes only with a width
      // above 1.5; its side of 2 holds a width of 1 at most.
      {"it would no longer close", {{0, 0}, {100, 0}, {100, 100}, {98, 100}, {0, 3}}, {.size = 5}},
      // Under /z a last point 8 from the first moves onto it with a width of
      // 5, not with the 3 that its side of 6 would hold.
      {"under /z it would be joined", {{0, 0}, {100, 0}, {100, 100}, {94, 100}, {0, 8}},
       {.size = 5, .close = true}},
      {"below 0.001", {{0, 0}, {100, 0}, {100, 100}, {99.9985, 100}}, {.size = 5}},
      // The side of 4 refuses first; any smaller width finds point 4 turning
      // straight back.
      {"refused at any size for a turn back", {{0, 0}, {100, 0}, {100, 100}, {96, 100}, {200, 100}}, {.size = 5}},
      {"partial: nothing refused for room", {{0, 0}, {100, 0}, {100, 100}, {96, 100}}, {.size = 5, .partial = true}},
  };
  for (const auto& r : rows) {
    Corners c = cut(r.points, r.rule);
    EXPECT_EQ(c.reason.largest, 0) << r.name;
    EXPECT_EQ(c.reason.largest_second, 0) << r.name;
  }
  // Refusals of another kind never name one.
  EXPECT_EQ(cut({{0, 0}, {100, 0}, {50, 0}}, 5).reason.largest, 0);
}

// On outlines of every kind of cut whose sharp corners need more than their
// sides hold, the size named is the edge: given, the outline is cut, the
// same outline (closed alike); 0.001 more is refused. Where none is named,
// not even 0.001 fits.
TEST(Corners, LargestSizeIsTheEdge) {
  std::mt19937 random(37);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  const CutRule kinds[] = {{.size = 5}, {.size = 5, .legs = true}, {.size = 5, .two_legs = true, .second = 7.3},
                           {.size = 5, .angle = 35}, {.size = 5, .round = true}};
  int named = 0;
  for (int round = 0; round < 2500; ++round) {
    CutRule rule = kinds[round % 5];
    int n = 3 + round % 17;
    rule.size = 0.5 + 15 * unit(random);
    rule.second = rule.two_legs ? rule.size * (0.2 + 3 * unit(random)) : 0;
    Outline points = open_outline(random, n, rule.size, 1, 3.0);
    Corners c = cut(points, rule);
    std::string where = "round=" + std::to_string(round);
    if (c.reason.refusal != Refusal::kShortSide && c.reason.refusal != Refusal::kCutsPastSide) continue;
    if (c.reason.largest == 0) {
      // None named: not even 0.001 fits (the ends lie far apart: it stays open).
      CutRule least = rule;
      least.size = 0.001;
      least.second = std::floor(rule.second / rule.size) / 1000;
      ASSERT_NE(cut(points, least).reason.refusal, Refusal::kNone) << where << ": none named";
      continue;
    }
    ++named;
    double ratio = rule.second / rule.size;
    for (double k : {c.reason.largest * 1000, c.reason.largest * 1000 + 1}) {
      CutRule given = rule;
      given.size = std::round(k) / 1000;
      given.second = std::floor(std::round(k) * ratio) / 1000;
      if (rule.two_legs && k == c.reason.largest * 1000) {
        ASSERT_EQ(given.second, c.reason.largest_second) << where;
      }
      Corners again = cut(points, given);
      if (k == c.reason.largest * 1000) {
        ASSERT_EQ(again.reason.refusal, Refusal::kNone) << where;
        ASSERT_EQ(again.closed, c.closed) << where;
      } else {
        ASSERT_NE(again.reason.refusal, Refusal::kNone) << where << " and 0.001 more";
      }
    }
  }
  EXPECT_GT(named, 500);
}

}  // namespace
