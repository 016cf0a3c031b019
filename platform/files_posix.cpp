// The file operations on Linux and other POSIX systems.
#include "platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace {

void take_id(const struct stat& st, PfFileId& id) {
  id.volume = static_cast<std::uint64_t>(st.st_dev);
  id.index = static_cast<std::uint64_t>(st.st_ino);
  id.size = static_cast<std::uint64_t>(st.st_size);
  id.time = static_cast<std::int64_t>(st.st_mtim.tv_sec);
  id.time_ns = static_cast<std::uint32_t>(st.st_mtim.tv_nsec);
  // A copy that keeps the last-write time (cp -p, a restore) sets the
  // status change time all the same, to when it was made.
  const struct timespec& later =
      st.st_ctim.tv_sec > st.st_mtim.tv_sec ||
              (st.st_ctim.tv_sec == st.st_mtim.tv_sec && st.st_ctim.tv_nsec > st.st_mtim.tv_nsec)
          ? st.st_ctim
          : st.st_mtim;
  id.age = static_cast<std::int64_t>(later.tv_sec);
  id.age_ns = static_cast<std::uint32_t>(later.tv_nsec);
}

}  // namespace

bool pf_rename(const char* from, const char* to) { return std::rename(from, to) == 0; }

// Natively a rename always acts on a link itself: nothing more to look at.
bool pf_rename_own(const char* from, const char* to) { return pf_rename(from, to); }

bool pf_rename_new(const char* from, const char* to) {
#ifdef RENAME_NOREPLACE
  if (renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0) return true;
  // A file system that cannot rename so is asked the other way.
  if (errno != EINVAL && errno != ENOSYS) return false;
#endif
  // Another run cannot make a file under `to` while this one holds the
  // lock: looking first is enough.
  return !pf_exists(to) && std::rename(from, to) == 0;
}

bool pf_put_in_place(const char* from, const char* to) {
  if (std::rename(from, to) != 0) return false;
  // The new name lives in the folder: without the folder on the disk, a
  // power cut could still bring back the input under it.
  int folder = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder >= 0) {
    fsync(folder);
    close(folder);
  }
  return true;
}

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

bool pf_file_id(const char* name, PfFileId& id) {
  struct stat st;
  if (lstat(name, &st) != 0 || !S_ISREG(st.st_mode)) return false;
  take_id(st, id);
  return true;
}

bool pf_opened_id(const char* name, PfFileId& id) {
  struct stat st;
  if (stat(name, &st) != 0 || !S_ISREG(st.st_mode)) return false;
  take_id(st, id);
  return true;
}

bool pf_looks_like(const char*, const PfFileId&) { return false; }

bool pf_stamp(std::FILE* f, PfFileId& id) {
  int fd = fileno(f);
  struct stat st;
  if (fstat(fd, &st) != 0) return false;
  time_t written = st.st_mtim.tv_sec;
  struct timespec times[2] = {};
  times[0].tv_nsec = UTIME_OMIT;
  times[1].tv_sec = written - (written % 2 + 2) % 2 - kStampBackSeconds;
  if (futimens(fd, times) != 0 || fstat(fd, &st) != 0) return false;
  take_id(st, id);
  return true;
}

bool pf_sync(std::FILE* f) { return std::fflush(f) == 0 && fsync(fileno(f)) == 0; }
