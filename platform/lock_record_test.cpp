#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/lock.h"

namespace {

PfFileId id_of(std::uint64_t volume, std::uint64_t index, std::uint64_t size, std::int64_t time, std::uint32_t ns) {
  PfFileId id;
  id.volume = volume;
  id.index = index;
  id.size = size;
  id.time = time;
  id.time_ns = ns;
  return id;
}

// Each field at its edges, so that a field written into its neighbour's
// digits, or a sign lost, reads back as another file.
const PfFileId kIds[] = {
    id_of(0, 0, 0, 0, 0),
    id_of(0xfe00, 11011108, 243, 1798130266, 999999999),
    id_of(~0ull, ~0ull, ~0ull, -1, 0xffffffffu),
    id_of(0x5a000000, 0xa80830, 1ull << 40, 0x01dd93c529328500, 0),
    id_of(1, 2, 3, INT64_MIN, 4),
};

TEST(LockRecord, ReadsBackWhatWasWritten) {
  for (const PfFileId& id : kIds) {
    char record[kLockRecordSize];
    pf_record_write(id, record);
    PfFileId back;
    ASSERT_TRUE(pf_record_read(record, sizeof record, back));
    EXPECT_TRUE(pf_same_file(back, id)) << back.volume << " " << back.index << " " << back.time;
    // A line of text the user may open: printable, one line end, at the end.
    EXPECT_EQ(std::string(record, 15), "chamfer result ");
    EXPECT_EQ(std::string(record + kLockRecordSize - 2, 2), "\r\n");
    for (std::size_t k = 0; k + 2 < kLockRecordSize; ++k) EXPECT_TRUE(record[k] >= ' ' && record[k] <= '~') << k;
  }
}

// A record cut short, torn by a kill or edited by hand is none: every byte
// changed in turn, and every length short of the whole.
TEST(LockRecord, AnyChangeReadsAsNone) {
  char record[kLockRecordSize];
  pf_record_write(kIds[1], record);
  PfFileId back;
  for (std::size_t k = 0; k < kLockRecordSize; ++k) {
    char changed[kLockRecordSize];
    std::memcpy(changed, record, sizeof changed);
    // A hexadecimal digit becomes another one, anything else a digit.
    changed[k] = changed[k] == '0' ? '1' : '0';
    EXPECT_FALSE(pf_record_read(changed, sizeof changed, back)) << "byte " << k;
  }
  for (std::size_t n = 0; n < kLockRecordSize; ++n) EXPECT_FALSE(pf_record_read(record, n, back)) << n << " bytes";
  const char empty[kLockRecordSize] = {};
  EXPECT_FALSE(pf_record_read(empty, sizeof empty, back));
}

}  // namespace
