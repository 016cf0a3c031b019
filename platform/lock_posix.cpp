// The run's lock on Linux and other POSIX systems: flock(2).
#include "platform/lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace {

int lock_fd = -1;
const char* lock_name = nullptr;
bool lock_writable = false;

// Not following a link, not blocking on a FIFO: only a plain file locks.
constexpr int kOpenFlags = O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;

bool same_file(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// One try: the file under `name` opened (or made) and locked, and still
// under that name once it is locked. A run that finds its lock on a file
// that no longer has the name (removed, by hand or by the run that made it,
// while it waited) finds it lost and tries the file there now.
int try_lock(const char* name) {
  int fd = open(name, O_RDWR | O_CREAT | O_EXCL | kOpenFlags, 0666);
  bool made = fd >= 0;
  bool writable = made;
  if (!made) {
    bool there = errno == EEXIST;
    fd = open(name, O_RDWR | kOpenFlags);
    writable = fd >= 0;
    // A file of another user's, a read-only or an immutable one opens for
    // reading only: it locks all the same, but cannot keep the record.
    if (fd < 0 && (errno == EACCES || errno == EROFS || errno == EPERM)) fd = open(name, O_RDONLY | kOpenFlags);
    if (fd < 0) return there && errno == ENOENT ? kLockLost : kLockFailed;
  }
  struct stat held;
  if (fstat(fd, &held) != 0 || !S_ISREG(held.st_mode)) {
    close(fd);
    return kLockFailed;
  }
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    bool busy = errno == EWOULDBLOCK;
    close(fd);
    return busy ? kLockHeld : kLockFailed;
  }
  struct stat named;
  if (lstat(name, &named) != 0 || !same_file(named, held)) {
    close(fd);
    return kLockLost;
  }
  lock_fd = fd;
  lock_name = name;
  // A file with other names is some other file too: never written.
  lock_writable = writable && held.st_nlink == 1;
  return kLockTaken;
}

}  // namespace

int pf_lock(const char* name) { return pf_lock_trying(name, try_lock); }

bool pf_lock_keeps() { return lock_writable; }

bool pf_lock_named() {
  struct stat held, named;
  return fstat(lock_fd, &held) == 0 && lstat(lock_name, &named) == 0 && same_file(named, held);
}

bool pf_lock_recall(PfFileId& id) {
  char record[kLockRecordSize];
  ssize_t got = pread(lock_fd, record, sizeof record, 0);
  return got == static_cast<ssize_t>(sizeof record) && pf_record_read(record, sizeof record, id);
}

bool pf_lock_keep(const PfFileId& id) {
  if (!lock_writable) return false;
  char record[kLockRecordSize];
  pf_record_write(id, record);
  // A record cut short by a full disk or a kill reads as none.
  return pwrite(lock_fd, record, sizeof record, 0) == static_cast<ssize_t>(sizeof record);
}

void pf_lock_drop() {
  if (lock_fd < 0) return;
  struct stat held;
  if (lock_writable && fstat(lock_fd, &held) == 0 && held.st_size == 0 && pf_lock_named()) unlink(lock_name);
  close(lock_fd);
  lock_fd = -1;
}
