// Numbers in records and options, read with the conversions of sscanf and
// atoi ("%d", "%x", "%lf"), but with one result on every platform, where the
// C runtimes differ from each other or leave the result undefined:
// - Reals are read as strtod reads them: decimal, or hexadecimal with its
//   "0x" ("0x1.8p1" is 3), and "inf", "infinity", "nan" in any case. A "0x"
//   with no hexadecimal digit after it reads as 0, the "x" left unread. A
//   real too large for a double reads as an infinity, one too small as 0,
//   and a NaN reads without its sign (the runtimes print "-nan" differently).
// - Integers too large for 32 bits saturate: decimal ones at INT_MAX and
//   INT_MIN, hexadecimal ones at the pattern ffffffff. The runtimes keep some
//   low bits of such a number, each its own way, and give a small value that
//   looks valid; a saturated one stays plainly out of range.
#pragma once

#include <cstddef>

// The unread rest of a record: bytes from p up to end. Scanning stops at the
// first byte that cannot continue a number, NUL included.
struct Scan {
  const char* p;
  const char* end;
};

// "%d": skips blanks, reads an optionally signed decimal integer, saturating
// at INT_MAX and INT_MIN. On failure returns false and leaves `out` as it was.
bool scan_dec(Scan& s, int& out);

// "%x": skips blanks, reads an optionally signed hexadecimal integer with an
// optional 0x prefix as a 32-bit pattern ("ffffffff" is -1), saturating at
// ffffffff. On failure returns false and leaves `out` as it was.
bool scan_hex(Scan& s, int& out);

// "%lf": skips blanks, reads a real as strtod does (decimal or hexadecimal,
// "inf", "infinity", "nan"). On failure returns false and leaves `out` as it was.
bool scan_real(Scan& s, double& out);

// Reads `text` (up to its NUL) as atoi does: 0 when there are no digits.
int atoi_text(const char* text);

// Reads `text` (up to its NUL) as atof does: 0.0 when there is no number.
double atof_text(const char* text);
