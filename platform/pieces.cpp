#include "platform/pieces.h"

#include "platform/line_ends.h"

namespace {

// Ends the line whose LF is at p[lf] (the line began at p[start], or in an
// earlier block when start is 0 and c.run is not). Almost every line is
// shorter than a piece: one piece, no division.
inline void end_line(PieceCount& c, const char* p, std::size_t start, std::size_t lf) {
  std::uint64_t length = c.run + (lf - start);
  bool cr_before = lf > 0 ? p[lf - 1] == '\r' : c.cr;
  if (cr_before) --length;  // CR LF is one LF: the CR is no character
  c.pieces += length < kPieceMax ? 1 : length / kPieceMax + 1;
  c.run = 0;
}

}  // namespace

void pc_add(PieceCount& c, const char* p, std::size_t n) {
  if (n == 0) return;
  std::size_t start = 0;  // where the line not yet ended begins in p
  for_each_lf(p, n, [&](std::size_t at) {
    end_line(c, p, start, at);
    start = at + 1;
    return true;
  });
  c.run += n - start;
  c.cr = p[n - 1] == '\r';
}

std::uint64_t pc_total(const PieceCount& c) {
  return c.pieces + (c.run + kPieceMax - 1) / kPieceMax;
}
