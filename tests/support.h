// Helpers shared by the unit tests.
#pragma once

#include <string>

// A path in a scratch directory of the running test, made empty at first use.
std::string ScratchPath(const std::string& name);

void WriteBytes(const std::string& path, const std::string& bytes);
std::string ReadBytes(const std::string& path);

// Opens run.fpw on a scratch file.
void BeginOutput();
// Closes run.fpw and returns the bytes written to it.
std::string EndOutput();

// Runs the record reader over `input` (bytes as on disk) with the run state
// as it stands. Returns what it wrote to the work file.
std::string ReadExchange(const std::string& input);
