#include "exchange/scan.h"

#include <charconv>
#include <cmath>
#include <climits>
#include <cstdint>
#include <cstring>
#include <limits>

namespace {

bool is_blank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }  // isspace in the "C" locale

bool is_dec(char c) { return c >= '0' && c <= '9'; }

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

void skip_blanks(Scan& s) {
  while (s.p < s.end && is_blank(*s.p)) ++s.p;
}

// Reads an optional sign; true when it was '-'.
bool read_sign(const char*& q, const char* end) {
  if (q < end && (*q == '+' || *q == '-')) return *q++ == '-';
  return false;
}

// An optionally signed integer of `base` (10 or 16) from the next non-blank on.
//
// Decimal ("%d", atoi) reads a signed 32-bit value and saturates beyond it.
// Hexadecimal ("%x") reads an unsigned 32-bit pattern, as the C runtime does,
// so that any eight digits the host writes come back unchanged ("ffffffff" is
// -1) and an in-range negative value is negated ("-1" is ffffffff, "-ffffffff"
// is 1); more than 32 bits saturate at ffffffff whatever the sign, instead of
// wrapping to a small value that would look valid.
bool read_integer(Scan& s, int base, int& out) {
  skip_blanks(s);
  const char* q = s.p;
  bool negative = read_sign(q, s.end);
  if (base == 16 && s.end - q > 2 && q[0] == '0' && (q[1] == 'x' || q[1] == 'X') && hex_value(q[2]) >= 0)
    q += 2;
  const char* digits = q;
  const long long cap = base == 16 ? 0xFFFFFFFFLL : INT_MAX + 1LL;
  long long magnitude = 0;
  bool beyond = false;  // more than cap
  for (; q < s.end; ++q) {
    int d = base == 16 ? hex_value(*q) : (is_dec(*q) ? *q - '0' : -1);
    if (d < 0) break;
    magnitude = magnitude * base + d;
    if (magnitude > cap) {
      magnitude = cap;
      beyond = true;
    }
  }
  if (q == digits) return false;
  if (base == 16) {
    std::uint32_t pattern = static_cast<std::uint32_t>(magnitude);
    out = static_cast<int>(negative && !beyond ? 0u - pattern : pattern);
  } else {
    long long value = negative ? -magnitude : magnitude;
    out = value > INT_MAX ? INT_MAX : static_cast<int>(value);  // cap keeps it >= INT_MIN
  }
  s.p = q;
  return true;
}

// For a number that from_chars found out of range: true when it is too large
// (it overflows), false when it is too small (it underflows). Decided by the
// position of its first significant digit and its exponent, which from_chars
// only reports out of range far beyond either end.
bool too_large(const char* q, const char* end, bool hex) {
  long long exponent = 0;
  bool significant = false;
  bool after_point = false;
  for (; q < end; ++q) {
    char c = *q;
    if (c == '.') {
      after_point = true;
    } else if (hex ? hex_value(c) >= 0 : is_dec(c)) {
      if (c != '0') significant = true;
      if (significant && !after_point) ++exponent;
      if (!significant && after_point) --exponent;
    } else {
      break;
    }
  }
  // A hexadecimal digit is four binary places, against a binary exponent.
  if (hex) exponent *= 4;
  if (q < end && (*q == 'e' || *q == 'E' || *q == 'p' || *q == 'P')) {
    Scan rest{q + 1, end};
    int e = 0;
    if (read_integer(rest, 10, e)) exponent += e;
  }
  return exponent > 0;
}

}  // namespace

bool scan_dec(Scan& s, int& out) { return read_integer(s, 10, out); }

bool scan_hex(Scan& s, int& out) { return read_integer(s, 16, out); }

bool scan_real(Scan& s, double& out) {
  skip_blanks(s);
  const char* q = s.p;
  bool negative = read_sign(q, s.end);
  if (q < s.end && (*q == '-' || *q == '+')) return false;  // from_chars would take a second sign
  bool hex = s.end - q > 2 && q[0] == '0' && (q[1] == 'x' || q[1] == 'X') &&
             (hex_value(q[2]) >= 0 || (q[2] == '.' && s.end - q > 3 && hex_value(q[3]) >= 0));
  if (hex) q += 2;
  double value = 0.0;
  std::from_chars_result r =
      std::from_chars(q, s.end, value, hex ? std::chars_format::hex : std::chars_format::general);
  if (r.ec == std::errc::invalid_argument) return false;
  if (r.ec == std::errc::result_out_of_range)
    value = too_large(q, r.ptr, hex) ? std::numeric_limits<double>::infinity() : 0.0;
  // A NaN keeps no sign: the runtimes print a negative one differently.
  out = std::isnan(value) ? std::numeric_limits<double>::quiet_NaN() : negative ? -value : value;
  s.p = r.ptr;
  return true;
}

int atoi_text(const char* text) {
  Scan s{text, text + std::strlen(text)};
  int value = 0;
  scan_dec(s, value);
  return value;
}

double atof_text(const char* text) {
  Scan s{text, text + std::strlen(text)};
  double value = 0.0;
  scan_real(s, value);
  return value;
}
