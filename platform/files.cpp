#include "platform/files.h"

#include <cstdio>

#ifdef _WIN32
#include <windows.h>

#include "platform/retry.h"

static_assert(kErrorAccessDenied == ERROR_ACCESS_DENIED);
static_assert(kErrorSharingViolation == ERROR_SHARING_VIOLATION);

namespace {

unsigned long move_replacing(const char* from, const char* to) {
  return MoveFileExA(from, to, MOVEFILE_REPLACE_EXISTING) != 0 ? 0 : GetLastError();
}

void sleep_ms(unsigned ms) { Sleep(ms); }

}  // namespace

bool pf_rename(const char* from, const char* to) {
  return pf_rename_retrying(from, to, move_replacing, sleep_ms);
}

bool pf_remove(const char* name) { return DeleteFileA(name) != 0 || GetLastError() == ERROR_FILE_NOT_FOUND; }
#else
#include <unistd.h>

#include <cerrno>

bool pf_rename(const char* from, const char* to) { return std::rename(from, to) == 0; }

bool pf_remove(const char* name) { return unlink(name) == 0 || errno == ENOENT; }
#endif
