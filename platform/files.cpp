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

#ifdef _WIN32
bool pf_remove(const char* name) { return DeleteFileA(name) != 0 || GetLastError() == ERROR_FILE_NOT_FOUND; }
#else
#include <unistd.h>

#include <cerrno>

bool pf_remove(const char* name) { return unlink(name) == 0 || errno == ENOENT; }
#endif
