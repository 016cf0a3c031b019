#include "platform/pieces.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/textfile.h"
#include "tests/support.h"

namespace {

using namespace std::string_literals;

std::string chars(std::size_t n, char c = 'a') { return std::string(n, c); }

// Short lines of 'x' and CR LF, `size` bytes in all (at least 3), each one
// piece: the bytes before an edge case placed at a block's edge.
std::string lines_up_to(std::size_t size, unsigned& lines) {
  std::string s;
  while (size - s.size() > 200) s += chars(98, 'x') + "\r\n", ++lines;
  s += chars(size - s.size() - 2, 'x') + "\r\n";
  ++lines;
  return s;
}

// The text layer's own count: the pieces tf_read_piece reads from `bytes`.
unsigned read_count(const std::string& bytes) {
  std::string path = scratch_path("in");
  write_bytes(path, bytes);
  TextFile t;
  EXPECT_TRUE(tf_open_read(t, path.c_str()));
  const char* piece = nullptr;
  unsigned n = 0;
  while (tf_read_piece(t, piece) > 0) ++n;
  EXPECT_TRUE(tf_close(t));
  return n;
}

// The counting copy of `bytes` with `most`; `copied` receives the copy's bytes.
unsigned copy_count(const std::string& bytes, unsigned most, std::string& copied) {
  std::string from = scratch_path("from"), to = scratch_path("to");
  write_bytes(from, bytes);
  TextFile in, out;
  EXPECT_TRUE(tf_open_read(in, from.c_str()));
  EXPECT_TRUE(tf_open_write(out, to.c_str()));
  unsigned n = tf_copy_counting(in, out, most);
  EXPECT_TRUE(tf_close(out));
  EXPECT_TRUE(tf_close(in));
  copied = read_bytes(to);
  return n;
}

struct CountCase {
  const char* name;
  std::string bytes;
  unsigned pieces;  // counted by hand: L characters and LF are L / 254 + 1 pieces
};

void PrintTo(const CountCase& c, std::ostream* os) { *os << c.name; }

std::string block_edge(const std::string& line, std::size_t offset_at_edge, unsigned& before) {
  before = 0;
  return lines_up_to(kTextBufferSize - offset_at_edge, before) + line + "tail\r\n";
}

CountCase at_block_edge(const char* name, const std::string& line, std::size_t offset, unsigned pieces) {
  unsigned before = 0;
  std::string bytes = block_edge(line, offset, before);
  return {name, bytes, before + pieces + 1};
}

const CountCase kCases[] = {
    {"empty_file", "", 0},
    {"only_crlf", "\r\n", 1},
    {"only_crlfs", "\r\n\r\n\r\n", 3},
    {"bare_lf_lines", "\n\n", 2},
    {"253_crlf", chars(253) + "\r\n", 1},
    {"253_lf", chars(253) + "\n", 1},
    {"254_crlf", chars(254) + "\r\n", 2},
    {"254_lf", chars(254) + "\n", 2},
    {"255_crlf", chars(255) + "\r\n", 2},
    {"255_lf", chars(255) + "\n", 2},
    {"508_crlf", chars(508) + "\r\n", 3},
    {"508_lf", chars(508) + "\n", 3},
    {"600_crlf", chars(600) + "\r\n", 3},
    {"last_line_without_end", "a\r\nlast", 2},
    {"last_254_without_end", chars(254), 1},
    {"last_255_without_end", chars(255), 2},
    {"last_508_without_end", chars(508), 2},
    {"last_509_without_end", "\r\n" + chars(509), 4},
    {"lone_cr_is_a_character", "a\rb\r\n", 1},
    {"lone_cr_makes_254", chars(252) + "\r" + "b\r\n", 2},
    {"cr_before_crlf_makes_254", chars(253) + "\r\r\n", 2},
    {"cr_at_end_of_file", chars(253) + "\r", 1},
    {"cr_at_end_makes_255", chars(254) + "\r", 2},
    {"nul_and_ctrl_z", "#\0x\x1a\r\n\x1a\0"s, 2},
    {"nul_and_ctrl_z_254", chars(250) + "\0\x1a\0\x1a\r\n"s, 2},
    // Where the file's first block ends (offsets are from the edge).
    at_block_edge("lone_cr_last_in_block", chars(40) + "\ry\r\n", 41, 1),
    at_block_edge("lone_cr_first_in_block", chars(40) + "\ry\r\n", 40, 1),
    at_block_edge("crlf_split_253", chars(253) + "\r\n", 254, 1),
    at_block_edge("crlf_split_254", chars(254) + "\r\n", 255, 2),
    at_block_edge("lf_first_in_block_253", chars(253) + "\n", 253, 1),
    at_block_edge("line_of_600_over_edge", chars(600) + "\r\n", 300, 3),
};

class PieceCountTest : public testing::TestWithParam<CountCase> {};

TEST_P(PieceCountTest, AgreesWithTheTextLayer) {
  const CountCase& c = GetParam();
  EXPECT_EQ(read_count(c.bytes), c.pieces);
  std::string copied;
  EXPECT_EQ(copy_count(c.bytes, 50001, copied), c.pieces);
  EXPECT_TRUE(copied == c.bytes) << "the copy is not byte for byte";
}

// Blocks may end anywhere: every split of the short cases, and the long ones
// split around their interesting bytes.
TEST_P(PieceCountTest, ThePartsAddUp) {
  const std::string& b = GetParam().bytes;
  std::size_t step = b.size() < 1200 ? 1 : 97;
  for (std::size_t at = 0; at <= b.size(); at += step) {
    PieceCount count;
    pc_add(count, b.data(), at);
    pc_add(count, b.data() + at, b.size() - at);
    ASSERT_EQ(pc_total(count), GetParam().pieces) << "split at " << at;
  }
  PieceCount bytewise;
  for (char ch : b) pc_add(bytewise, &ch, 1);
  EXPECT_EQ(pc_total(bytewise), GetParam().pieces);
}

INSTANTIATE_TEST_SUITE_P(Cases, PieceCountTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<CountCase>& i) { return std::string(i.param.name); });

std::string short_lines(unsigned n) {
  std::string s;
  for (unsigned k = 0; k < n; ++k) s += "hp1 0 0\r\n";
  return s;
}

// The line limit: the count stops at `most`, once the block that reaches it
// is copied; a file of exactly `most` pieces is copied whole.
TEST(CountingCopy, StopsAtTheLimit) {
  std::string copied;
  std::string at_limit = short_lines(50000);
  EXPECT_EQ(copy_count(at_limit, 50001, copied), 50000u);
  EXPECT_TRUE(copied == at_limit);

  std::string one_more = short_lines(50001);
  EXPECT_EQ(copy_count(one_more, 50001, copied), 50001u);
  EXPECT_TRUE(copied == one_more);

  // Far more: the copy ends with the block that holds the 50001st piece.
  std::string far_more = short_lines(100000);
  EXPECT_EQ(copy_count(far_more, 50001, copied), 50001u);
  std::size_t blocks = (50001 * 9 + kTextBufferSize - 1) / kTextBufferSize;
  EXPECT_EQ(copied.size(), blocks * kTextBufferSize);
  EXPECT_TRUE(far_more.compare(0, copied.size(), copied) == 0);

  // One line without a line end of 50001 pieces.
  std::string long_line = chars(50000 * kPieceMax + 1);
  EXPECT_EQ(copy_count(long_line, 50001, copied), 50001u);
  EXPECT_EQ(copy_count(long_line, 60000, copied), 50001u);

  // A line far longer than the limit stops the copy as it arrives, with the
  // block in which its pieces pass the limit, whether its end comes or not.
  std::string endless = chars(60000 * kPieceMax);
  std::size_t upto = (50000 * kPieceMax + 1 + kTextBufferSize - 1) / kTextBufferSize * kTextBufferSize;
  for (const std::string& line : {endless, endless + "\r\n"}) {
    EXPECT_EQ(copy_count(line, 50001, copied), 50001u);
    EXPECT_EQ(copied.size(), upto);
  }
}

}  // namespace
