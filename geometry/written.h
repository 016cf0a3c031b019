// How a record writes a real: fixed-point with 12 decimals, the same bytes on
// every platform. The record writers (exchange/records.cpp) write every real
// with it, and the geometry tells by it whether two points would be written
// alike (a line between them would be a dot): it lives here so that the
// geometry stands on nothing of the rest, and it stands on the C library
// alone.
#pragma once

#include <cstdio>
#include <cstring>

// The Microsoft runtime's printf rounds and prints large numbers differently
// from glibc; MinGW-w64's own conforming printf matches it to the last digit.
#if defined(__MINGW32__) && !(defined(__USE_MINGW_ANSI_STDIO) && __USE_MINGW_ANSI_STDIO)
#error "records must be formatted by MinGW-w64's conforming printf"
#endif

// A real as a record writes it. Room for the longest: 309 digits, the point,
// 12 decimals, a sign and the NUL.
struct RecordReal {
  char text[330];
};

inline RecordReal record_real(double value) {
  RecordReal r;
  std::snprintf(r.text, sizeof r.text, "%.12f", value);
  return r;
}

inline bool written_alike(double a, double b) { return std::strcmp(record_real(a).text, record_real(b).text) == 0; }
