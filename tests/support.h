// Helpers shared by the unit tests.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "state/state.h"

// A path in a scratch directory of the running test, made empty at first use.
std::string scratch_path(const std::string& name);

void write_bytes(const std::string& path, const std::string& bytes);
std::string read_bytes(const std::string& path);

// Opens run.fpw on a scratch file.
void begin_output();
// Closes run.fpw and returns the bytes written to it.
std::string end_output();

// Runs the record reader over `input` (bytes as on disk) with the run state
// as it stands. Returns what it wrote to the work file.
std::string read_exchange(const std::string& input);

// A writer's case: what it sets up and writes, and the bytes it must leave.
struct WriteCase {
  const char* name;
  std::function<void()> write;  // what the case sets up and writes
  const char* out;              // the bytes it must leave in the work file
};

// Runs each case on a fresh run state and work file, then `finish` if given.
template <std::size_t N>
void check_writes(const WriteCase (&cases)[N], void (*finish)() = nullptr) {
  for (const WriteCase& c : cases) {
    init_run_state();
    begin_output();
    c.write();
    if (finish != nullptr) finish();
    EXPECT_EQ(end_output(), c.out) << c.name;
  }
}
