#include "tests/support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "app/state.h"
#include "exchange/reader.h"

namespace fs = std::filesystem;

std::string ScratchPath(const std::string& name) {
  const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
  std::string id = std::string(test->test_suite_name()) + "." + test->name();
  for (char& c : id)
    if (c == '/') c = '_';
  fs::path dir = fs::temp_directory_path() / "chamfer-unit" / id;
  static std::string made;
  if (made != id) {
    fs::remove_all(dir);
    fs::create_directories(dir);
    made = id;
  }
  return (dir / name).string();
}

void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void BeginOutput() {
  ASSERT_TRUE(tf_open_write(run.fpw, ScratchPath("out").c_str()));
}

std::string EndOutput() {
  EXPECT_TRUE(tf_close(run.fpw));
  return ReadBytes(ScratchPath("out"));
}

std::string ReadExchange(const std::string& input) {
  std::string in = ScratchPath("in");
  WriteBytes(in, input);
  BeginOutput();
  EXPECT_TRUE(tf_open_read(run.fp, in.c_str()));
  JW_PATTERN(0, 50000);
  tf_close(run.fp);
  return EndOutput();
}
