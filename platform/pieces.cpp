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
  // 64 bytes a step, sixteen a compare; most steps hold no LF (a line is
  // longer), and only the LFs of the others are looked at one by one.
  const __m128i lf = _mm_set1_epi8('\n');
  auto hits = [&](std::size_t at) {
    return _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + at)), lf);
  };
  auto bits_of = [](__m128i hit) {
    return static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(hit)));
  };
  for (; k + 64 <= n; k += 64) {
    __m128i a = hits(k), b = hits(k + 16), c2 = hits(k + 32), d = hits(k + 48);
    if (_mm_movemask_epi8(_mm_or_si128(_mm_or_si128(a, b), _mm_or_si128(c2, d))) == 0) continue;
    std::uint64_t bits = bits_of(a) | bits_of(b) << 16 | bits_of(c2) << 32 | bits_of(d) << 48;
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
