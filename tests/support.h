// Helpers shared by the unit tests.
#pragma once

#include <string>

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
