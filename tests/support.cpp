#include "tests/support.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#ifdef _WIN32
#include <process.h>
#else
#include <unistd.h>
#endif

#include "exchange/reader.h"
#include "state/state.h"

namespace fs = std::filesystem;

namespace {

// The scratch directories of this run of the tests: one folder per process,
// so that runs on the same machine at the same time (two builds, CI beside a
// developer) never empty each other's files; removed when the run ends.
const fs::path& scratch_root() {
#ifdef _WIN32
  static const fs::path root = fs::temp_directory_path() / ("chamfer-unit-" + std::to_string(_getpid()));
#else
  static const fs::path root = fs::temp_directory_path() / ("chamfer-unit-" + std::to_string(getpid()));
#endif
  static const bool cleaned = std::atexit([] {
    std::error_code ignored;
    fs::remove_all(scratch_root(), ignored);
  }) == 0;
  (void)cleaned;
  return root;
}

}  // namespace

std::string scratch_path(const std::string& name) {
  const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
  std::string id = std::string(test->test_suite_name()) + "." + test->name();
  for (char& c : id)
    if (c == '/') c = '_';
  fs::path dir = scratch_root() / id;
  static std::string made;
  if (made != id) {
    fs::remove_all(dir);
    fs::create_directories(dir);
    made = id;
  }
  return (dir / name).string();
}

void write_bytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

std::string read_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void begin_output() {
  ASSERT_TRUE(tf_open_write(run.fpw, scratch_path("out").c_str()));
}

std::string end_output() {
  EXPECT_TRUE(tf_close(run.fpw));
  return read_bytes(scratch_path("out"));
}

std::string read_exchange(const std::string& input) {
  std::string in = scratch_path("in");
  write_bytes(in, input);
  begin_output();
  EXPECT_TRUE(tf_open_read(run.fp, in.c_str()));
  JW_PATTERN(0, 50000);
  tf_close(run.fp);
  return end_output();
}
