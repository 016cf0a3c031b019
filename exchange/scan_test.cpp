#include "exchange/scan.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

namespace {

struct IntCase {
  const char* text;
  bool ok;
  int value;     // expected when ok; the untouched value 77 otherwise
  int consumed;  // characters read when ok
};

// Runs `scan` over every case: its result, the value it leaves and how far it reads.
template <std::size_t N>
void check_integers(bool (*scan)(Scan&, int&), const IntCase (&cases)[N]) {
  for (const IntCase& c : cases) {
    Scan s{c.text, c.text + std::strlen(c.text)};
    int value = 77;
    EXPECT_EQ(scan(s, value), c.ok) << c.text;
    EXPECT_EQ(value, c.value) << c.text;
    if (c.ok) {
      EXPECT_EQ(s.p - c.text, c.consumed) << c.text;
    }
  }
}

TEST(Scan, Decimal) {
  const IntCase cases[] = {
      {"12", true, 12, 2},           {"  -7x", true, -7, 4},      {"+3", true, 3, 2},
      {"\t\n5", true, 5, 3},         {"x", false, 77, 0},         {"", false, 77, 0},
      {"-", false, 77, 0},           {"2147483647", true, INT_MAX, 10},
      {"-2147483648", true, INT_MIN, 11},
      // Beyond 32 bits the value saturates: 4294967297 would wrap to 1.
      {"2147483648", true, INT_MAX, 10}, {"4294967297", true, INT_MAX, 10},
      {"-99999999999999999999", true, INT_MIN, 21}, {"12-", true, 12, 2},
  };
  check_integers(scan_dec, cases);
}

TEST(Scan, Hexadecimal) {
  const IntCase cases[] = {
      {"a", true, 10, 1},          {"1A", true, 26, 2},       {"0x1f", true, 31, 4},
      {"0xg", true, 0, 1},         {" -1", true, -1, 3},      {"g", false, 77, 0},
      // Eight digits are a 32-bit pattern, as the host's own files hold them.
      {"ffffffff", true, -1, 8},   {"7fffffff", true, INT_MAX, 8},
      // More saturate at ffffffff: 100000001 would wrap to 1.
      {"100000001", true, -1, 9},  {"123456789abcdef", true, -1, 15},
      // An in-range negative value is negated as a 32-bit pattern; an
      // out-of-range one saturates as a positive one does.
      {"-ffffffff", true, 1, 9},   {"-80000000", true, INT_MIN, 9},
      {"-100000000", true, -1, 10}, {"-1ffffffff", true, -1, 10},
      {"-fffffffff", true, -1, 10},
  };
  check_integers(scan_hex, cases);
}

TEST(Scan, Real) {
  // Hexadecimal reals with long mantissas, out of range for from_chars: a hex
  // digit is worth four binary places against the binary exponent.
  const std::string zeros(400, '0');
  const std::string big = "0x1" + zeros.substr(1) + "p-400";         // 16^399 * 2^-400 = 2^1196
  const std::string tiny = "0x0." + zeros + "1p500";                 // 16^-401 * 2^500 = 2^-1104
  const std::string in_range = "0x1" + zeros.substr(0, 255) + "p1";  // 16^255 * 2 = 2^1021
  const auto length = [](const std::string& text) { return static_cast<int>(text.size()); };
  struct Case {
    const char* text;
    bool ok;
    double value;
    int consumed;
  } cases[] = {
      {"10", true, 10.0, 2},
      {" -7.5 8", true, -7.5, 5},
      {"+.5", true, 0.5, 3},
      {"1e3x", true, 1000.0, 3},
      {"1e", true, 1.0, 1},
      {"2.", true, 2.0, 2},
      {"0x1p4", true, 16.0, 5},
      {"0x", true, 0.0, 1},
      {"123456789.123456789", true, 123456789.123456789, 19},
      {"0.1", true, 0.1, 3},
      {"2.2250738585072011e-308", true, 2.2250738585072011e-308, 23},
      {"1e999", true, std::numeric_limits<double>::infinity(), 5},
      {"-1e999", true, -std::numeric_limits<double>::infinity(), 6},
      {"1e-999", true, 0.0, 6},
      {"0x1p1024", true, std::numeric_limits<double>::infinity(), 8},
      {"0x1p-1100", true, 0.0, 9},
      {big.c_str(), true, std::numeric_limits<double>::infinity(), length(big)},
      {tiny.c_str(), true, 0.0, length(tiny)},
      {in_range.c_str(), true, std::ldexp(1.0, 1021), length(in_range)},
      {"inf", true, std::numeric_limits<double>::infinity(), 3},
      {"-Infinity", true, -std::numeric_limits<double>::infinity(), 9},
      {"x", false, 77.0, 0},
      {".", false, 77.0, 0},
      {"+-1", false, 77.0, 0},
      {"", false, 77.0, 0},
  };
  for (const Case& c : cases) {
    Scan s{c.text, c.text + std::strlen(c.text)};
    double value = 77.0;
    EXPECT_EQ(scan_real(s, value), c.ok) << c.text;
    EXPECT_EQ(value, c.value) << c.text;
    if (c.ok) {
      EXPECT_EQ(s.p - c.text, c.consumed) << c.text;
    }
  }
  // NaN, with its sign dropped: "-nan" would print differently on Windows.
  for (const char* text : {"nan 1", "-nan 1", "-NAN(123) 1"}) {
    Scan s{text, text + std::strlen(text)};
    double value = 0;
    EXPECT_TRUE(scan_real(s, value)) << text;
    EXPECT_TRUE(std::isnan(value)) << text;
    EXPECT_FALSE(std::signbit(value)) << text;
    EXPECT_EQ(*s.p, ' ') << text;
  }
}

// A NUL inside a record ends a number like any other byte that cannot
// continue it.
TEST(Scan, StopsAtNul) {
  const char text[] = {'1', '2', '\0', '3'};
  Scan s{text, text + 4};
  int value = 0;
  EXPECT_TRUE(scan_dec(s, value));
  EXPECT_EQ(value, 12);
  EXPECT_FALSE(scan_dec(s, value));
}

TEST(Scan, AtoiAndAtof) {
  EXPECT_EQ(atoi_text("20"), 20);
  EXPECT_EQ(atoi_text("-10"), -10);
  EXPECT_EQ(atoi_text("x"), 0);
  EXPECT_EQ(atoi_text("99999999999"), INT_MAX);
  EXPECT_EQ(atof_text("-7.5"), -7.5);
  EXPECT_EQ(atof_text("x"), 0.0);
  EXPECT_EQ(atof_text("19.99"), 19.99);
}

}  // namespace
