#include "platform/pieces.h"

#include <bit>
#include <cstring>

#include "platform/textfile.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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
  std::size_t k = 0;
#if defined(__SSE2__)
  // Sixteen bytes at a time: a bit for each LF, and only those looked at.
  const __m128i lf = _mm_set1_epi8('\n');
  for (; k + 16 <= n; k += 16) {
    __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + k));
    unsigned bits = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, lf)));
    while (bits != 0) {
      std::size_t at = k + static_cast<std::size_t>(std::countr_zero(bits));
      end_line(c, p, start, at);
      start = at + 1;
      bits &= bits - 1;
    }
  }
#endif
  // The rest (all of it without SSE2): the C runtime's memchr.
  while (const void* found = std::memchr(p + k, '\n', n - k)) {
    std::size_t at = static_cast<std::size_t>(static_cast<const char*>(found) - p);
    end_line(c, p, start, at);
    start = k = at + 1;
  }
  c.run += n - start;
  c.cr = p[n - 1] == '\r';
}

std::uint64_t pc_total(const PieceCount& c) {
  return c.pieces + (c.run + kPieceMax - 1) / kPieceMax;
}
