/*
 * Checks, word for word, the English and Japanese lines that refusal_text and sharp_text write.
 * Most tests run an outline through cut_corners and turn the Reason it leaves into text, so a
 * change in the geometry, in the order of its checks or in the wording shows up as a changed
 * string. The reader's limits go through count_refusal instead, and the tests of details of the
 * text fill in a Reason or a Cut by hand. The tests share no state: each text is written to a
 * local buffer and compared as a std::string.
 */
#include "geometry/refusal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

// Returns a std::string rather than refusal_text's own pointer, because that pointer leads into
// `out`, which is gone once the helper returns. The conversion copies the text while the buffer
// still exists.
std::string text(const Reason& why, unsigned no_record = 0) {
  char out[kRefusalTextMax];
  return refusal_text(out, sizeof out, why, no_record);
}

// The Japanese twin of text(). The result is compared byte for byte, so the literals in the tables
// must be compiled as UTF-8 too.
std::string japanese(const Reason& why, unsigned no_record = 0) {
  char out[kRefusalTextMax];
  return refusal_text(out, sizeof out, why, no_record, Language::kJapanese);
}

// Every reason, from the outline that gives it to its words and its place;
// the lengths and turns worked out by hand.
struct ReasonRow {
  // Streamed into each check, since the rows share the same lines of code and a failure would
  // otherwise not tell which row it came from.
  const char* name;
  // In drawing order; the words count from 1, so points[1] is "point 2".
  std::vector<Point> points;
  double width;
  Refusal refusal;
  const char* words;
  const char* japanese;  // the same in Japanese
  // Left at 0, these still get checked: a reason whose place is no side must leave both at 0.
  int from = 0, to = 0;  // the side, if the place is one
  // Stays 0 for cuts past a side, where the place is the side and the corners are listed as
  // cutters.
  int corner = 0;        // the corner, if the place is one
  // An outline closes when its last point lies closer to point 1 than twice the width. With width
  // 5, a point 5 at (1, 1) is 1.414 away, less than 10, so it counts as point 1 and the last side
  // runs from point 4 to point 1.
  bool closed = false;   // whether the outline closed before it was refused
  // In the order in which the reason lists its corners. Their sum is the length the words say the
  // cuts need: 6.5328 + 6.5328 = 13.066.
  std::vector<double> cuts = {};  // cuts past a side: each cutting corner's cut distance
};

// Plain width cuts only; the reasons about scale, angle and record counts have tables of their own
// further down.
TEST(Refusal, EveryReasonInWordsWithItsPlace) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // The largest width is the given one scaled by side over need, then cut down to three decimals,
  // not rounded to the nearest. On the side of 3 it is 3 × √2 = 4.2426, expected as 4.242, because
  // 4.243 would no longer fit. For a short side it is half the length: 4 gives 2.000.
  const ReasonRow rows[] = {
      {.name = "no point", .points = {}, .width = 5, .refusal = Refusal::kNoPoint,
       .words = "there is no point record", .japanese = "点のデータがありません"},
      {.name = "one point", .points = {{5, 5}}, .width = 5, .refusal = Refusal::kOnePoint,
       .words = "there is only one point", .japanese = "点が 1 個しかありません"},
      {.name = "two points 5 apart close", .points = {{0, 0}, {3, 4}}, .width = 5, .refusal = Refusal::kNoCorner,
       .words = "point 2 is 5.000 from point 1, closer than twice the width (10.000): "
                "the outline closes with no corner to cut",
       .japanese = "点1と点2の距離 5.000 が幅の2倍（10.000）より短いため輪郭が閉じ、面取りする角がありません",
       .from = 1, .to = 2, .closed = true},
      {.name = "an infinite width", .points = {{0, 0}, {100, 0}, {100, 100}}, .width = inf,
       .refusal = Refusal::kWidthNotFinite, .words = "the width is not a finite number",
       .japanese = "幅が数値として扱えません（無限大または NaN）"},
      {.name = "a NaN point", .points = {{0, 0}, {100, nan}, {100, 100}}, .width = 5,
       .refusal = Refusal::kPointNotFinite, .words = "point 2 is not a finite number",
       .japanese = "点2の座標が数値として扱えません（無限大または NaN）"},
      {.name = "a side of 4", .points = {{0, 0}, {100, 0}, {100, 100}, {96, 100}}, .width = 5,
       .refusal = Refusal::kShortSide,
       .words = "the side from point 3 to point 4 is 4.000 long, shorter than twice the width (10.000); "
                "the largest width that fits: 2.000",
       .japanese = "点3－点4間の辺の長さ 4.000 が幅の2倍（10.000）より短いため面取りできません。"
                   "幅を 2.000 以下にすれば面取りできます",
       .from = 3, .to = 4},
      {.name = "closed: the last side runs to point 1, where point 5 moved",
       .points = {{0, 0}, {100, 0}, {100, 100}, {0, 8}, {1, 1}}, .width = 5, .refusal = Refusal::kShortSide,
       .words = "the side from point 4 to point 1 is 8.000 long, shorter than twice the width (10.000); "
                "the largest width that fits: 4.000",
       .japanese = "点4－点1間の辺の長さ 8.000 が幅の2倍（10.000）より短いため面取りできません。"
                   "幅を 4.000 以下にすれば面取りできます",
       .from = 4, .to = 1, .closed = true},
      {.name = "a side whose length overflows", .points = {{0, 0}, {1e200, 0}, {1e200, 1e200}}, .width = 5,
       .refusal = Refusal::kSideTooLong, .words = "the side from point 2 to point 3 is too long to measure",
       .japanese = "座標の値が大きすぎて、点2－点3間の辺の長さを計算できません", .from = 2, .to = 3},
      {.name = "turning straight back", .points = {{0, 0}, {100, 0}, {50, 0}}, .width = 5,
       .refusal = Refusal::kTurnsBack, .words = "the corner at point 2 turns straight back on itself (180.0 degrees)",
       .japanese = "点2で輪郭が折り返しています（折れ角 180.0 度、内角 0.0 度）", .corner = 2},
      {.name = "three points whose last closes onto the first turn straight back",
       .points = {{0, 0}, {100, 0}, {3, 0}}, .width = 5, .refusal = Refusal::kTurnsBack,
       .words = "the corner at point 2 turns straight back on itself (180.0 degrees)",
       .japanese = "点2で輪郭が折り返しています（折れ角 180.0 度、内角 0.0 度）", .corner = 2, .closed = true},
      {.name = "a cut beyond any number", .points = {{-1e200, 0}, {1e200, 0}, {1e200, 100}}, .width = 5,
       .refusal = Refusal::kCutNotFinite, .words = "the cut at the corner at point 2 is not a finite number",
       .japanese = "点2の面取りの位置が数値として扱えません（無限大または NaN）", .corner = 2},
      // 5/√2 = 3.5355 on a first side of 3.
      {.name = "an open first side shorter than its one cut", .points = {{0, 0}, {3, 0}, {3, 100}}, .width = 5,
       .refusal = Refusal::kCutsPastSide,
       .words = "the side from point 1 to point 2 is 3.000 long, shorter than its cuts need (3.536): "
                "the corner at point 2 turns 90.0 degrees; the largest width that fits: 4.242",
       .japanese = "点1－点2間の辺の長さ 3.000 が点2の面取りに必要な長さ（3.536）より短いため面取りできません"
                   "（点2の内角 90.0 度）。幅を 4.242 以下にすれば面取りできます",
       .from = 1, .to = 2, .cuts = {3.5355339059327378}},
      // Two turns of 135°: cuts of 5 / (2 cos 67.5°) = 6.5328 each on a side of 12.
      {.name = "a side shorter than the cuts at both its ends",
       .points = {{100, 100}, {0, 0}, {12, 0}, {-88, 100}}, .width = 5, .refusal = Refusal::kCutsPastSide,
       .words = "the side from point 2 to point 3 is 12.000 long, shorter than its cuts need (13.066): "
                "the corner at point 2 turns 135.0 degrees and the corner at point 3 turns 135.0 degrees; "
                "the largest width that fits: 4.592",
       .japanese = "点2－点3間の辺の長さ 12.000 が両端の面取りに必要な長さ（13.066）より短いため面取りできません"
                   "（点2の内角 45.0 度、点3の内角 45.0 度）。幅を 4.592 以下にすれば面取りできます",
       .from = 2, .to = 3, .cuts = {6.5328148243818820, 6.5328148243818820}},
  };
  for (const ReasonRow& r : rows) {
    Corners c = cut_corners(r.points.data(), static_cast<int>(r.points.size()), r.width);
    EXPECT_EQ(c.reason.refusal, r.refusal) << r.name;
    EXPECT_EQ(text(c.reason), r.words) << r.name;
    EXPECT_EQ(japanese(c.reason), r.japanese) << r.name;
    EXPECT_EQ(c.reason.from, r.from) << r.name;
    EXPECT_EQ(c.reason.to, r.to) << r.name;
    EXPECT_EQ(c.reason.corner, r.corner) << r.name;
    EXPECT_EQ(c.closed, r.closed) << r.name;
    // ASSERT rather than EXPECT: the loop below indexes r.cuts up to the reason's count, and would
    // read past the vector if the counts differed.
    ASSERT_EQ(c.reason.cutters, static_cast<int>(r.cuts.size())) << r.name;
    // The words show three decimals only, so this is where the cut distances are held to their
    // full precision.
    for (int k = 0; k < c.reason.cutters; ++k) EXPECT_NEAR(c.reason.cutter_t[k], r.cuts[k], 1e-12) << r.name;
  }
}

// Under round corners the reasons that speak of the cut speak of the round,
// and of its radius; the others keep their words.
TEST(Refusal, RoundsInWordsOfARound) {
  const double inf = std::numeric_limits<double>::infinity();
  // No columns for the place here: the point numbers are checked through the words alone.
  struct Row {
    const char* name;
    std::vector<Point> points;
    // A round touches its sides at radius × tan(turn / 2) from the corner. At a right angle that
    // is the radius itself, so two rounds of 5 need 10, and a side of 8 allows 8 / 2 = 4.000.
    double radius;
    Refusal refusal;
    const char* words;
    const char* japanese;
  } rows[] = {
      {"two points 5 apart close", {{0, 0}, {3, 4}}, 5, Refusal::kNoCorner,
       "point 2 is 5.000 from point 1, closer than twice the radius (10.000): the outline closes with no corner "
       "to round",
       "点1と点2の距離 5.000 が半径の2倍（10.000）より短いため輪郭が閉じ、丸面取りする角がありません"},
      {"an infinite radius", {{0, 0}, {100, 0}, {100, 100}}, inf, Refusal::kWidthNotFinite,
       "the radius is not a finite number", "半径が数値として扱えません（無限大または NaN）"},
      // Two right angles, each round touching its sides 5 from the corner, on
      // a side of 8.
      {"a side shorter than its two rounds", {{0, 100}, {0, 0}, {8, 0}, {8, 200}}, 5, Refusal::kCutsPastSide,
       "the side from point 2 to point 3 is 8.000 long, shorter than its rounds need (10.000): the corner at "
       "point 2 turns 90.0 degrees and the corner at point 3 turns 90.0 degrees; the largest radius that fits: 4.000",
       "点2－点3間の辺の長さ 8.000 が両端の丸面に必要な長さ（10.000）より短いため丸面取りできません"
       "（点2の内角 90.0 度、点3の内角 90.0 度）。半径を 4.000 以下にすれば丸面取りできます"},
      {"a round beyond any number", {{-1e200, 0}, {1e200, 0}, {1e200, 100}}, 5, Refusal::kCutNotFinite,
       "the round at the corner at point 2 is not a finite number",
       "点2の丸面の位置が数値として扱えません（無限大または NaN）"},
      {"turning straight back", {{0, 0}, {100, 0}, {50, 0}}, 5, Refusal::kTurnsBack,
       "the corner at point 2 turns straight back on itself (180.0 degrees)",
       "点2で輪郭が折り返しています（折れ角 180.0 度、内角 0.0 度）"},
  };
  for (const Row& r : rows) {
    // The same size field as a width, read as a radius because `round` is set.
    Corners c = cut_corners(r.points.data(), static_cast<int>(r.points.size()), CutRule{.size = r.radius, .round = true});
    EXPECT_EQ(c.reason.refusal, r.refusal) << r.name;
    EXPECT_EQ(text(c.reason), r.words) << r.name;
    EXPECT_EQ(japanese(c.reason), r.japanese) << r.name;
  }
}

// The reasons of the other kinds of cut: a scale of 0, a corner that turns
// no more than the cut's angle, and the largest size that fits named in the
// words of each kind (a leg, two legs, a radius).
TEST(Refusal, ReasonsOfEveryKindOfCut) {
  // The size given with a scale of 0, as a division by it would leave it. Those rows expect the
  // scale to be named, so it must be tested before the size is found not finite.
  const double inf = std::numeric_limits<double>::infinity();
  // 20 degrees in radians: the third point lies 100 from point 2 in that direction, which makes
  // the turn there 20 degrees.
  const double k20 = 20 * 3.14159265358979323846 / 180;
  // The middle side carries a cut from each end. Equal legs of 5 need 10, so the largest is 4.500.
  // A leg of 10 at 30 degrees has 10 × tan 30° = 5.774 as its other leg; together they need
  // 15.774, and 10 × 9 / 15.774 = 5.7058 is cut down to 5.705.
  const std::vector<Point> nine = {{0, -100}, {0, 0}, {9, 0}, {9, 100}};  // two right angles on a side of 9
  const std::vector<Point> right = {{0, 0}, {100, 0}, {100, 100}};
  struct Row {
    const char* name;
    std::vector<Point> points;
    // The fields set here choose the kind of cut, and with it whether the words say width, leg,
    // legs or radius.
    CutRule rule;
    const char* words;
    const char* japanese;
  } rows[] = {
      {"a scale of 0", right, {.size = inf, .group = 3, .scale = 0},
       "layer group 3 has a scale of 0, which the width cannot be divided by",
       "レイヤグループ 3 の縮尺が 0 のため、幅を縮尺で割れません"},
      {"group 10, as the file writes it, with a radius", right, {.size = inf, .round = true, .group = 10, .scale = -0.0},
       "layer group A has a scale of 0, which the radius cannot be divided by",
       "レイヤグループ A の縮尺が 0 のため、半径を縮尺で割れません"},
      {"a corner of 20 degrees at 30", {{0, 0}, {100, 0}, {100 + 100 * std::cos(k20), 100 * std::sin(k20)}},
       {.size = 5, .angle = 30},
       "the corner at point 2 turns 20.0 degrees, no more than the cut's angle of 30.0 degrees: a cut at that angle "
       "never meets the side after it",
       "点2の折れ角 20.0 度（内角 160.0 度）が面取りの角度 30.0 度以下のため、その角度では面取りできません"},
      {"equal legs", nine, {.size = 5, .legs = true},
       "the side from point 2 to point 3 is 9.000 long, shorter than its cuts need (10.000): the corner at point 2 "
       "turns 90.0 degrees and the corner at point 3 turns 90.0 degrees; the largest leg that fits: 4.500",
       "点2－点3間の辺の長さ 9.000 が両端の面取りに必要な長さ（10.000）より短いため面取りできません"
       "（点2の内角 90.0 度、点3の内角 90.0 度）。寸法を 4.500 以下にすれば面取りできます"},
      {"two legs", nine, {.size = 5, .two_legs = true, .second = 10},
       "the side from point 2 to point 3 is 9.000 long, shorter than its cuts need (15.000): the corner at point 2 "
       "turns 90.0 degrees and the corner at point 3 turns 90.0 degrees; the largest legs that fit: 3.000 x 6.000",
       "点2－点3間の辺の長さ 9.000 が両端の面取りに必要な長さ（15.000）より短いため面取りできません"
       "（点2の内角 90.0 度、点3の内角 90.0 度）。寸法を 3.000×6.000 以下にすれば面取りできます"},
      {"a leg and an angle", nine, {.size = 10, .angle = 30},
       "the side from point 2 to point 3 is 9.000 long, shorter than its cuts need (15.774): the corner at point 2 "
       "turns 90.0 degrees and the corner at point 3 turns 90.0 degrees; the largest leg that fits: 5.705",
       "点2－点3間の辺の長さ 9.000 が両端の面取りに必要な長さ（15.774）より短いため面取りできません"
       "（点2の内角 90.0 度、点3の内角 90.0 度）。寸法を 5.705 以下にすれば面取りできます"},
  };
  for (const Row& r : rows) {
    Corners c = cut_corners(r.points.data(), static_cast<int>(r.points.size()), r.rule);
    EXPECT_EQ(text(c.reason), r.words) << r.name;
    EXPECT_EQ(japanese(c.reason), r.japanese) << r.name;
  }
  // The legs on the side, each corner's own.
  Corners c = cut_corners(nine.data(), 4, CutRule{.size = 5, .two_legs = true, .second = 10});
  // The side leaves point 2 along that corner's second leg, 10, and reaches point 3 along the
  // first, 5. Both legs shrink by the same factor, 9 / 15 = 0.6, which gives the 3.000 x 6.000
  // above.
  EXPECT_EQ(c.reason.cutter_t[0], 10);
  EXPECT_EQ(c.reason.cutter_t[1], 5);
  // A corner left sharp for turning too little says it in the same words.
  Cut wide;
  // Only what sharp_text reads for this state is filled in; the cut's angle comes from the rule,
  // not from the Cut.
  wide.state = CutState::kTooWide;
  wide.corner = 2, wide.turn = 20;
  char out[kRefusalTextMax];
  EXPECT_EQ(std::string(sharp_text(out, sizeof out, wide, CutRule{.angle = 30})),
            "the corner at point 2 turns 20.0 degrees, no more than the cut's angle of 30.0 degrees: a cut at that "
            "angle never meets the side after it");
}

// The reader's limits: the count of records first, then the last number.
TEST(Refusal, RecordCountAndLastNumber) {
  struct {
    int records, last;
    const char* words;  // nullptr: not refused for these
    const char* japanese;
  } rows[] = {
      {19, 19, nullptr, nullptr},
      {20, 20, "there are 20 point records, more than 19", "点が 20 個あり、上限の 19 個を超えています"},
      {20, 5, "there are 20 point records, more than 19", "点が 20 個あり、上限の 19 個を超えています"},
      {3, 20, "the last point record is numbered 20, above 19", "最後の点の番号が 20 で、上限の 19 を超えています"},
      {3, 2147483647, "the last point record is numbered 2147483647, above 19",
       "最後の点の番号が 2147483647 で、上限の 19 を超えています"},
      {3, -5, nullptr, nullptr},
  };
  for (const auto& r : rows) {
    Reason why = count_refusal(r.records, r.last);
    // A null `words` must not reach the comparison, since a std::string cannot be compared with a
    // null pointer.
    if (r.words == nullptr) {
      EXPECT_EQ(why.refusal, Refusal::kNone) << r.records << " " << r.last;
    } else {
      EXPECT_EQ(text(why), r.words) << r.records << " " << r.last;
      EXPECT_EQ(japanese(why), r.japanese) << r.records << " " << r.last;
    }
  }
}

// Outline points that no record gave are named after the reason.
TEST(Refusal, PointsWithoutRecord) {
  // Made by hand with no largest size, so the note on the points follows the reason directly.
  Reason why;
  why.refusal = Refusal::kNoPoint;
  const std::string base = "there is no point record";
  // Bit k stands for point k itself, not k - 1, so bit 2 is point 2.
  EXPECT_EQ(text(why, 1u << 2), base + " (point 2 has no record of its own: it stands at 0, 0)");
  EXPECT_EQ(text(why, 1u << 2 | 1u << 4), base + " (points 2 and 4 have no record of their own: they stand at 0, 0)");
  EXPECT_EQ(text(why, 1u << 1 | 1u << 3 | 1u << 19),
            base + " (points 1, 3 and 19 have no record of their own: they stand at 0, 0)");
  EXPECT_EQ(text(why, 1u << 20), base);  // no point 20 in any outline
  const std::string ja = "点のデータがありません";
  EXPECT_EQ(japanese(why, 1u << 2), ja + "。点2はデータがなく (0, 0) とみなしました");
  EXPECT_EQ(japanese(why, 1u << 1 | 1u << 3 | 1u << 19), ja + "。点1、点3、点19はデータがなく (0, 0) とみなしました");
}

// Why a corner was left sharp, in the words of the trace.
TEST(Refusal, SharpCornerInWords) {
  Cut room;
  room.state = CutState::kSharp;
  // The numbers of a side of 6 with a width of 5: the cut at one end takes 5/√2 = 3.536 and leaves
  // 6 - 3.536 = 2.464, too little for the same cut at the other end.
  room.corner = 3, room.need = 3.5355339059327378, room.from = 2, room.to = 3, room.room = 2.4644660940672622;
  char out[kRefusalTextMax];
  EXPECT_EQ(std::string(sharp_text(out, sizeof out, room)),
            "the corner at point 3: its cut needs 3.536 from the corner, the side from point 2 to point 3 has 2.464 left");
  // The same Cut again: the word "round" comes from the rule alone.
  EXPECT_EQ(std::string(sharp_text(out, sizeof out, room, CutRule{.round = true})),
            "the corner at point 3: its round needs 3.536 from the corner, the side from point 2 to point 3 has 2.464 left");
  Cut back;
  back.state = CutState::kTurnsBack;
  back.corner = 2, back.turn = 180;
  EXPECT_EQ(std::string(sharp_text(out, sizeof out, back)),
            "the corner at point 2 turns straight back on itself (180.0 degrees)");
}

TEST(Refusal, CutShortToItsRoom) {
  Reason why;
  why.refusal = Refusal::kNoPoint;
  // Nine characters and the NUL. The reason has 24, so the length is held at 9, and the note on
  // point 2 then finds no room and adds nothing.
  char out[10];
  EXPECT_EQ(std::string(refusal_text(out, sizeof out, why, 1u << 2)), "there is ");
}

}  // namespace
