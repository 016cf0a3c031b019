#include "platform/files.h"

#include <cstdio>

#ifdef _WIN32
#include <io.h>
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
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

bool pf_rename(const char* from, const char* to) { return std::rename(from, to) == 0; }

bool pf_remove(const char* name) { return unlink(name) == 0 || errno == ENOENT; }

bool pf_exists(const char* name) {
  struct stat st;
  return lstat(name, &st) == 0 || errno != ENOENT;
}

bool pf_is_file(const char* name) {
  struct stat st;
  return stat(name, &st) == 0 && S_ISREG(st.st_mode);
}

std::FILE* pf_open(const char* name, bool writing) {
  // Non-blocking, so that a FIFO opens at once (or fails) instead of waiting
  // for a writer; what opened is then looked at, never the name again.
  int flags = (writing ? O_WRONLY | O_CREAT | O_TRUNC : O_RDONLY) | O_NONBLOCK | O_CLOEXEC;
  int fd = open(name, flags, 0666);
  if (fd < 0) return nullptr;
  struct stat st;
  // A file to write is always one made just before, under a name that was
  // cleared first: only what is read needs looking at.
  bool refused = !writing && (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode));
  if (refused || fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
    close(fd);
    return nullptr;
  }
  std::FILE* f = fdopen(fd, writing ? "wb" : "rb");
  if (f == nullptr) close(fd);
  return f;
}
#endif
