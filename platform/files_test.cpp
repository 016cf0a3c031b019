#include "platform/files.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/textfile.h"
#include "tests/support.h"

#ifdef _WIN32
#include <io.h>

#include "platform/flush_win32.h"
#endif

namespace {

// The result's stamp: its last-write time set back, so that the host
// writing the file again, at once and with the same bytes, moves it.
TEST(Stamp, AnyLaterWriteMovesTheIdentity) {
  std::string path = scratch_path("result");
  const std::string bytes = "lg0\r\nly0\r\nlt1\r\nlc2\r\n";
  std::FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  ASSERT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), f), bytes.size());
  ASSERT_EQ(std::fflush(f), 0);
  PfFileId before, stamped, named;
  ASSERT_TRUE(pf_file_id(path.c_str(), before));
  ASSERT_TRUE(pf_stamp(f, stamped));
  ASSERT_TRUE(pf_sync(f));
  std::fclose(f);

  // Whole even seconds, a few before the write; the rest of the identity kept.
  ASSERT_TRUE(pf_file_id(path.c_str(), named));
  EXPECT_TRUE(pf_same_file(named, stamped));
  EXPECT_EQ(stamped.size, bytes.size());
  EXPECT_EQ(stamped.index, before.index);
  EXPECT_EQ(stamped.time_ns, 0u);
#ifdef _WIN32
  const std::int64_t second = 10000000;
#else
  const std::int64_t second = 1;
#endif
  EXPECT_EQ(stamped.time % (2 * second), 0);
  EXPECT_LE(stamped.time, before.time - kStampBackSeconds * second);
  EXPECT_GT(stamped.time, before.time - (kStampBackSeconds + 3) * second);

  // The same bytes written again into the same file, at once.
  write_bytes(path, bytes);
  PfFileId again;
  ASSERT_TRUE(pf_file_id(path.c_str(), again));
  EXPECT_FALSE(pf_same_file(again, stamped));
}

#ifdef _WIN32
// What the stand-in for FlushFileBuffers was given, and found on the disk.
HANDLE flushed = INVALID_HANDLE_VALUE;
std::string flushed_path;
std::string on_disk;
BOOL flush_answer = TRUE;

BOOL WINAPI stand_in_flush(HANDLE h) {
  flushed = h;
  on_disk = read_bytes(flushed_path);
  return flush_answer;
}

// The result's flush before it takes the input's place: the system's own
// flush on the file's handle, after the bytes buffered are written, and its
// failure a failure of the write (no fault reaches the system call under
// Wine, so a stand-in takes its place).
TEST(Sync, FlushesTheFilesOwnHandleToTheDisk) {
  const std::string bytes = "lg0\r\nly0\r\n";
  struct StandIn {
    PfFlushFn system_flush = pf_flush_buffers;
    StandIn() { pf_flush_buffers = stand_in_flush; }
    ~StandIn() { pf_flush_buffers = system_flush; }
  } stand_in;
  for (BOOL answer : {TRUE, FALSE}) {
    flush_answer = answer;
    flushed = INVALID_HANDLE_VALUE;
    flushed_path = scratch_path("synced");
    std::FILE* f = std::fopen(flushed_path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), f), bytes.size());
    EXPECT_EQ(pf_sync(f), answer == TRUE);
    EXPECT_EQ(flushed, reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(f))));
    EXPECT_EQ(on_disk, bytes);
    std::fclose(f);

    // The work file, settled before the put-back: a flush that fails is a
    // write that failed.
    static TextFile t;
    ASSERT_TRUE(tf_open_write(t, flushed_path.c_str()));
    ASSERT_TRUE(tf_write(t, "lg0\n", 4));
    flushed = INVALID_HANDLE_VALUE;
    PfFileId id;
    tf_settle(t, id);
    EXPECT_NE(flushed, INVALID_HANDLE_VALUE);
    EXPECT_EQ(on_disk, "lg0\r\n");
    EXPECT_EQ(tf_close(t), answer == TRUE);
  }
}
#endif

// Keeping a file aside never replaces anything under the new name: a file
// there, or a directory, fails the rename and both stay as they were.
TEST(RenameNew, NeverReplaces) {
  std::string from = scratch_path("stranded");
  std::string to = scratch_path("kept");
  write_bytes(from, "stranded\r\n");
  write_bytes(to, "the user's\r\n");
  EXPECT_FALSE(pf_rename_new(from.c_str(), to.c_str()));
  EXPECT_EQ(read_bytes(from), "stranded\r\n");
  EXPECT_EQ(read_bytes(to), "the user's\r\n");
  std::string folder = scratch_path("kept_folder");
  ASSERT_TRUE(std::filesystem::create_directory(folder));
  EXPECT_FALSE(pf_rename_new(from.c_str(), folder.c_str()));
  EXPECT_EQ(read_bytes(from), "stranded\r\n");
  // Under a free name it is a rename.
  std::string free_name = scratch_path("kept_free");
  EXPECT_TRUE(pf_rename_new(from.c_str(), free_name.c_str()));
  EXPECT_FALSE(pf_exists(from.c_str()));
  EXPECT_EQ(read_bytes(free_name), "stranded\r\n");
}

TEST(Stamp, NoIdentityWithoutAFile) {
  PfFileId id;
  EXPECT_FALSE(pf_file_id(scratch_path("missing").c_str(), id));
  std::string folder = scratch_path("");
  EXPECT_FALSE(pf_file_id(folder.c_str(), id));
}

}  // namespace
