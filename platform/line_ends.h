// Finding the line ends (LF) in text: the one scanner of the reader, the
// writer and the piece counter.
//
// The program's own, because the Windows C runtime's memchr goes byte by
// byte. Where the processor has SSE2, as every x86-64 one has, it looks at 64
// bytes a step, sixteen a compare, the last step overlapping the one before
// (most steps of a text hold no LF or one); a text shorter than 64 bytes goes
// sixteen at a time. Only the LFs found are looked at one by one.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// Calls on_lf(at) for each LF in p[0, n), in order, `at` being its offset.
// When on_lf returns false the scan stops and returns that LF's offset;
// otherwise it returns n once every LF has been seen. Reads no byte outside
// p[0, n).
template <typename OnLf>
inline std::size_t for_each_lf(const char* p, std::size_t n, OnLf on_lf) {
  // Hands the LFs of `bits` to on_lf, bit j standing for p[base + j]; false
  // when on_lf said to stop, at `stop`.
  std::size_t stop = n;
  auto each = [&](std::uint64_t bits, std::size_t base) {
    for (; bits != 0; bits &= bits - 1) {
      std::size_t at = base + static_cast<std::size_t>(std::countr_zero(bits));
      if (!on_lf(at)) {
        stop = at;
        return false;
      }
    }
    return true;
  };
  std::size_t k = 0;
#if defined(__SSE2__)
  const __m128i lf = _mm_set1_epi8('\n');
  auto hits = [&](std::size_t at) {
    return _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + at)), lf);
  };
  auto bits_of = [](__m128i hit) {
    return static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(hit)));
  };
  // The LFs of the 64 bytes from p[at], as bits.
  auto bits64 = [&](std::size_t at) -> std::uint64_t {
    __m128i a = hits(at), b = hits(at + 16), c = hits(at + 32), d = hits(at + 48);
    if (_mm_movemask_epi8(_mm_or_si128(_mm_or_si128(a, b), _mm_or_si128(c, d))) == 0) return 0;
    return bits_of(a) | bits_of(b) << 16 | bits_of(c) << 32 | bits_of(d) << 48;
  };
  if (n >= 64) {
    for (; k + 64 <= n; k += 64)
      if (!each(bits64(k), k)) return stop;
    // The last step ends at p[n], its bytes before p[k] seen already.
    if (k < n) each(bits64(n - 64) >> (k - (n - 64)), k);
    return stop;
  }
  if (n >= 16) {
    for (; k + 16 <= n; k += 16)
      if (!each(bits_of(hits(k)), k)) return stop;
    if (k < n) each(bits_of(hits(n - 16)) >> (k - (n - 16)), k);
    return stop;
  }
#endif
  for (; k < n; ++k)
    if (p[k] == '\n' && !on_lf(k)) return k;
  return n;
}

// The offset of the first LF in p[0, n), or n when there is none.
inline std::size_t find_lf(const char* p, std::size_t n) {
  return for_each_lf(p, n, [](std::size_t) { return false; });
}
