/*
 * Checks the bytes the record writers put into run.fpw, by catching the output between
 * begin_output and end_output and comparing it with literal text. The writers end their lines with
 * "\n", while the text expected here ends in CR LF, so the line-end conversion is checked along
 * with the number formats. The state the tests share is the global run.
 */
#include "exchange/records.h"

#include <gtest/gtest.h>

#include <string>

#include "state/state.h"
#include "tests/support.h"

namespace {

class Records : public testing::Test {
 protected:
  // IniZokusei writes whatever the run state holds, so attributes left by an earlier test would
  // change its lines.
  void SetUp() override { init_run_state(); }
};

TEST_F(Records, Segment) {
  begin_output();
  Sen(0, 0, 96.4644660940672, 0);
  // The limits of twelve fixed decimals: 123456789.123456789 shows the nearest double, 1e15 gets
  // no exponent, and -0.0000000000004 rounds to zero but keeps its minus sign.
  Sen(-1.5, 123456789.123456789, 1e15, -0.0000000000004);
  EXPECT_EQ(end_output(),
            " 0.000000000000 0.000000000000 96.464466094067 0.000000000000 \r\n"
            " -1.500000000000 123456789.123456791043 1000000000000000.000000000000 -0.000000000000 \r\n");
}

// The arc record of a round: seven numbers, a blank before the line end.
TEST_F(Records, Arc) {
  begin_output();
  Kdci(95, 5, 5, 270, 0, 1, 0);
  // 359.9999999999994 rounds down to 359.999999999999, not up to 360.
  Kdci(-1.5, 1e15, 0.25, 359.9999999999994, 0.0000000000004, 1, 0);
  EXPECT_EQ(end_output(),
            "ci 95.000000000000 5.000000000000 5.000000000000 270.000000000000 0.000000000000 "
            "1.000000000000 0.000000000000 \r\n"
            "ci -1.500000000000 1000000000000000.000000000000 0.250000000000 359.999999999999 0.000000000000 "
            "1.000000000000 0.000000000000 \r\n");
}

// The host's messages, byte for byte in Shift_JIS.
TEST_F(Records, Messages) {
  begin_output();
  ChamferFailOut();
  LineLimitOut(50000);
  // Spelt out again instead of shared with records.cpp, so a changed byte there fails here.
  const std::string too_close =
      "\x83\x7C\x83\x43\x83\x93\x83\x67\x8A\xD4\x8A\x75\x82\xAA\x92\x5A\x82\xAD\x82\xC4"
      "\x81\x41\x96\xCA\x8E\xE6\x82\xE8\x82\xC5\x82\xAB\x82\xDC\x82\xB9\x82\xF1";
  EXPECT_EQ(end_output(), "h# TOBARIKU " + too_close + "------ \r\n" +  //
                             "he TOBARIKU " + too_close + "------ \r\n" +
                             "he  \x97\x76\x91\x66\x90\x94\x83\x49\x81\x5B\x83\x6F\x81\x5B    MAX=50000\r\n");
}

// The unseen mark is 20: lg and ly print it in hexadecimal as 14, lt and lc in decimal as 20.
// Being above 10 and above 9, it also suppresses the cn and pn lines.
TEST_F(Records, InitialAttributes) {
  // Each case sets the initial attributes; IniZokusei then writes them.
  const WriteCase cases[] = {
      {"nothing seen: the marks", [] {}, "lg14\r\nly14\r\nlt20\r\nlc20\r\n"},
      {"numbered text kind",
       [] {
         run.GROUPi = 2, run.LAYERi = 26, run.TYPEi = 1, run.COLORi = 3, run.TENSi = 5, run.MOJISi = 4;
       },
       "cn4\r\nlg2\r\nly1a\r\nlt1\r\nlc3\r\npn5\r\n"},
      {"text size of kind 0",
       [] {
         run.MOJISi = 0, run.MOJIWi = 3.5, run.MOJIHi = 3.5, run.MOJIDi = 0.5, run.MOJICi = 2;
       },
       "cn0 3.50 3.50 0.50 2\r\nlg14\r\nly14\r\nlt20\r\nlc20\r\n"},
      {"kind 0 of width 0: no text line", [] { run.MOJISi = 0, run.MOJIWi = 0.0; }, "lg14\r\nly14\r\nlt20\r\nlc20\r\n"},
      {"the least width above 0 is written",
       [] { run.MOJISi = 0, run.MOJIWi = 0.001, run.MOJIHi = 3.5, run.MOJIDi = 0.5, run.MOJICi = 2; },
       "cn0 0.00 3.50 0.50 2\r\nlg14\r\nly14\r\nlt20\r\nlc20\r\n"},
      {"kind 1 is the first written", [] { run.MOJISi = 1; }, "cn1\r\nlg14\r\nly14\r\nlt20\r\nlc20\r\n"},
      {"kind 10 is the last written", [] { run.MOJISi = 10; }, "cn10\r\nlg14\r\nly14\r\nlt20\r\nlc20\r\n"},
      {"kind 11 is not", [] { run.MOJISi = 11; }, "lg14\r\nly14\r\nlt20\r\nlc20\r\n"},
      {"negative kind", [] { run.MOJISi = -1; }, "cn-1\r\nlg14\r\nly14\r\nlt20\r\nlc20\r\n"},
      {"pn a (10) is not written", [] { run.TENSi = 10; }, "lg14\r\nly14\r\nlt20\r\nlc20\r\n"},
      {"pn 9 is", [] { run.TENSi = 9; }, "lg14\r\nly14\r\nlt20\r\nlc20\r\npn9\r\n"},
      {"pattern ffffffff", [] { run.GROUPi = -1; }, "lgffffffff\r\nly14\r\nlt20\r\nlc20\r\n"},
  };
  // A case names only the fields it changes: the second sets COLORi to 3, yet the third expects
  // lc20, so every case has to start from the initial marks.
  check_writes(cases, IniZokusei);
}

}  // namespace
