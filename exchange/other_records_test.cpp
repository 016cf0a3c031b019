/*
 * Checks the exact bytes each writer puts out, then LengSen on its own. The writers are rows of
 * one table, each a label, a call without captures and the expected line, which check_writes goes
 * through. Since the calls capture nothing, they reach the output and the trace level through the
 * global run. Expected lines end in \r\n although the writers' formats hold only \n, so the line
 * end conversion is tested with them.
 */
#include "exchange/other_records.h"

#include <gtest/gtest.h>

#include "state/state.h"
#include "tests/support.h"

namespace {

// The writers the program keeps for the other record kinds of the exchange file.
TEST(OtherRecords, OtherWriters) {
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
         // Set inside the row's own call, so the plain SL4out row above is not affected when the
         // table is built. The value 8.125 is exact in binary and lies halfway between two
         // results; it is expected to round to the even digit, 8.12.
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
  };
  check_writes(cases);
}

TEST(OtherRecords, LengSen) {
  // Exact comparison is sound here: 9, 16, 25 and the root 5 are all represented without rounding.
  EXPECT_EQ(LengSen(0, 0, 3, 4), 5.0);
  EXPECT_EQ(LengSen(1, 1, 1, 1), 0.0);
  // Both differences are negative here, which shows that the order of the points does not matter.
  EXPECT_EQ(LengSen(3, 4, 0, 0), 5.0);
}

}  // namespace
