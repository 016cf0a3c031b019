#include "geometry/refusal.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace {

std::string text(const Reason& why, unsigned no_record = 0) {
  char out[kRefusalTextMax];
  return refusal_text(out, sizeof out, why, no_record);
}

// Every reason, from the outline that gives it to its words and its place;
// the lengths and turns worked out by hand.
struct ReasonRow {
  const char* name;
  std::vector<Point> points;
  double width;
  Refusal refusal;
  const char* words;
  int from = 0, to = 0;  // the side, if the place is one
  int corner = 0;        // the corner, if the place is one
  bool closed = false;   // whether the outline closed before it was refused
};

TEST(Refusal, EveryReasonInWordsWithItsPlace) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const ReasonRow rows[] = {
      {.name = "no point", .points = {}, .width = 5, .refusal = Refusal::kNoPoint,
       .words = "there is no point record"},
      {.name = "one point", .points = {{5, 5}}, .width = 5, .refusal = Refusal::kOnePoint,
       .words = "there is only one point"},
      {.name = "two points 5 apart close", .points = {{0, 0}, {3, 4}}, .width = 5, .refusal = Refusal::kNoCorner,
       .words = "point 2 is 5.000 from point 1, closer than twice the width (10.000): "
                "the outline closes with no corner to cut",
       .from = 1, .to = 2, .closed = true},
      {.name = "an infinite width", .points = {{0, 0}, {100, 0}, {100, 100}}, .width = inf,
       .refusal = Refusal::kWidthNotFinite, .words = "the width is not a finite number"},
      {.name = "a NaN point", .points = {{0, 0}, {100, nan}, {100, 100}}, .width = 5,
       .refusal = Refusal::kPointNotFinite, .words = "point 2 is not a finite number"},
      {.name = "a side of 4", .points = {{0, 0}, {100, 0}, {100, 100}, {96, 100}}, .width = 5,
       .refusal = Refusal::kShortSide,
       .words = "the side from point 3 to point 4 is 4.000 long, shorter than twice the width (10.000)",
       .from = 3, .to = 4},
      {.name = "closed: the last side runs to point 1, where point 5 moved",
       .points = {{0, 0}, {100, 0}, {100, 100}, {0, 8}, {1, 1}}, .width = 5, .refusal = Refusal::kShortSide,
       .words = "the side from point 4 to point 1 is 8.000 long, shorter than twice the width (10.000)",
       .from = 4, .to = 1, .closed = true},
      {.name = "a side whose length overflows", .points = {{0, 0}, {1e200, 0}, {1e200, 1e200}}, .width = 5,
       .refusal = Refusal::kSideTooLong, .words = "the side from point 2 to point 3 is too long to measure",
       .from = 2, .to = 3},
      {.name = "turning straight back", .points = {{0, 0}, {100, 0}, {50, 0}}, .width = 5,
       .refusal = Refusal::kTurnsBack, .words = "the corner at point 2 turns straight back on itself (180.0 degrees)",
       .corner = 2},
      {.name = "three points whose last closes onto the first turn straight back",
       .points = {{0, 0}, {100, 0}, {3, 0}}, .width = 5, .refusal = Refusal::kTurnsBack,
       .words = "the corner at point 2 turns straight back on itself (180.0 degrees)", .corner = 2,
       .closed = true},
      {.name = "a cut beyond any number", .points = {{-1e200, 0}, {1e200, 0}, {1e200, 100}}, .width = 5,
       .refusal = Refusal::kCutNotFinite, .words = "the cut at the corner at point 2 is not a finite number",
       .corner = 2},
      // 5/√2 = 3.5355 on a first side of 3.
      {.name = "an open first side shorter than its one cut", .points = {{0, 0}, {3, 0}, {3, 100}}, .width = 5,
       .refusal = Refusal::kCutsPastSide,
       .words = "the side from point 1 to point 2 is 3.000 long, shorter than its cuts need (3.536): "
                "the corner at point 2 turns 90.0 degrees",
       .from = 1, .to = 2},
      // Two turns of 135°: cuts of 5 / (2 cos 67.5°) = 6.5328 each on a side of 12.
      {.name = "a side shorter than the cuts at both its ends",
       .points = {{100, 100}, {0, 0}, {12, 0}, {-88, 100}}, .width = 5, .refusal = Refusal::kCutsPastSide,
       .words = "the side from point 2 to point 3 is 12.000 long, shorter than its cuts need (13.066): "
                "the corner at point 2 turns 135.0 degrees and the corner at point 3 turns 135.0 degrees",
       .from = 2, .to = 3},
  };
  for (const ReasonRow& r : rows) {
    Corners c = cut_corners(r.points.data(), static_cast<int>(r.points.size()), r.width);
    EXPECT_EQ(c.reason.refusal, r.refusal) << r.name;
    EXPECT_EQ(text(c.reason), r.words) << r.name;
    EXPECT_EQ(c.reason.from, r.from) << r.name;
    EXPECT_EQ(c.reason.to, r.to) << r.name;
    EXPECT_EQ(c.reason.corner, r.corner) << r.name;
    EXPECT_EQ(c.closed, r.closed) << r.name;
  }
}

// The reader's limits: the count of records first, then the last number.
TEST(Refusal, RecordCountAndLastNumber) {
  struct {
    int records, last;
    const char* words;  // nullptr: not refused for these
  } rows[] = {
      {19, 19, nullptr},
      {20, 20, "there are 20 point records, more than 19"},
      {20, 5, "there are 20 point records, more than 19"},
      {3, 20, "the last point record is numbered 20, above 19"},
      {3, 2147483647, "the last point record is numbered 2147483647, above 19"},
      {3, -5, nullptr},
  };
  for (const auto& r : rows) {
    Reason why = count_refusal(r.records, r.last);
    if (r.words == nullptr) {
      EXPECT_EQ(why.refusal, Refusal::kNone) << r.records << " " << r.last;
    } else {
      EXPECT_EQ(text(why), r.words) << r.records << " " << r.last;
    }
  }
}

// Outline points that no record gave are named after the reason.
TEST(Refusal, PointsWithoutRecord) {
  Reason why;
  why.refusal = Refusal::kNoPoint;
  const std::string base = "there is no point record";
  EXPECT_EQ(text(why, 1u << 2), base + " (point 2 has no record of its own: it stands at 0, 0)");
  EXPECT_EQ(text(why, 1u << 2 | 1u << 4), base + " (points 2 and 4 have no record of their own: they stand at 0, 0)");
  EXPECT_EQ(text(why, 1u << 1 | 1u << 3 | 1u << 19),
            base + " (points 1, 3 and 19 have no record of their own: they stand at 0, 0)");
  EXPECT_EQ(text(why, 1u << 20), base);  // no point 20 in any outline
}

TEST(Refusal, CutShortToItsRoom) {
  Reason why;
  why.refusal = Refusal::kNoPoint;
  char out[10];
  EXPECT_EQ(std::string(refusal_text(out, sizeof out, why, 1u << 2)), "there is ");
}

}  // namespace
