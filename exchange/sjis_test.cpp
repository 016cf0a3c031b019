#include "exchange/sjis.h"

#include <gtest/gtest.h>

#include <string>

#include "geometry/refusal.h"

namespace {

std::string sjis(const char* utf8, std::size_t size = 1024, int* unknown = nullptr) {
  char out[1024];
  std::size_t n = sjis_from_utf8(out, size, utf8, unknown);
  EXPECT_EQ(out[n], '\0');
  return std::string(out, n);
}

// The host's own two messages, whose bytes are known.
TEST(Sjis, TheHostsMessages) {
  EXPECT_EQ(sjis("ポイント間隔が短くて、面取りできません"),
            "\x83\x7C\x83\x43\x83\x93\x83\x67\x8A\xD4\x8A\x75\x82\xAA\x92\x5A\x82\xAD\x82\xC4"
            "\x81\x41\x96\xCA\x8E\xE6\x82\xE8\x82\xC5\x82\xAB\x82\xDC\x82\xB9\x82\xF1");
  EXPECT_EQ(sjis("要素数オーバー"), "\x97\x76\x91\x66\x90\x94\x83\x49\x81\x5B\x83\x6F\x81\x5B");
  EXPECT_EQ(sjis("h# 点 3 (10.000)"), "h# \x93\x5F 3 (10.000)");
}

// Cut before a character that does not fit, never in two.
TEST(Sjis, CutOnlyBetweenCharacters) {
  EXPECT_EQ(sjis("a点点", 5), "a\x93\x5F");  // room for 4 bytes: "a" and one 点
  EXPECT_EQ(sjis("a点点", 6), "a\x93\x5F\x93\x5F");
  EXPECT_EQ(sjis("点", 2), "");
  EXPECT_EQ(sjis("点", 1), "");
  char out[1] = {'x'};
  EXPECT_EQ(sjis_from_utf8(out, 0, "a"), 0u);
  EXPECT_EQ(out[0], 'x');  // no room even for the NUL: nothing written
}

// A character without an entry, and bytes that are no UTF-8, are "?".
TEST(Sjis, UnknownCharactersShow) {
  int unknown = 0;
  EXPECT_EQ(sjis("Ω点\xFF" "a\xE7\x82", 1024, &unknown), "?\x93\x5F?a?");
  EXPECT_EQ(unknown, 3);
}

// Every reason the program gives in Japanese, for every kind of cut, is
// written whole in Shift_JIS, and fits the host's line: "h# " and the reason
// in at most 253 bytes, with the longest numbers each reason can hold (a
// record number of ten digits, lengths as far as a double goes, points 18
// and 19, turns of 180 degrees, an angle of 179.9, layer group F, the largest
// sizes that fit as long as they come) and a point named as one no record
// gave. (A line that names many such points as well is cut short, between
// two characters: see CutOnlyBetweenCharacters.)
TEST(Sjis, EveryReasonInJapaneseFitsTheHostsLine) {
  for (CutKind kind : {CutKind::kWidth, CutKind::kLegs, CutKind::kTwoLegs, CutKind::kAngle, CutKind::kRound}) {
    for (int r = static_cast<int>(Refusal::kNone); r <= static_cast<int>(Refusal::kAngleTooWide); ++r) {
      for (double length : {999999999999.999, -1.7976931348623157e308}) {
        Reason why;
        why.refusal = static_cast<Refusal>(r);
        why.kind = kind;
        why.number = 2147483647, why.from = 19, why.to = 18, why.corner = 19;
        if (why.refusal == Refusal::kScaleZero) why.number = 15;
        why.length = length, why.needed = length, why.turn = 180, why.angle = 179.9;
        why.cutters = 2, why.cutter[0] = 18, why.cutter[1] = 19, why.cutter_turn[0] = 180, why.cutter_turn[1] = 180;
        why.largest = 199.999, why.largest_second = 199.999;
        char text[kRefusalTextMax];
        refusal_text(text, sizeof text, why, 1u << 19, Language::kJapanese);
        int unknown = 0;
        std::string line = "h# " + sjis(text, 1024, &unknown);
        EXPECT_EQ(unknown, 0) << r << ": " << text;
        EXPECT_LE(line.size(), 253u) << r << " kind " << static_cast<int>(kind) << ": " << text;
      }
    }
  }
}

}  // namespace
