#include "exchange/records.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "app/state.h"
#include "tests/support.h"

namespace {

class Records : public testing::Test {
 protected:
  void SetUp() override { init_run_state(); }
};

TEST_F(Records, Segment) {
  begin_output();
  Sen(0, 0, 96.4644660940672, 0);
  Sen(-1.5, 123456789.123456789, 1e15, -0.0000000000004);
  EXPECT_EQ(end_output(),
            " 0.000000000000 0.000000000000 96.464466094067 0.000000000000 \r\n"
            " -1.500000000000 123456789.123456791043 1000000000000000.000000000000 -0.000000000000 \r\n");
}

// The host's messages, byte for byte in Shift_JIS.
TEST_F(Records, Messages) {
  begin_output();
  ChamferFailOut();
  LineLimitOut(50000);
  const std::string too_close =
      "\x83\x7C\x83\x43\x83\x93\x83\x67\x8A\xD4\x8A\x75\x82\xAA\x92\x5A\x82\xAD\x82\xC4"
      "\x81\x41\x96\xCA\x8E\xE6\x82\xE8\x82\xC5\x82\xAB\x82\xDC\x82\xB9\x82\xF1";
  EXPECT_EQ(end_output(), "h# TOBARIKU " + too_close + "------ \r\n" +  //
                             "he TOBARIKU " + too_close + "------ \r\n" +
                             "he  \x97\x76\x91\x66\x90\x94\x83\x49\x81\x5B\x83\x6F\x81\x5B    MAX=50000\r\n");
}

struct WriteCase {
  const char* name;
  std::function<void()> write;  // what the case sets up and writes
  const char* out;              // the bytes it must leave in the work file
};

// Runs each case on a fresh run state and work file, then `finish` if given.
template <std::size_t N>
void check_writes(const WriteCase (&cases)[N], void (*finish)() = nullptr) {
  for (const WriteCase& c : cases) {
    init_run_state();
    begin_output();
    c.write();
    if (finish != nullptr) finish();
    EXPECT_EQ(end_output(), c.out) << c.name;
  }
}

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
  check_writes(cases, IniZokusei);
}

// The writers the program keeps for the other record kinds of the exchange file.
TEST_F(Records, OtherWriters) {
  const WriteCase cases[] = {
      {"Ten", [] { Ten(1.5, -2); }, "pt 1.500000000000 -2.000000000000 \r\n"},
      {"Lcout", [] { Lcout(3); }, "lc3 \r\n"},
      {"Ltout", [] { Ltout(-2); }, "lt-2 \r\n"},
      {"SRGBout", [] { SRGBout(1, 2, 255); }, "lc10 #0102ff\r\n"},
      {"S16RGBout", [] { S16RGBout(0xabcdef1); }, "lc10 #abcdef1\r\n"},
      {"SL2out", [] { SL2out(1, 2, 3, 4); },
       "sl 1.000000000000 2.000000000000 3.000000000000 4.000000000000\r\n"},
      {"SL3out", [] { SL3out(1, 2, 3, 4, 5, 6); },
       "sl 1.000000000000 2.000000000000 3.000000000000 4.000000000000 5.000000000000 6.000000000000\r\n"},
      {"SL4out", [] { SL4out(1, 2, 3, 4, 5, 6, 7, 8.125); },
       "sl 1.000000000000 2.000000000000 3.000000000000 4.000000000000 5.000000000000 6.000000000000 "
       "7.000000000000 8.125000000000\r\n"},
      {"SL4out at level 1",
       [] {
         run.isTest = 1;
         SL4out(1, 2, 3, 4, 5, 6, 7, 8.125);
       },
       "sl 1.00 2.00 3.00 4.00 5.00 6.00 7.00 8.12\r\n"},
      {"SCout", [] { SCout(1, 2, 3, 4, 5, 6, 7, 8); },
       "sc 1.0000000000 2.0000000000 3.0000000000 4.0000000000 5.0000000000 6.0000000000 7.0000000000 8.00\r\n"},
      {"SEout", [] { SEout(1, 2, 3, 4, 5, 6, 7, 8); },
       "se 1.0000000000 2.0000000000 3.0000000000 4.0000000000 5.0000000000 6.0000000000 7.0000000000 8.00\r\n"},
      {"SOout", [] { SOout(1, 2, 3, 4, 5, 6, 7, 8); },
       "so 1.0000000000 2.0000000000 3.0000000000 4.0000000000 5.0000000000 6.0000000000 7.0000000000 8.00\r\n"},
      {"Cnout", [] { Cnout(4); }, "cn4 \r\n"},
      {"MojiOutS", [] { MojiOutS(1, 2, "abc"); }, "ch 1.000000 2.000000 3 0 \"abc\r\n"},
      {"MojiOutSD", [] { MojiOutSD(1, 2, 3.456, "L="); }, "ch 1.000000 2.000000 3 0 \"L= 3.46\r\n"},
      {"MojiOutD1", [] { MojiOutD1(1, 2, 42); }, "ch 1.000000 2.000000 3 0 \"42\r\n"},
      {"MojiOutD2", [] { MojiOutD2(1, 2, 3, -4); }, "ch 1.000000 2.000000 3 0 \"3,-4\r\n"},
      {"Kci", [] { Kci(1, 2, 3); }, "ci 1.000000000000 2.000000000000 3.000000000000 \r\n"},
      {"Kdci", [] { Kdci(1, 2, 3, 4, 5, 6, 7); },
       "ci 1.000000000000 2.000000000000 3.000000000000 4.000000000000 5.000000000000 6.000000000000 "
       "7.000000000000 \r\n"},
  };
  check_writes(cases);
}

TEST_F(Records, LengSen) {
  EXPECT_EQ(LengSen(0, 0, 3, 4), 5.0);
  EXPECT_EQ(LengSen(1, 1, 1, 1), 0.0);
  EXPECT_EQ(LengSen(3, 4, 0, 0), 5.0);
}

}  // namespace
