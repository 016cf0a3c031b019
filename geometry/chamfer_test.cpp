#include "geometry/chamfer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "app/state.h"
#include "tests/support.h"

namespace {

struct Pt {
  double x, y;
};

struct Segment {
  std::string from, to;  // as printed: "x y"
  double x1, y1, x2, y2;
};

struct Result {
  int status;
  std::vector<Segment> segments;
  std::string out;    // the work file
  std::string trace;  // standard output
};

// Runs the chamfer over `points` (numbered from 1) with the run state as set.
Result cut(const std::vector<Pt>& points) {
  run.iPOINTcnt = static_cast<int>(points.size());
  run.iPOINT = run.iPOINTcnt;
  for (std::size_t k = 0; k < points.size(); ++k) {
    run.PX[k + 1] = points[k].x;
    run.PY[k + 1] = points[k].y;
  }
  begin_output();
  testing::internal::CaptureStdout();
  Result r;
  r.status = TOBARIKU();
  r.trace = testing::internal::GetCapturedStdout();
  r.out = end_output();
  std::istringstream lines(r.out);
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream words(line);
    std::string x1, y1, x2, y2;
    words >> x1 >> y1 >> x2 >> y2;
    r.segments.push_back({x1 + " " + y1, x2 + " " + y2, std::stod(x1), std::stod(y1), std::stod(x2), std::stod(y2)});
  }
  return r;
}

std::string printed(Pt p) {
  char text[128];
  std::snprintf(text, sizeof text, "%.12f %.12f", p.x, p.y);
  return text;
}

double length(const Segment& s) { return std::hypot(s.x2 - s.x1, s.y2 - s.y1); }

class Chamfer : public testing::Test {
 protected:
  void SetUp() override { init_run_state(); }
};

// An open outline of n points: sides of 4 to 12 widths, turns of up to 150
// degrees either way, its last point well away from its first.
std::vector<Pt> open_outline(std::mt19937& random, int n, double width) {
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  for (;;) {
    std::vector<Pt> points{{unit(random) * 1000 - 500, unit(random) * 1000 - 500}};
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
// sides of at least 4 widths, and a last point within a width of the first.
std::vector<Pt> closed_outline(std::mt19937& random, int n, double width) {
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  int corners = n - 1;
  std::vector<double> gaps;
  double sum = 0;
  for (int k = 0; k < corners; ++k) sum += gaps.emplace_back(0.8 + 0.4 * unit(random));
  double smallest = 7;
  for (double& g : gaps) smallest = std::min(smallest, g = g / sum * 6.283185307179586);
  double radius = 4 * width / (2 * std::sin(smallest / 2)) * (1 + unit(random));
  Pt centre{unit(random) * 1000 - 500, unit(random) * 1000 - 500};
  double angle = unit(random) * 6.283185307179586;
  std::vector<Pt> points;
  for (int k = 0; k < corners; ++k) {
    points.push_back({centre.x + radius * std::cos(angle), centre.y + radius * std::sin(angle)});
    angle += gaps[k];
  }
  points.push_back({points[0].x + width * (unit(random) - 0.5), points[0].y + width * (unit(random) - 0.5)});
  return points;
}

// Every generated outline gives a connected polyline whose every second
// segment is a cut of length Men: it runs from the first point to the last
// when open, and back to where it started when closed.
TEST_F(Chamfer, GeometricInvariants) {
  std::mt19937 random(2026);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  // Printed to 12 decimals, coordinates of up to a few thousand keep a cut's
  // length to about 1e-12; this leaves room for that and nothing more.
  const double kLengthTolerance = 1e-9;
  int tried = 0;
  for (int n = 3; n <= 19; ++n) {
    for (int round = 0; round < 12; ++round) {
      bool closed = round % 2 == 1;
      if (closed && n < 4) continue;  // three points that close turn straight back
      double width = 0.5 + 15 * unit(random);
      init_run_state();
      run.Men = width;
      std::vector<Pt> points = closed ? closed_outline(random, n, width) : open_outline(random, n, width);
      Result r = cut(points);
      std::string where = "n=" + std::to_string(n) + " round=" + std::to_string(round);
      ASSERT_EQ(r.status, 0) << where;
      int corners = closed ? n - 1 : n - 2;  // n + 1 points after closing, n - 1 corners
      ASSERT_EQ(r.segments.size(), static_cast<std::size_t>(2 * corners + (closed ? 0 : 1))) << where;
      for (std::size_t k = 1; k < r.segments.size(); ++k)
        ASSERT_EQ(r.segments[k].from, r.segments[k - 1].to) << where << " segment " << k;
      for (std::size_t k = 1; k < r.segments.size(); k += 2)
        ASSERT_NEAR(length(r.segments[k]), width, width * kLengthTolerance) << where << " cut " << k;
      if (closed) {
        EXPECT_EQ(r.segments.back().to, r.segments.front().from) << where;
      } else {
        EXPECT_EQ(r.segments.front().from, printed(points.front())) << where;
        EXPECT_EQ(r.segments.back().to, printed(points.back())) << where;
      }
      ++tried;
    }
  }
  EXPECT_GT(tried, 150);
}

TEST_F(Chamfer, ClosingMovesTheLastPointOntoTheFirst) {
  Result r = cut({{0, 0}, {100, 0}, {100, 100}, {0, 100}, {3, 4}});
  ASSERT_EQ(r.status, 0);
  ASSERT_EQ(r.segments.size(), 8u);
  EXPECT_EQ(run.PX[5], 0);
  EXPECT_EQ(run.PY[5], 0);
  EXPECT_EQ(run.PX[6], 100);
  EXPECT_EQ(run.PY[6], 0);
}

// The last point must lie strictly closer than 2·Men to close the outline.
TEST_F(Chamfer, ClosesOnlyStrictlyWithinTwoWidths) {
  Result open = cut({{0, 0}, {100, 0}, {100, 100}, {0, 100}, {0, 10}});
  EXPECT_EQ(open.status, 0);
  EXPECT_EQ(open.segments.size(), 7u);
  init_run_state();
  Result closed = cut({{0, 0}, {100, 0}, {100, 100}, {0, 100}, {0, 9.999}});
  EXPECT_EQ(closed.status, 0);
  EXPECT_EQ(closed.segments.size(), 8u);
}

TEST_F(Chamfer, WidthFromTheGroupScale) {
  struct Case {
    int group;
    double scale;
    double GMen;
    double Men;
  } cases[] = {
      {0, 50.0, 150.0, 3.0},   // /g150 over a scale of 50
      {2, 0.5, 4.0, 8.0},
      {0, 50.0, -50.0, 5.0},   // no /g: the scale is not used
      {16, 50.0, 15.0, 15.0},  // no such group: scale 1.0
      {-1, 50.0, 15.0, 15.0},
  };
  for (const Case& c : cases) {
    init_run_state();
    for (double& s : run.G_SCALE) s = c.scale;
    run.GROUP = c.group;
    run.GMen = c.GMen;
    Result r = cut({{0, 0}, {100, 0}, {100, 100}});
    EXPECT_EQ(r.status, 0) << c.group;
    EXPECT_EQ(run.Men, c.Men) << c.group;
  }
}

// Refused outlines write nothing; only the count refusal comes before the trace.
TEST_F(Chamfer, Refusals) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* name;
    std::vector<Pt> points;
    bool traced;
  } cases[] = {
      {"no point", {}, true},
      {"one point", {{5, 5}}, true},
      {"two points that close", {{0, 0}, {3, 4}}, true},
      {"a short side from the second point on", {{0, 0}, {100, 0}, {108, 0}, {108, 100}}, true},
      {"a short last side", {{0, 0}, {100, 0}, {100, 100}, {100, 109.99}}, true},
      {"turning straight back", {{0, 0}, {100, 0}, {50, 0}}, true},
      {"three points closing onto the first", {{0, 0}, {100, 0}, {3, 0}}, true},
      {"an infinite coordinate", {{0, 0}, {inf, 0}, {100, 100}}, true},
      {"a NaN coordinate", {{0, 0}, {100, nan}, {100, 100}}, true},
      {"distances that overflow", {{0, 0}, {1e200, 0}, {1e200, 1e200}}, true},
      {"a first side that overflows", {{-1e200, 0}, {1e200, 0}, {1e200, 100}}, true},
  };
  for (const Case& c : cases) {
    init_run_state();
    run.isTest = 1;
    Result r = cut(c.points);
    EXPECT_EQ(r.status, 1) << c.name;
    EXPECT_EQ(r.out, "") << c.name;
    EXPECT_EQ(!r.trace.empty(), c.traced) << c.name;
  }
}

TEST_F(Chamfer, RefusedByCountWithoutTrace) {
  std::vector<Pt> twenty;
  for (int k = 0; k < 20; ++k) twenty.push_back({k * 100.0, (k % 2) * 100.0});
  run.isTest = 1;
  Result r = cut(twenty);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.trace, "");

  init_run_state();
  run.isTest = 1;
  run.iPOINT = 25;  // the last record's number
  begin_output();
  run.iPOINTcnt = 3;
  testing::internal::CaptureStdout();
  EXPECT_EQ(TOBARIKU(), 1);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(end_output(), "");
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

// A negative width (a negative group scale) closes and refuses nothing and
// cuts as its absolute value does.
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

// The first side of an open outline is not measured.
TEST_F(Chamfer, ShortFirstSideIsKept) {
  Result r = cut({{0, 0}, {3, 0}, {3, 100}});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.segments.size(), 3u);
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

}  // namespace
