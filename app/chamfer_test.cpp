#include "app/chamfer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "state/state.h"
#include "tests/support.h"

namespace {

struct Pt {
  double x, y;
};

struct Result {
  int status;         // 0 drawn, 1 refused
  Reason reason;      // what the chamfer decided
  std::string out;    // the work file
  std::string trace;  // standard output
};

// Runs the chamfer over `points` (numbered from 1, each given by a record)
// with the run state as set; the last point record read carries
// `last_number`, or the last point's.
Result chamfer();

Result cut(const std::vector<Pt>& points, int last_number = 0) {
  run.iPOINTcnt = static_cast<int>(points.size());
  run.iPOINT = last_number > 0 ? last_number : run.iPOINTcnt;
  for (std::size_t k = 0; k < points.size(); ++k) {
    run.PX[k + 1] = points[k].x;
    run.PY[k + 1] = points[k].y;
    if (k < HPmax) run.hasRecord[k + 1] = true;
  }
  return chamfer();
}

// Runs the chamfer over the run state as it stands.
Result chamfer() {
  begin_output();
  testing::internal::CaptureStdout();
  Result r;
  r.reason = TOBARIKU();
  r.status = r.reason.refusal != Refusal::kNone ? 1 : 0;
  r.trace = testing::internal::GetCapturedStdout();
  r.out = end_output();
  return r;
}

std::size_t records(const std::string& out) { return static_cast<std::size_t>(std::count(out.begin(), out.end(), '\n')); }

class Chamfer : public testing::Test {
 protected:
  void SetUp() override { init_run_state(); }
};

// Open: the first point, then per corner its cut and the side to the next
// cut, then the last point; three points and a width of 5 give cuts of
// 5/√2 = 3.535533905933 at (100, 0).
TEST_F(Chamfer, DrawsAnOpenOutline) {
  Result r = cut({{0, 0}, {100, 0}, {100, 100}});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out,
            " 0.000000000000 0.000000000000 96.464466094067 0.000000000000 \r\n"
            " 96.464466094067 0.000000000000 100.000000000000 3.535533905933 \r\n"
            " 100.000000000000 3.535533905933 100.000000000000 100.000000000000 \r\n");
}

// Closed: from the first point's cut round to it again. A width of 4√2 cuts
// a right angle 4 from its corner.
TEST_F(Chamfer, DrawsAClosedOutline) {
  run.Men = 4 * std::sqrt(2.0);
  Result r = cut({{100, 100}, {120, 100}, {120, 120}, {100, 120}, {101, 101}});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out,
            " 104.000000000000 100.000000000000 116.000000000000 100.000000000000 \r\n"
            " 116.000000000000 100.000000000000 120.000000000000 104.000000000000 \r\n"
            " 120.000000000000 104.000000000000 120.000000000000 116.000000000000 \r\n"
            " 120.000000000000 116.000000000000 116.000000000000 120.000000000000 \r\n"
            " 116.000000000000 120.000000000000 104.000000000000 120.000000000000 \r\n"
            " 104.000000000000 120.000000000000 100.000000000000 116.000000000000 \r\n"
            " 100.000000000000 116.000000000000 100.000000000000 104.000000000000 \r\n"
            " 100.000000000000 104.000000000000 104.000000000000 100.000000000000 \r\n");
}

// The last point moves onto the first in the drawing only: the points stay
// as read.
TEST_F(Chamfer, ClosingLeavesThePointsAsRead) {
  Result moved = cut({{0, 0}, {100, 0}, {100, 100}, {0, 100}, {3, 4}});
  ASSERT_EQ(moved.status, 0);
  EXPECT_EQ(run.PX[5], 3);
  EXPECT_EQ(run.PY[5], 4);
  EXPECT_EQ(run.PX[6], 0);
  EXPECT_EQ(run.PY[6], 0);
  init_run_state();
  Result on_first = cut({{0, 0}, {100, 0}, {100, 100}, {0, 100}, {0, 0}});
  EXPECT_EQ(records(moved.out), 8u);
  EXPECT_EQ(moved.out, on_first.out);
}

// The last point must lie strictly closer than 2·Men to close the outline.
TEST_F(Chamfer, ClosesOnlyStrictlyWithinTwoWidths) {
  Result open = cut({{0, 0}, {100, 0}, {100, 100}, {0, 100}, {0, 10}});
  EXPECT_EQ(open.status, 0);
  EXPECT_EQ(records(open.out), 7u);
  init_run_state();
  Result closed = cut({{0, 0}, {100, 0}, {100, 100}, {0, 100}, {0, 9.999}});
  EXPECT_EQ(closed.status, 0);
  EXPECT_EQ(records(closed.out), 8u);
}

// A /g width over the current layer group's scale, else the /c width.
TEST(ChamferWidth, FromTheOptionsAndTheGroupScale) {
  double scales[16];
  for (int k = 0; k < 16; ++k) scales[k] = 10.0 + k;  // a scale of its own for each group
  struct Case {
    int group;
    double GMen;
    double Men;
    double width;
  } cases[] = {
      {0, 150.0, 5.0, 15.0},   // the first group: 150 / 10
      {15, 150.0, 5.0, 6.0},   // the last: 150 / 25
      {16, 15.0, 5.0, 15.0},   // one past: no such group, scale 1
      {-1, 15.0, 5.0, 15.0},
      {3, -50.0, 7.0, 7.0},    // no /g: the scale is not used
      {3, 0.0, 7.0, 7.0},      // 0 is no /g width either
  };
  for (const Case& c : cases)
    EXPECT_EQ(chamfer_width(c.Men, c.GMen, scales, c.group), c.width) << c.group << " " << c.GMen;
}

// The chamfer cuts with the /g width and leaves the options as they were:
// /g150 over a scale of 50 cuts a right angle 3/√2 = 2.121320343560 from it.
TEST_F(Chamfer, CutsWithTheGroupWidthKeepingTheOptions) {
  run.isTest = 2;
  run.GMen = 150.0;
  run.G_SCALE[0] = 50.0;
  Result r = cut({{0, 0}, {100, 0}, {100, 100}});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out.substr(0, r.out.find('\n') + 1),
            " 0.000000000000 0.000000000000 97.878679656440 0.000000000000 \r\n");
  EXPECT_NE(r.trace.find("# Ccnt(3) i(3) Men(3.00)\n"), std::string::npos);
  EXPECT_EQ(run.Men, 5.0);
  EXPECT_EQ(run.GMen, 150.0);
}

// Refused outlines write nothing and end the trace with the reason; the
// count refusal comes before the input trace, and only its reason is printed.
TEST_F(Chamfer, Refusals) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  std::vector<Pt> twenty;
  for (int k = 0; k < 20; ++k) twenty.push_back({k * 100.0, (k % 2) * 100.0});
  const std::vector<Pt> corner = {{0, 0}, {100, 0}, {100, 100}};
  struct Case {
    const char* name;
    std::vector<Pt> points;
    int last_number;  // of the last point record read; 0: as many as points
    bool traced;
  } cases[] = {
      {"twenty point records", twenty, 0, false},
      {"a last point number above 19", corner, 25, false},
      {"a last point number of 20", corner, 20, false},
      {"no point", {}, 0, true},
      {"one point", {{5, 5}}, 0, true},
      {"two points that close", {{0, 0}, {3, 4}}, 0, true},
      {"a short side from the second point on", {{0, 0}, {100, 0}, {108, 0}, {108, 100}}, 0, true},
      {"a short last side", {{0, 0}, {100, 0}, {100, 100}, {100, 109.99}}, 0, true},
      {"turning straight back", {{0, 0}, {100, 0}, {50, 0}}, 0, true},
      {"three points closing onto the first", {{0, 0}, {100, 0}, {3, 0}}, 0, true},
      {"an infinite coordinate", {{0, 0}, {inf, 0}, {100, 100}}, 0, true},
      {"a NaN coordinate", {{0, 0}, {100, nan}, {100, 100}}, 0, true},
      {"distances that overflow", {{0, 0}, {1e200, 0}, {1e200, 1e200}}, 0, true},
      {"a first side that overflows", {{-1e200, 0}, {1e200, 0}, {1e200, 100}}, 0, true},
      {"a first side shorter than its cut", {{0, 0}, {3, 0}, {3, 100}}, 0, true},
      {"a cut reaching past the next point", {{0, 0}, {100, 0}, {89, 3}}, 0, true},
  };
  for (const Case& c : cases) {
    init_run_state();
    run.isTest = 1;
    Result r = cut(c.points, c.last_number);
    EXPECT_EQ(r.status, 1) << c.name;
    EXPECT_EQ(r.out, "") << c.name;
    // The count is checked before the trace; every other refusal comes after.
    EXPECT_EQ(r.trace.rfind("# TOBARIKU ----  POINTcnt<", 0) == 0, c.traced) << c.name;
    std::size_t reason = r.trace.find("# refused: ");
    EXPECT_TRUE(reason != std::string::npos && r.trace.find('\n', reason) == r.trace.size() - 1) << c.name;
    if (!c.traced) {
      EXPECT_EQ(r.trace.substr(0, reason), "") << c.name;
    }
  }
}

// Points 1, 3 and 5 given: point 2 stands at 0, 0, where point 1 is, so the
// first side is 0 long against a cut of 5 / (2 cos 22.5°) = 2.706 at point 2.
// Only a test level shows the reason.
TEST_F(Chamfer, ReasonNamesAPointWithoutRecord) {
  const std::string in = "hp1 0 0\r\nhp3 100 100\r\nhp5 7 7\r\n";
  run.isTest = 1;
  read_exchange(in);
  Result r = chamfer();
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.trace.substr(r.trace.find("# refused")),
            "# refused: the side from point 1 to point 2 is 0.000 long, shorter than its cuts need (2.706): "
            "the corner at point 2 turns 45.0 degrees (point 2 has no record of its own: it stands at 0, 0)\n");
  init_run_state();
  read_exchange(in);
  r = chamfer();
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.trace, "");
}

// An infinite width (a /g width over a group scale of 0) closes every
// outline and cannot cut it.
TEST_F(Chamfer, InfiniteWidthIsRefused) {
  run.G_SCALE[0] = 0.0;
  run.GMen = 10.0;
  EXPECT_EQ(cut({{0, 0}, {100, 0}, {100, 100}, {0, 100}}).status, 1);
  init_run_state();
  run.G_SCALE[0] = 0.0;
  run.GMen = 10.0;
  EXPECT_EQ(cut({{0, 0}, {100, 0}}).status, 1);
}

// A negative width (a negative group scale) closes no outline by the
// distance of its ends, and holds no side to twice the width; it cuts as its
// absolute value does. (A turn straight back, or cuts past a side, are
// refused still.)
TEST_F(Chamfer, NegativeWidthCutsAsItsSize) {
  run.Men = 5.0;
  Result positive = cut({{0, 0}, {100, 0}, {100, 100}, {0, 100}, {3, 150}});
  init_run_state();
  run.G_SCALE[0] = -1.0;
  run.GMen = 5.0;
  Result negative = cut({{0, 0}, {100, 0}, {100, 100}, {0, 100}, {3, 150}});
  EXPECT_EQ(negative.status, 0);
  EXPECT_EQ(negative.out, positive.out);
}

// With no corner, two points that do not close are drawn as their one side.
TEST_F(Chamfer, TwoPointsAreOneSide) {
  run.isTest = 2;
  Result r = cut({{1, 2}, {30, 40}});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, " 1.000000000000 2.000000000000 30.000000000000 40.000000000000 \r\n");
  EXPECT_NE(r.trace.find("# Ccnt(2) i(3) Men(5.00)\n"), std::string::npos);
}

// An open outline's first side is not held to twice the width, only to the
// cut at its end: 4 long, it holds the cut of 5/√2 = 3.535533905933.
TEST_F(Chamfer, ShortFirstSideFitsItsCut) {
  Result r = cut({{0, 0}, {4, 0}, {4, 100}});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out,
            " 0.000000000000 0.000000000000 0.464466094067 0.000000000000 \r\n"
            " 0.464466094067 0.000000000000 4.000000000000 3.535533905933 \r\n"
            " 4.000000000000 3.535533905933 4.000000000000 100.000000000000 \r\n");
}

TEST_F(Chamfer, TraceAtLevelOne) {
  run.isTest = 1;
  run.PX[0] = 7.25, run.PY[0] = -1;
  run.GMen = 150;
  run.G_SCALE[0] = 50;
  Result r = cut({{0, 0}, {100, 0}, {100, 100}});
  EXPECT_EQ(r.trace,
            "# TOBARIKU ----  POINTcnt<3>----- \n"
            "#     PX[0]=7.2 PY[0]=-1.0 \n"
            "#     PX[1]=0.0 PY[1]=0.0 \n"
            "#     PX[2]=100.0 PY[2]=0.0 \n"
            "#     PX[3]=100.0 PY[3]=100.0 \n"
            "#     PX[4]=0.0 PY[4]=0.0 \n"
            "#     PX[5]=0.0 PY[5]=0.0 \n"
            "#     PX[iPOINTcnt]=100.00 PY[iPOINTcnt]=100.00 \n"
            "#     COMMAND-Option /c(5.0) /g(150.0)\n");
}

TEST_F(Chamfer, CountTraceAtLevelTwoOnly) {
  run.isTest = 2;
  Result r = cut({{0, 0}, {100, 0}, {100, 100}, {0, 100}});
  EXPECT_NE(r.trace.find("# Ccnt(4) i(4) Men(5.00)\n"), std::string::npos);
  init_run_state();
  run.isTest = 3;
  EXPECT_EQ(cut({{0, 0}, {100, 0}, {100, 100}, {0, 100}}).trace.find("Ccnt"), std::string::npos);
}

// Equal legs: the right angle cut 5 from its corner on both sides.
TEST_F(Chamfer, LegsDrawEachCutItsSizeFromTheCorner) {
  run.isLeg = true;
  Result r = cut({{0, 0}, {100, 0}, {100, 100}});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out,
            " 0.000000000000 0.000000000000 95.000000000000 0.000000000000 \r\n"
            " 95.000000000000 0.000000000000 100.000000000000 5.000000000000 \r\n"
            " 100.000000000000 5.000000000000 100.000000000000 100.000000000000 \r\n");
}

// Partial: point 2 is cut 5/√2 = 3.535533905933 from it, point 3, with only
// 6 - 3.536 = 2.464 left on the side between them, is left sharp: the sides
// meet there, with no cut of length 0. Only a test level says why.
TEST_F(Chamfer, PartialLeavesSharpTheCornersThatDoNotFit) {
  run.isPartial = true;
  const std::string drawn =
      " 0.000000000000 0.000000000000 76.464466094067 0.000000000000 \r\n"
      " 76.464466094067 0.000000000000 80.000000000000 3.535533905933 \r\n"
      " 80.000000000000 3.535533905933 80.000000000000 6.000000000000 \r\n"
      " 80.000000000000 6.000000000000 160.000000000000 6.000000000000 \r\n";
  Result r = cut({{0, 0}, {80, 0}, {80, 6}, {160, 6}});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, drawn);
  EXPECT_EQ(r.trace, "");
  init_run_state();
  run.isPartial = true;
  run.isTest = 1;
  r = cut({{0, 0}, {80, 0}, {80, 6}, {160, 6}});
  EXPECT_EQ(r.out, drawn);
  EXPECT_EQ(r.trace.substr(r.trace.find("# left sharp")),
            "# left sharp: the corner at point 3: its cut needs 3.536 from the corner, the side from point 2 to "
            "point 3 has 2.464 left\n");
}

// Round corners: the right angle rounded with R5, the arc record where the
// cut line would stand; with /l as well, the same. Under /p the corner left
// sharp is named in the words of a round.
TEST_F(Chamfer, RoundsDrawnAsArcs) {
  const std::string rounded =
      " 0.000000000000 0.000000000000 95.000000000000 0.000000000000 \r\n"
      "ci 95.000000000000 5.000000000000 5.000000000000 270.000000000000 0.000000000000 "
      "1.000000000000 0.000000000000 \r\n"
      " 100.000000000000 5.000000000000 100.000000000000 100.000000000000 \r\n";
  for (bool legs : {false, true}) {
    init_run_state();
    run.isRound = true;
    run.isLeg = legs;
    Result r = cut({{0, 0}, {100, 0}, {100, 100}});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, rounded) << legs;
  }
  init_run_state();
  run.isRound = run.isPartial = true;
  run.isTest = 1;
  Result r = cut({{0, 0}, {80, 0}, {80, 6}, {160, 6}});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.trace.substr(r.trace.find("# left sharp")),
            "# left sharp: the corner at point 3: its round needs 5.000 from the corner, the side from point 2 to "
            "point 3 has 1.000 left\n");
}

// Every corner sharp: a closed outline drawn as its plain sides.
TEST_F(Chamfer, PartialWithEveryCornerSharpDrawsTheSides) {
  run.isPartial = true;
  Result r = cut({{0, 0}, {2, 0}, {2, 2}, {0, 2}, {0, 0}});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out,
            " 0.000000000000 0.000000000000 2.000000000000 0.000000000000 \r\n"
            " 2.000000000000 0.000000000000 2.000000000000 2.000000000000 \r\n"
            " 2.000000000000 2.000000000000 0.000000000000 2.000000000000 \r\n"
            " 0.000000000000 2.000000000000 0.000000000000 0.000000000000 \r\n");
}

// The reason for the host: Japanese in Shift_JIS, "点3－点4間の辺の長さ..."
// for a short side, with the largest width that fits ("幅を 2.000 以下に
// すれば..."), and never longer than one record of the host holds, cut
// between characters.
TEST_F(Chamfer, ReasonForTheHost) {
  Result r = cut({{0, 0}, {100, 0}, {100, 100}, {96, 100}});
  ASSERT_EQ(r.status, 1);
  EXPECT_EQ(std::string(host_reason(r.reason)),
            "\x93_3\x81|\x93_4\x8A\xD4\x82\xCC\x95\xD3\x82\xCC\x92\xB7\x82\xB3 4.000 \x82\xAA\x95\x9D\x82\xCC"
            "2\x94{\x81i10.000\x81j\x82\xE6\x82\xE8\x92Z\x82\xA2\x82\xBD\x82\xDF"
            "\x96\xCA\x8E\xE6\x82\xE8\x82\xC5\x82\xAB\x82\xDC\x82\xB9\x82\xF1\x81"
            "B\x95\x9D\x82\xF0 2.000 \x88\xC8\x89\xBA\x82\xC9\x82\xB7\x82\xEA\x82\xCE\x96\xCA\x8E\xE6\x82\xE8\x82\xC5"
            "\x82\xAB\x82\xDC\x82\xB7");
  // Cuts that need 10 on a side of 100 between points 12 and 13, in an
  // outline of 19 points of which 2 to 19 have no record: 275 bytes, the
  // 250th the first of a character's two, so that the reason stops before
  // that character, at 249.
  init_run_state();
  run.iPOINTcnt = 19;
  run.hasRecord[1] = true;
  Reason why;
  why.refusal = Refusal::kCutsPastSide;
  why.from = 12, why.to = 13, why.length = 100, why.needed = 10;
  why.cutters = 2, why.cutter[0] = 12, why.cutter[1] = 13;
  std::string reason = host_reason(why);
  EXPECT_EQ(reason.size(), 249u);
  // Cut between characters: every lead byte has its second byte.
  for (std::size_t k = 0; k < reason.size(); ++k) {
    unsigned char b = static_cast<unsigned char>(reason[k]);
    if ((b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC)) {
      ASSERT_LT(k + 1, reason.size()) << "a lead byte last";
      ++k;
    }
  }
}

}  // namespace
