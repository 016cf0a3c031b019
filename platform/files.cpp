#include "platform/files.h"

#include <cstdio>

#ifdef _WIN32
#include <windows.h>

bool pf_rename(const char* from, const char* to) {
  return MoveFileExA(from, to, MOVEFILE_REPLACE_EXISTING) != 0;
}
#else
bool pf_rename(const char* from, const char* to) { return std::rename(from, to) == 0; }
#endif
