#include "platform/line_ends.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

// The LFs of `text` found one byte at a time.
std::vector<std::size_t> lfs_of(const std::string& text) {
  std::vector<std::size_t> at;
  for (std::size_t k = 0; k < text.size(); ++k)
    if (text[k] == '\n') at.push_back(k);
  return at;
}

// The text in a buffer of exactly its size, so that a read past either end
// shows (under the address sanitizer).
std::unique_ptr<char[]> exact(const std::string& text) {
  std::unique_ptr<char[]> buf(new char[text.size()]);
  text.copy(buf.get(), text.size());
  return buf;
}

std::vector<std::size_t> scanned(const std::string& text) {
  std::unique_ptr<char[]> buf = exact(text);
  std::vector<std::size_t> at;
  std::size_t end = for_each_lf(buf.get(), text.size(), [&](std::size_t k) {
    at.push_back(k);
    return true;
  });
  EXPECT_EQ(end, text.size());
  return at;
}

// Every length up to past five 64-byte steps, around each edge of the
// 16-byte and 64-byte steps: an LF at each place, none, and every byte one.
TEST(LineEnds, FindsEveryLfAtEveryPlace) {
  for (std::size_t n = 0; n <= 330; ++n) {
    std::string none(n, 'x');
    EXPECT_EQ(find_lf(exact(none).get(), n), n) << n;
    EXPECT_TRUE(scanned(none).empty()) << n;
    std::string all(n, '\n');
    EXPECT_EQ(scanned(all), lfs_of(all)) << n;
    for (std::size_t at = 0; at < n; ++at) {
      std::string one = none;
      one[at] = '\n';
      EXPECT_EQ(find_lf(exact(one).get(), n), at) << n << " " << at;
      EXPECT_EQ(scanned(one), lfs_of(one)) << n << " " << at;
    }
  }
}

// Bytes that are almost an LF (0x0A in another bit pattern, CR, 0x8A) are none.
TEST(LineEnds, OnlyTheLfByteCounts) {
  std::string text = std::string("\r\x8a\x0b\x09\x1a", 5) + std::string(100, '\0') + "\r\n" + std::string(40, '\xff');
  EXPECT_EQ(scanned(text), std::vector<std::size_t>{106});
  EXPECT_EQ(find_lf(text.data(), text.size()), 106u);
}

// Random texts: the LFs in order, and a scan told to stop at the k-th LF
// ends there.
TEST(LineEnds, RandomTextsAndAnEarlyStop) {
  std::mt19937 random(7);
  for (int round = 0; round < 300; ++round) {
    std::string text(random() % 400, 'a');
    for (char& c : text)
      if (random() % 13 == 0) c = '\n';
    std::vector<std::size_t> want = lfs_of(text);
    EXPECT_EQ(scanned(text), want) << round;
    if (want.empty()) continue;
    std::size_t k = random() % want.size();
    std::size_t seen = 0;
    std::unique_ptr<char[]> buf = exact(text);
    std::size_t end = for_each_lf(buf.get(), text.size(), [&](std::size_t) { return seen++ < k; });
    EXPECT_EQ(end, want[k]) << round;
    EXPECT_EQ(seen, k + 1) << round;
  }
}

}  // namespace
