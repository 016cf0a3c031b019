#include "platform/textfile.h"

#include <cstdarg>
#include <cstring>

#include "platform/files.h"
#include "platform/line_ends.h"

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

// Reads as much of the file as fits after the len bytes in buf. Returns how
// many it read: 0 at the end of the file, or when a read failed (the file is
// then marked failed), and the file is at its end from then on.
std::size_t refill(TextFile& t) {
  std::size_t got = std::fread(t.buf + t.len, 1, kTextBufferSize - t.len, t.file);
  t.len += got;
  if (got == 0) {
    t.at_end = true;
    if (std::ferror(t.file)) t.failed = true;
  }
  return got;
}

// Makes at least `want` unread bytes available unless the file ends first.
void fill(TextFile& t, std::size_t want) {
  if (t.len - t.pos >= want || t.at_end) return;
  std::size_t keep = t.len - t.pos;
  std::memmove(t.buf, t.buf + t.pos, keep);
  t.pos = 0;
  t.len = keep;
  while (t.len < want && !t.at_end) refill(t);
}

bool flush(TextFile& t) {
  if (t.pos > 0 && std::fwrite(t.buf, 1, t.pos, t.file) != t.pos) t.failed = true;
  t.pos = 0;
  return !t.failed;
}

// Copies n bytes that do not overlap, as memcpy: the Windows C runtime's
// memcpy costs a piece's copy several times over. Sixteen bytes at a time
// where the processor has SSE2, the last sixteen overlapping the ones before.
void copy_bytes(char* to, const char* from, std::size_t n) {
#if defined(__SSE2__)
  if (n >= 16) {
    for (std::size_t k = 0; k + 16 < n; k += 16)
      _mm_storeu_si128(reinterpret_cast<__m128i*>(to + k),
                       _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + k)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to + n - 16),
                     _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + n - 16)));
    return;
  }
#endif
  for (std::size_t k = 0; k < n; ++k) to[k] = from[k];
}

// Appends bytes that hold no LF to the write buffer.
void put(TextFile& t, const char* data, std::size_t n) {
  while (n > 0) {
    if (t.pos == kTextBufferSize) flush(t);
    std::size_t room = kTextBufferSize - t.pos;
    std::size_t k = n < room ? n : room;
    copy_bytes(t.buf + t.pos, data, k);
    t.pos += k;
    data += k;
    n -= k;
  }
}

}  // namespace

bool tf_open_read(TextFile& t, const char* name) { return open_file(t, name, "rb"); }

bool tf_open_write(TextFile& t, const char* name) { return open_file(t, name, "wb"); }

std::size_t tf_read_piece(TextFile& t, const char*& piece) {
  // A whole piece and the byte after it in view: that is as far as its line
  // end can lie (a CR LF after 253 characters).
  fill(t, kPieceMax + 1);
  std::size_t avail = t.len - t.pos;
  if (avail == 0) return 0;
  char* p = t.buf + t.pos;
  piece = p;
  std::size_t most = avail < kPieceMax ? avail : kPieceMax;
  // Only the LF ends a piece early: a CR is a character unless an LF follows
  // it, and then it is the last before the LF. When there is no LF within
  // the piece, the byte just past a full one may be the LF of a CR LF.
  std::size_t lf = find_lf(p, most);
  if (lf < avail && p[lf] == '\n') {
    bool crlf = lf > 0 && p[lf - 1] == '\r';
    if (crlf || lf < kPieceMax) {
      // CR LF is read as LF: the LF takes the CR's place, and the piece
      // ends there.
      std::size_t n = crlf ? lf : lf + 1;
      p[n - 1] = '\n';
      t.pos += lf + 1;
      return n;
    }
  }
  t.pos += most;  // no line end within the piece
  return most;
}

bool tf_skip(TextFile& t, const char* mark, std::size_t n) {
  fill(t, n);
  if (t.len - t.pos < n || std::memcmp(t.buf + t.pos, mark, n) != 0) return false;
  t.pos += n;
  return true;
}

bool tf_write(TextFile& t, const char* data, std::size_t n) {
  const char* end = data + n;
  while (data < end) {
    const char* lf = data + find_lf(data, static_cast<std::size_t>(end - data));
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

unsigned tf_copy_counting(TextFile& in, TextFile& out, unsigned most) {
  PieceCount count;
  flush(out);  // what was written before goes first
  for (;;) {
    if (in.pos == in.len) {
      if (in.at_end) break;
      in.pos = in.len = 0;
      if (refill(in) == 0) break;
    }
    const char* block = in.buf + in.pos;
    std::size_t n = in.len - in.pos;
    in.pos = in.len;
    pc_add(count, block, n);
    if (std::fwrite(block, 1, n, out.file) != n) {
      out.failed = true;
      break;
    }
    // The line not yet ended counts as if the file ended here: the bytes
    // still to come can only add to its pieces, so the file has at least
    // this many.
    if (pc_total(count) >= most) return most;
  }
  std::uint64_t total = pc_total(count);
  return total < most ? static_cast<unsigned>(total) : most;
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

bool tf_settle(TextFile& t, PfFileId& id) {
  if (!flush(t)) return false;
  // The time first, so that it reaches the disk with the bytes.
  bool known = pf_stamp(t.file, id);
  if (!pf_sync(t.file)) {
    t.failed = true;
    return false;
  }
  return known;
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
