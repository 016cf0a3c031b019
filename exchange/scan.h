// Numbers in records and options, read as the C runtime's sscanf and atoi
// read them, with one result on every platform and a defined one everywhere:
// an integer too large for its 32 bits saturates instead of wrapping into a
// value that looks valid, and a real too large for a double becomes an
// infinity (too small, zero), as strtod gives it.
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
