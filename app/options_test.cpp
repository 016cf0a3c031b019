#include "app/options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "state/state.h"

namespace {

// The expected end values, under the names the fields have in run. Untouched settings are listed
// too, so an option that changes a second one fails its row.
struct Settings {
  double Men, GMen;
  int isTest, wSCLR;
};

struct Case {
  // Applied in order to one state, so a later argument can undo an earlier one: "/t2" then "/t"
  // ends with isTest 0.
  std::vector<const char*> args;
  Settings after;
  bool illegal;  // "illegal Option." on standard error
};

// Initial settings: Men 5.0, GMen -50.0, isTest 0, wSCLR 0.
const Case kCases[] = {
    {{"/c4"}, {4.0, -50.0, 0, 0}, false},
    {{"-C4"}, {4.0, -50.0, 0, 0}, false},
    {{"/c-7.5"}, {7.5, -50.0, 0, 0}, false},
    {{"/c19.99"}, {19.99, -50.0, 0, 0}, false},
    {{"/c20"}, {5.0, -50.0, 0, 0}, false},
    {{"/c25"}, {5.0, -50.0, 0, 0}, false},
    {{"/cx"}, {0.0, -50.0, 0, 0}, false},
    {{"/c"}, {5.0, -50.0, 0, 0}, false},
    {{"/c3", "/c1e999"}, {3.0, -50.0, 0, 0}, false},
    {{"/g150"}, {5.0, 150.0, 0, 0}, false},
    {{"/g-199.5"}, {5.0, 199.5, 0, 0}, false},
    {{"/g200"}, {5.0, -50.0, 0, 0}, false},
    {{"/g"}, {5.0, -50.0, 0, 0}, false},
    {{"/t1"}, {5.0, -50.0, 1, 0}, false},
    {{"/t2"}, {5.0, -50.0, 2, 0}, false},
    {{"/T6x"}, {5.0, -50.0, 6, 0}, false},
    {{"/t2", "/t"}, {5.0, -50.0, 0, 0}, false},
    {{"/t2", "/t7"}, {5.0, -50.0, 0, 0}, false},
    {{"/t2", "/t9"}, {5.0, -50.0, 0, 0}, false},
    {{"/t0"}, {5.0, -50.0, 0, 0}, false},
    {{"/a"}, {5.0, -50.0, 0, 7}, false},
    {{"/a8"}, {5.0, -50.0, 0, 8}, false},
    {{"/a9"}, {5.0, -50.0, 0, 0}, false},
    {{"/a20"}, {5.0, -50.0, 0, 2}, false},
    {{"-a-10"}, {5.0, -50.0, 0, -1}, false},
    {{"/ax"}, {5.0, -50.0, 0, 0}, false},
    {{"/a99999999999"}, {5.0, -50.0, 0, 2147483647 % 9}, false},
    {{"/b1", "/d", "/e", "/f", "/h", "/m", "/n", "/o", "/s", "/u", "/W"}, {5.0, -50.0, 0, 0}, false},
    {{"/x"}, {5.0, -50.0, 0, 0}, true},
    {{"/q5"}, {5.0, -50.0, 0, 0}, true},
    {{"-"}, {5.0, -50.0, 0, 0}, true},
};

TEST(Options, SetTheSettings) {
  for (const Case& c : kCases) {
    std::string args;
    // Joined only as the failure label: EXPECT_EQ carries on after a mismatch, and all rows share
    // the same source lines.
    for (const char* a : c.args) args += std::string(a) + " ";
    init_run_state();
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    for (const char* a : c.args) opt(a);
    std::string err = testing::internal::GetCapturedStderr();
    // Ends the capture, since gtest allows only one per stream at a time. The text is dropped:
    // rows such as "/T6x" reach a tracing level.
    testing::internal::GetCapturedStdout();
    // Compared exactly: 19.99 must be read to the same double the compiler makes of the literal.
    EXPECT_EQ(run.Men, c.after.Men) << args;
    EXPECT_EQ(run.GMen, c.after.GMen) << args;
    EXPECT_EQ(run.isTest, c.after.isTest) << args;
    EXPECT_EQ(run.wSCLR, c.after.wSCLR) << args;
    EXPECT_EQ(err, c.illegal ? "\n illegal Option.\n" : "") << args;
  }
}

// Applies `args` to a fresh run state, none of them illegal; returns them as
// one line, to name the row.
std::string apply_quietly(const std::vector<const char*>& args) {
  std::string line;
  for (const char* a : args) line += std::string(a) + " ";
  init_run_state();
  testing::internal::CaptureStderr();
  for (const char* a : args) opt(a);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << line;
  return line;
}

// The drafter's switches: none, or a number other than 0, turns one on; one
// that reads as 0 turns it off; the later one counts, whatever comes between.
TEST(Options, Switches) {
  struct Row {
    std::vector<const char*> args;
    bool leg, partial, reason, round = false;
  } rows[] = {
      {{}, false, false, false},
      {{"/l"}, true, false, false},
      {{"-L"}, true, false, false},
      {{"/l1"}, true, false, false},
      {{"/l-2.5"}, true, false, false},
      {{"/l0"}, false, false, false},
      {{"/lx"}, false, false, false},
      {{"/l0.0"}, false, false, false},
      {{"/l", "/l0"}, false, false, false},
      {{"/l0", "/c4", "/l"}, true, false, false},
      {{"/p"}, false, true, false},
      {{"/P", "/p0"}, false, false, false},
      {{"/r"}, false, false, true},
      {{"/r", "/t1", "/R0"}, false, false, false},
      {{"/l", "/p", "/r"}, true, true, true},
      {{"/k"}, false, false, false, true},
      {{"-K"}, false, false, false, true},
      {{"/k0"}, false, false, false, false},
      {{"/k", "/c3", "/kx"}, false, false, false, false},
      {{"/k0", "/l", "/k"}, true, false, false, true},
  };
  for (const Row& r : rows) {
    std::string args = apply_quietly(r.args);
    EXPECT_EQ(run.isLeg, r.leg) << args;
    EXPECT_EQ(run.isPartial, r.partial) << args;
    EXPECT_EQ(run.isReason, r.reason) << args;
    EXPECT_EQ(run.isRound, r.round) << args;
  }
}

// The values of two legs (/j), a leg and an angle (/v) and closing (/z): a
// value that reads as 0 turns /j and /v off, one out of range is ignored
// (200 or more for /j, 180 or more for /v, or not a number), none changes
// nothing; /z is a switch. The later one counts.
TEST(Options, LegsAngleAndClosing) {
  struct Row {
    std::vector<const char*> args;
    double second, angle;
    bool close;
  } rows[] = {
      {{}, 0, 0, false},
      {{"/j10"}, 10, 0, false},
      {{"-J-7.5"}, 7.5, 0, false},
      {{"/j199.99"}, 199.99, 0, false},
      {{"/j10", "/j200"}, 10, 0, false},
      {{"/j10", "/jnan"}, 10, 0, false},
      {{"/j10", "/j1e999"}, 10, 0, false},
      {{"/j10", "/j"}, 10, 0, false},
      {{"/j10", "/j0"}, 0, 0, false},
      {{"/j10", "/jx"}, 0, 0, false},
      {{"/v30"}, 0, 30, false},
      {{"/V-179.9"}, 0, 179.9, false},
      {{"/v30", "/v180"}, 0, 30, false},
      {{"/v30", "/vnan"}, 0, 30, false},
      {{"/v30", "/v"}, 0, 30, false},
      {{"/v30", "/v0"}, 0, 0, false},
      {{"/z"}, 0, 0, true},
      {{"/Z", "/z0"}, 0, 0, false},
      {{"/z0", "/c4", "/z1"}, 0, 0, true},
  };
  for (const Row& r : rows) {
    std::string args = apply_quietly(r.args);
    EXPECT_EQ(run.JMen, r.second) << args;
    EXPECT_EQ(run.VAngle, r.angle) << args;
    EXPECT_EQ(run.isClose, r.close) << args;
  }
}

// Every value ignored as out of range is noted, with why, for the trace.
TEST(Options, IgnoredValuesNoted) {
  init_run_state();
  for (const char* a : {"/c25", "/c4", "/g200", "/cnan", "/j250", "/v180", "/c19.99", "/g199"}) opt(a);
  ASSERT_EQ(run.ignoredCount, 5);
  EXPECT_STREQ(run.ignored[0].text, "/c25");
  EXPECT_STREQ(run.ignored[0].why, "20 or more: /g takes widths up to 200, divided by the layer group's scale");
  EXPECT_STREQ(run.ignored[1].text, "/g200");
  EXPECT_STREQ(run.ignored[1].why, "200 or more");
  EXPECT_STREQ(run.ignored[2].why, "not a number");
  EXPECT_STREQ(run.ignored[3].text, "/j250");
  EXPECT_STREQ(run.ignored[4].why, "not below 180 degrees");
  // No more than the room for them; a long value cut short.
  init_run_state();
  for (int k = 0; k < 12; ++k) opt("/c123456789012345678901234567890123456789012345678901234567890");
  EXPECT_EQ(run.ignoredCount, kIgnoredMax);
  EXPECT_EQ(std::string(run.ignored[0].text).size(), sizeof run.ignored[0].text - 1);
}

std::string traced(std::vector<const char*> args) {
  init_run_state();
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  for (const char* a : args) opt(a);
  testing::internal::GetCapturedStderr();
  return testing::internal::GetCapturedStdout();
}

// The trace follows the option that raised the level above 2 and every
// option after it, an illegal one too, but not a bare /t.
TEST(Options, TraceFromLevelThreeOn) {
  const std::string trace0 = "# --- command line option ---------------\n# --- wSCLR=(0)\n";
  const std::string trace7 = "# --- command line option ---------------\n# --- wSCLR=(7)\n";
  EXPECT_EQ(traced({"/t3", "/c4"}), trace0 + trace0);
  // /c4 comes before the level rises and leaves no trace; /t4 shows itself with wSCLR 0; /a sets 7
  // before its trace prints, and the illegal /x shows that 7 again.
  EXPECT_EQ(traced({"/c4", "/t4", "/a", "/x"}), trace0 + trace7 + trace7);
  EXPECT_EQ(traced({"/t2", "/c4"}), "");
  EXPECT_EQ(traced({"/t3", "/t"}), trace0);
  // /t5 is traced at its new level; /t1 lowers it before its own trace would print, so one block
  // remains.
  EXPECT_EQ(traced({"/t5", "/t1", "/c4"}), trace0);
}

}  // namespace
