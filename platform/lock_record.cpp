// The lock file's record, the same bytes on every platform:
//
//   "chamfer result VOLUME INDEX SIZE TIME NS CHECK\r\n"
//
// every number in lower-case hexadecimal with leading zeros, 16 digits each
// (NS 8), TIME two's complement; CHECK the FNV-1a hash of the bytes before
// the blank in front of it. A line of text, so that the file shows what it
// is when someone opens it.
#include "platform/lock.h"

#include <cstdint>
#include <cstring>

namespace {

constexpr char kPrefix[] = "chamfer result ";
constexpr std::size_t kPrefixSize = sizeof kPrefix - 1;
constexpr std::size_t kCheckAt = kLockRecordSize - 2 - 16;  // its 16 digits, then CR LF
// The prefix, then VOLUME, INDEX, SIZE and TIME (16 digits each) and NS (8),
// each with the blank after it, then CHECK and CR LF: the size says so.
static_assert(kLockRecordSize == kPrefixSize + 4 * (16 + 1) + (8 + 1) + 16 + 2);

std::uint64_t fnv1a(const char* p, std::size_t n) {
  std::uint64_t h = 14695981039346656037ull;
  for (std::size_t k = 0; k < n; ++k) h = (h ^ static_cast<unsigned char>(p[k])) * 1099511628211ull;
  return h;
}

char* put_hex(char* at, std::uint64_t value, int digits) {
  for (int k = digits - 1; k >= 0; --k) {
    at[k] = "0123456789abcdef"[value & 15];
    value >>= 4;
  }
  at[digits] = ' ';
  return at + digits + 1;
}

bool get_hex(const char*& at, int digits, char after, std::uint64_t& value) {
  value = 0;
  for (int k = 0; k < digits; ++k) {
    char c = at[k];
    int d = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
    if (d < 0) return false;
    value = value << 4 | static_cast<unsigned>(d);
  }
  if (at[digits] != after) return false;
  at += digits + 1;
  return true;
}

}  // namespace

void pf_record_write(const PfFileId& id, char (&out)[kLockRecordSize]) {
  std::memcpy(out, kPrefix, kPrefixSize);
  char* at = out + kPrefixSize;
  at = put_hex(at, id.volume, 16);
  at = put_hex(at, id.index, 16);
  at = put_hex(at, id.size, 16);
  at = put_hex(at, static_cast<std::uint64_t>(id.time), 16);
  at = put_hex(at, id.time_ns, 8);
  at = put_hex(at, fnv1a(out, kCheckAt - 1), 16);
  at[-1] = '\r';
  at[0] = '\n';
}

bool pf_record_read(const char* in, std::size_t n, PfFileId& id) {
  if (n < kLockRecordSize || std::memcmp(in, kPrefix, kPrefixSize) != 0) return false;
  const char* at = in + kPrefixSize;
  std::uint64_t volume, index, size, time, ns, check;
  if (!get_hex(at, 16, ' ', volume) || !get_hex(at, 16, ' ', index) || !get_hex(at, 16, ' ', size) ||
      !get_hex(at, 16, ' ', time) || !get_hex(at, 8, ' ', ns) || !get_hex(at, 16, '\r', check) || *at != '\n')
    return false;
  if (check != fnv1a(in, kCheckAt - 1)) return false;
  id.volume = volume;
  id.index = index;
  id.size = size;
  id.time = static_cast<std::int64_t>(time);
  id.time_ns = static_cast<std::uint32_t>(ns);
  return true;
}
