// The file operations on Linux and other POSIX systems.
#include "platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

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
