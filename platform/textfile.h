// The program's own text files, the same on every platform.
//
// The host writes its files with CR LF line ends. Files are opened in binary
// mode and translated here, so that Linux and Windows builds see and write the
// same bytes: CR LF becomes LF on reading, LF becomes CR LF on writing, and
// every other byte (NUL, a lone CR, Shift_JIS, 0x1A) passes through untouched.
// A line is read in pieces of at most kPieceMax characters, as a C runtime's
// fgets with a 255-byte buffer would hand it over.
#pragma once

#include <cstddef>
#include <cstdio>

#include "platform/files.h"
#include "platform/pieces.h"

// The UTF-8 byte order mark that an editor may put at the start of a file,
// which the record reader skips.
inline constexpr char kByteOrderMark[] = "\xEF\xBB\xBF";
inline constexpr std::size_t kByteOrderMarkSize = 3;

// Size of each file's own buffer: files are streamed, never held whole.
inline constexpr std::size_t kTextBufferSize = 32 * 1024;

struct TextFile {
  std::FILE* file = nullptr;
  bool writing = false;   // opened for writing
  bool failed = false;    // a read or write went wrong; sticky until closed
  bool at_end = false;    // reading: the file has no more bytes to give
  std::size_t pos = 0;    // next unread byte, or the fill level when writing
  std::size_t len = 0;    // reading: bytes in buf
  char buf[kTextBufferSize];
};

// Opens `name` for reading. Returns false when it cannot be opened.
bool tf_open_read(TextFile& t, const char* name);

// Opens `name` for writing, emptying it. Returns false when it cannot be opened.
bool tf_open_write(TextFile& t, const char* name);

// Reads the next piece of a line: up to and including the LF, or kPieceMax
// characters, or what is left before the end of the file. Returns its length,
// 0 at the end of the file, and points `piece` at it where it lies in the
// file's buffer (a CR LF there already turned into its LF): it is read in
// place, never copied, and stays as it is only until the next read of `t`.
std::size_t tf_read_piece(TextFile& t, const char*& piece);

// Reading: when the bytes not yet read begin with the `n` bytes `mark`,
// skips them and returns true; otherwise reads nothing and returns false.
bool tf_skip(TextFile& t, const char* mark, std::size_t n);

// Writes `n` bytes, each LF as CR LF. Returns false once a write has failed.
bool tf_write(TextFile& t, const char* data, std::size_t n);

// Writes one piece as tf_read_piece gave it, its LF as CR LF. A piece can
// hold an LF only as its last byte, so nothing else needs looking at: the
// lines copied into the result go through here.
bool tf_write_piece(TextFile& t, const char* piece, std::size_t n);

// Copies what is left of `in` to `out` byte for byte, each block written as
// it is read, and returns the number of pieces tf_read_piece would have read
// from those bytes. Stops after the block in which the count reaches `most`
// (the copy then holds that block, and the rest of the file not), and returns
// `most` then; a line not yet ended counts with the pieces it has so far, so
// that a file with no line end stops as early as one with many. A read that
// fails ends the copy as the end of the file does and a write that fails ends
// it too; each is reported by tf_close of its file.
unsigned tf_copy_counting(TextFile& in, TextFile& out, unsigned most);

// Writes one printf-formatted record through tf_write.
[[gnu::format(gnu_printf, 2, 3)]] bool tf_printf(TextFile& t, const char* format, ...);

// For a file written to its end that is about to take the place of another:
// writes out what is buffered, sets its last-write time back and gives its
// identity (pf_stamp), then flushes it to the disk (pf_sync). Returns whether
// the identity is known. A write or a flush that fails marks the file failed,
// and tf_close reports it.
bool tf_settle(TextFile& t, PfFileId& id);

// Flushes and closes. Returns false when any read or write of the file, or the
// close itself, failed. Closing a file that is not open returns true.
bool tf_close(TextFile& t);

// True when `piece` ends its line: it ends with LF, or it is shorter than a
// full piece (the last line of a file without a line end).
inline bool tf_ends_line(const char* piece, std::size_t n) {
  return n < kPieceMax || piece[n - 1] == '\n';
}
