// The file operations on Windows.
#include "platform/files.h"

#include <io.h>
#include <windows.h>

#include <cstdio>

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

bool pf_exists(const char* name) {
  if (GetFileAttributesA(name) != INVALID_FILE_ATTRIBUTES) return true;
  unsigned long error = GetLastError();
  return error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND;
}

bool pf_is_file(const char* name) {
  unsigned long attributes = GetFileAttributesA(name);
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

std::FILE* pf_open(const char* name, bool writing) {
  std::FILE* f = std::fopen(name, writing ? "wb" : "rb");
  // The handle opened, not the name: a console or a pipe is no disk file.
  if (f != nullptr && !writing && GetFileType(reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(f)))) != FILE_TYPE_DISK) {
    std::fclose(f);
    return nullptr;
  }
  return f;
}
