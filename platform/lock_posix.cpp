// The run's lock on Linux and other POSIX systems: flock(2).
#include "platform/lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace {

int lock_fd = -1;
bool lock_writable = false;

}  // namespace

int pf_lock(const char* name) {
  // A run that finds its lock on a file that no longer has the name (removed
  // by hand while it waited) tries the file there now. A handful of tries is
  // plenty; past that, the file is coming and going all the time.
  for (int attempt = 0; attempt < 8; ++attempt) {
    // Not following a link, not blocking on a FIFO: only a plain file locks.
    int fd = open(name, O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
    bool writable = fd >= 0;
    // The file of a run by another user opens for reading only: it locks all
    // the same, but keeps no record of this run's.
    if (fd < 0 && (errno == EACCES || errno == EROFS)) fd = open(name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return kLockFailed;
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
    if (lstat(name, &named) == 0 && named.st_dev == held.st_dev && named.st_ino == held.st_ino) {
      lock_fd = fd;
      // A file with other names is some other file too: never written.
      lock_writable = writable && held.st_nlink == 1;
      return kLockTaken;
    }
    close(fd);
  }
  return kLockHeld;
}

bool pf_lock_recall(PfFileId& id) {
  char record[kLockRecordSize];
  ssize_t got = pread(lock_fd, record, sizeof record, 0);
  return got == static_cast<ssize_t>(sizeof record) && pf_record_read(record, sizeof record, id);
}

void pf_lock_keep(const PfFileId& id) {
  if (!lock_writable) return;
  char record[kLockRecordSize];
  pf_record_write(id, record);
  // A record cut short by a full disk or a kill reads as none.
  (void)!pwrite(lock_fd, record, sizeof record, 0);
}
