#include "platform/textfile.h"

#include <bit>
#include <cstdarg>
#include <cstring>

#include "platform/files.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// The Microsoft runtime's printf rounds and prints large numbers differently
// from glibc; MinGW-w64's own conforming printf matches it to the last digit.
#if defined(__MINGW32__) && !(defined(__USE_MINGW_ANSI_STDIO) && __USE_MINGW_ANSI_STDIO)
#error "records must be formatted by MinGW-w64's conforming printf"
#endif

namespace {

bool open_file(TextFile& t, const char* name, const char* mode) {
  t.file = pf_open(name, mode[0] == 'w');
  t.writing = mode[0] == 'w';
  t.failed = false;
  t.at_end = false;
  t.pos = 0;
  t.len = 0;
  if (t.file != nullptr) std::setvbuf(t.file, nullptr, _IONBF, 0);  // buf is the buffer
  return t.file != nullptr;
}

// Makes at least `want` unread bytes available unless the file ends first.
void fill(TextFile& t, std::size_t want) {
  if (t.len - t.pos >= want || t.at_end) return;
  std::size_t keep = t.len - t.pos;
  std::memmove(t.buf, t.buf + t.pos, keep);
  t.pos = 0;
  t.len = keep;
  while (t.len < want && !t.at_end) {
    std::size_t got = std::fread(t.buf + t.len, 1, kTextBufferSize - t.len, t.file);
    t.len += got;
    if (got == 0) {
      t.at_end = true;
      if (std::ferror(t.file)) t.failed = true;
    }
  }
}

bool flush(TextFile& t) {
  if (t.pos > 0 && std::fwrite(t.buf, 1, t.pos, t.file) != t.pos) t.failed = true;
  t.pos = 0;
  return !t.failed;
}

// Appends bytes that hold no LF to the write buffer.
void put(TextFile& t, const char* data, std::size_t n) {
  while (n > 0) {
    if (t.pos == kTextBufferSize) flush(t);
    std::size_t room = kTextBufferSize - t.pos;
    std::size_t k = n < room ? n : room;
    std::memcpy(t.buf + t.pos, data, k);
    t.pos += k;
    data += k;
    n -= k;
  }
}

#if defined(__SSE2__)
// One bit for each of the 16 bytes in v that is an LF, or a CR when `cr` is
// set; the first byte's bit is the lowest.
unsigned break_bits(__m128i v, bool cr) {
  __m128i hit = _mm_cmpeq_epi8(v, _mm_set1_epi8('\n'));
  if (cr) hit = _mm_or_si128(hit, _mm_cmpeq_epi8(v, _mm_set1_epi8('\r')));
  return static_cast<unsigned>(_mm_movemask_epi8(hit));
}
#endif

// The offset of the first LF in p[0, n), or of the first LF or CR when `cr`
// is set; n when there is none. When `copy` is given, the bytes before it are
// copied there on the way (and further ones may be, up to n in all).
//
// One pass of the program's own: the Windows C runtime's memchr goes byte by
// byte, and finding both would take two. Sixteen bytes at a time where the
// processor has SSE2, as every x86-64 one has.
std::size_t find_break(const char* p, std::size_t n, bool cr, char* copy) {
  std::size_t k = 0;
#if defined(__SSE2__)
  if (n >= 16) {
    for (; k + 16 <= n; k += 16) {
      __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + k));
      if (copy != nullptr) _mm_storeu_si128(reinterpret_cast<__m128i*>(copy + k), v);
      if (unsigned bits = break_bits(v, cr)) return k + static_cast<std::size_t>(std::countr_zero(bits));
    }
    if (k == n) return n;
    // The last 16 bytes again: those before k hold no break.
    k = n - 16;
    __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + k));
    if (copy != nullptr) _mm_storeu_si128(reinterpret_cast<__m128i*>(copy + k), v);
    unsigned bits = break_bits(v, cr);
    return bits != 0 ? k + static_cast<std::size_t>(std::countr_zero(bits)) : n;
  }
#endif
  for (; k < n && p[k] != '\n' && !(cr && p[k] == '\r'); ++k)
    if (copy != nullptr) copy[k] = p[k];
  return k;
}

}  // namespace

bool tf_open_read(TextFile& t, const char* name) { return open_file(t, name, "rb"); }

bool tf_open_write(TextFile& t, const char* name) { return open_file(t, name, "wb"); }

std::size_t tf_read_piece(TextFile& t, char* out) {
  std::size_t n = 0;
  while (n < kPieceMax) {
    fill(t, 2);  // a CR needs the byte after it in view
    if (t.pos == t.len) break;
    const char* p = t.buf + t.pos;
    std::size_t avail = t.len - t.pos;
    if (avail > kPieceMax - n) avail = kPieceMax - n;
    std::size_t k = find_break(p, avail, true, out + n);
    n += k;
    t.pos += k;
    if (k == avail) continue;
    if (p[k] == '\n') {
      out[n++] = '\n';
      t.pos += 1;
      break;
    }
    fill(t, 2);
    if (t.len - t.pos >= 2 && t.buf[t.pos + 1] == '\n') {
      out[n++] = '\n';
      t.pos += 2;
      break;
    }
    out[n++] = '\r';
    t.pos += 1;
  }
  return n;
}

bool tf_write(TextFile& t, const char* data, std::size_t n) {
  const char* end = data + n;
  while (data < end) {
    const char* lf = data + find_break(data, static_cast<std::size_t>(end - data), false, nullptr);
    if (lf == end) {
      put(t, data, static_cast<std::size_t>(end - data));
      break;
    }
    put(t, data, static_cast<std::size_t>(lf - data));
    put(t, "\r\n", 2);
    data = lf + 1;
  }
  return !t.failed;
}

bool tf_write_piece(TextFile& t, const char* piece, std::size_t n) {
  bool line_end = n > 0 && piece[n - 1] == '\n';
  put(t, piece, line_end ? n - 1 : n);
  if (line_end) put(t, "\r\n", 2);
  return !t.failed;
}

bool tf_printf(TextFile& t, const char* format, ...) {
  // Room for the longest record: eight reals of up to 309 digits each.
  // Static, so that 4 KiB are not on the stack of every writer: the program
  // has one thread, and each record is written out before the next is made.
  static char line[4096];
  std::va_list args;
  va_start(args, format);
  int n = std::vsnprintf(line, sizeof line, format, args);
  va_end(args);
  if (n < 0 || static_cast<std::size_t>(n) >= sizeof line) {
    t.failed = true;  // never write a record cut short
    return false;
  }
  return tf_write(t, line, static_cast<std::size_t>(n));
}

bool tf_close(TextFile& t) {
  if (t.file == nullptr) return true;
  // fclose may report success although its last write failed (seen under
  // Wine), so the flush and the error flag are checked first.
  if (t.writing) flush(t);
  if (std::fflush(t.file) != 0 || std::ferror(t.file)) t.failed = true;
  if (std::fclose(t.file) != 0) t.failed = true;
  t.file = nullptr;
  t.pos = 0;
  t.len = 0;
  return !t.failed;
}
