#include "platform/textfile.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "tests/support.h"

namespace {

using Pieces = std::vector<std::string>;

Pieces read_pieces(const std::string& bytes) {
  std::string path = scratch_path("in");
  write_bytes(path, bytes);
  TextFile t;
  EXPECT_TRUE(tf_open_read(t, path.c_str()));
  Pieces pieces;
  const char* piece = nullptr;
  while (std::size_t n = tf_read_piece(t, piece)) pieces.emplace_back(piece, n);
  EXPECT_TRUE(tf_close(t));
  return pieces;
}

std::string written(const std::string& data) {
  std::string path = scratch_path("out");
  TextFile t;
  EXPECT_TRUE(tf_open_write(t, path.c_str()));
  EXPECT_TRUE(tf_write(t, data.data(), data.size()));
  EXPECT_TRUE(tf_close(t));
  return read_bytes(path);
}

// The pieces written one by one, as the file copies write them.
std::string written_pieces(const Pieces& pieces) {
  std::string path = scratch_path("out");
  TextFile t;
  EXPECT_TRUE(tf_open_write(t, path.c_str()));
  for (const std::string& p : pieces) EXPECT_TRUE(tf_write_piece(t, p.data(), p.size()));
  EXPECT_TRUE(tf_close(t));
  return read_bytes(path);
}

std::string chars(std::size_t n, char c = 'a') { return std::string(n, c); }

// The pieces of a line of n characters 'a' and its LF: full pieces, then the rest.
Pieces line_of(std::size_t n) {
  Pieces pieces(n / kPieceMax, chars(kPieceMax));
  pieces.push_back(chars(n % kPieceMax) + "\n");
  return pieces;
}

struct ReadCase {
  const char* name;
  std::string bytes;
  Pieces pieces;
};

class TextFileRead : public testing::TestWithParam<ReadCase> {};

TEST_P(TextFileRead, GivesPieces) { EXPECT_EQ(read_pieces(GetParam().bytes), GetParam().pieces); }

using namespace std::string_literals;

static_assert((kTextBufferSize - 1) % kPieceMax != 0, "the CR at the buffer's edge must not begin a piece");

INSTANTIATE_TEST_SUITE_P(
    Cases, TextFileRead,
    testing::Values(
        ReadCase{"crlf_lines", "hp1 0 0\r\nhp2 1 1\r\n", {"hp1 0 0\n", "hp2 1 1\n"}},
        ReadCase{"bare_lf_too", "a\nb\r\n", {"a\n", "b\n"}},
        ReadCase{"lone_cr_kept", "a\rb\r\r\n\r", {"a\rb\r\n", "\r"}},
        ReadCase{"no_final_line_end", "a\r\nlast", {"a\n", "last"}},
        ReadCase{"nul_ctrl_z_sjis", "#\0x\x1a\x83\x7C\r\nz"s, {"#\0x\x1a\x83\x7C\n"s, "z"}},
        ReadCase{"empty_file", "", {}},
        ReadCase{"empty_lines", "\r\n\r\n", {"\n", "\n"}},
        // A piece holds 254 characters, line end included: 253 visible ones
        // and CR LF fit, 254 leave the line end to a piece of its own.
        ReadCase{"253_chars", chars(253) + "\r\n", {chars(253) + "\n"}},
        ReadCase{"254_chars", chars(254) + "\r\n", {chars(254), "\n"}},
        ReadCase{"254_chars_at_end", chars(254), {chars(254)}},
        ReadCase{"600_chars", chars(600) + "\r\n", {chars(254), chars(254), chars(92) + "\n"}},
        ReadCase{"cr_as_254th", chars(253) + "\rx", {chars(253) + "\r", "x"}},
        // The first fill takes kTextBufferSize bytes, which here end with the
        // CR: only the refill at the CR brings the LF after it into view.
        // Full pieces end before the CR, so the piece does not begin there.
        ReadCase{"crlf_across_the_buffer_edge", chars(kTextBufferSize - 1) + "\r\n",
                 line_of(kTextBufferSize - 1)},
        ReadCase{"crlf_after_the_buffer_edge", chars(kTextBufferSize) + "\r\n", line_of(kTextBufferSize)},
        // Line ends are looked for 16 bytes at a time: runs of whole steps
        // with none, to the end of the file and to the end of a piece.
        ReadCase{"32_chars_at_end", chars(32), {chars(32)}},
        ReadCase{"lone_cr_then_240", chars(13) + "\r" + chars(250), {chars(13) + "\r" + chars(240), chars(10)}}),
    [](const testing::TestParamInfo<ReadCase>& info) { return std::string(info.param.name); });

// Every byte sequence reads back as itself with CR LF turned into LF, in
// pieces that each end a line or fill kPieceMax; with the 32 KiB buffer this
// also puts CR LF pairs across every kind of refill.
TEST(TextFile, ReadsAnyBytesInPieces) {
  std::mt19937 random(12345);
  const char alphabet[] = {'a', '\r', '\n', '\0', '\x1a', '\x83', ' '};
  std::string bytes;
  for (int k = 0; k < 300000; ++k) bytes += alphabet[random() % sizeof alphabet];
  std::string expected;
  for (std::size_t k = 0; k < bytes.size(); ++k) {
    if (bytes[k] == '\r' && k + 1 < bytes.size() && bytes[k + 1] == '\n') continue;
    expected += bytes[k];
  }

  Pieces pieces = read_pieces(bytes);
  std::string joined;
  for (std::size_t k = 0; k < pieces.size(); ++k) {
    const std::string& p = pieces[k];
    ASSERT_LE(p.size(), kPieceMax);
    ASSERT_FALSE(p.empty());
    if (k + 1 < pieces.size()) {
      ASSERT_TRUE(p.back() == '\n' || p.size() == kPieceMax) << k;
    }
    ASSERT_TRUE(p.find('\n') == std::string::npos || p.find('\n') == p.size() - 1) << k;
    joined += p;
  }
  EXPECT_EQ(joined, expected);
  // Written back piece by piece, they are the same bytes as written whole.
  EXPECT_EQ(written_pieces(pieces), written(joined));
}

TEST(TextFile, WritesLfAsCrLfAndEverythingElseAsIs) {
  EXPECT_EQ(written("a\nb"), "a\r\nb");
  EXPECT_EQ(written("\n\n"), "\r\n\r\n");
  EXPECT_EQ(written("a\r\n\r"), "a\r\r\n\r");
  EXPECT_EQ(written("#\0\x1a\x83\n"s), "#\0\x1a\x83\r\n"s);
}

// Output larger than the buffer arrives whole and in order.
TEST(TextFile, WritesPastItsBuffer) {
  std::string data;
  for (int k = 0; data.size() < 3 * kTextBufferSize; ++k) data += std::to_string(k) + "\n";
  std::string expected;
  for (char c : data) expected += c == '\n' ? "\r\n" : std::string(1, c);
  EXPECT_EQ(written(data), expected);
}

TEST(TextFile, PrintfWritesOneRecord) {
  std::string path = scratch_path("out");
  TextFile t;
  ASSERT_TRUE(tf_open_write(t, path.c_str()));
  EXPECT_TRUE(tf_printf(t, "lg%x\nlt%d\n", 26u, 3));
  EXPECT_TRUE(tf_printf(t, " %.12f \n", 96.4644660940672));
  EXPECT_TRUE(tf_close(t));
  EXPECT_EQ(read_bytes(path), "lg1a\r\nlt3\r\n 96.464466094067 \r\n");
}

TEST(TextFile, ReportsFilesThatCannotBeOpened) {
  TextFile t;
  std::string missing = scratch_path("no-such-dir") + "/file";
  EXPECT_FALSE(tf_open_read(t, missing.c_str()));
  EXPECT_FALSE(tf_open_write(t, missing.c_str()));
  EXPECT_TRUE(tf_close(t));
}

#ifndef _WIN32
// A full disk: the writes only fail when the buffer goes out, and the close
// must say so.
TEST(TextFile, CloseReportsAFailedWrite) {
  TextFile t;
  ASSERT_TRUE(tf_open_write(t, "/dev/full"));
  EXPECT_TRUE(tf_write(t, "x\n", 2));
  EXPECT_FALSE(tf_close(t));
}
#endif

}  // namespace
