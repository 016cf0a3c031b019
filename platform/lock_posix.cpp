// The run's lock on Linux and other POSIX systems: flock(2).
#include "platform/lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace {

const char* lock_name = nullptr;
int lock_fd = -1;

// At the end of a run: the file goes first, then the lock. A run that opened
// the file just before can then lock only a file that has no name any more,
// which it sees and lets go of.
void let_go() {
  unlink(lock_name);
  close(lock_fd);
}

}  // namespace

int pf_lock(const char* name) {
  // A run that ends removes the file: a run that opened it in that moment
  // finds its lock on a file without a name and tries the new file. A handful
  // of tries is plenty; past that, runs are coming and going all the time.
  for (int attempt = 0; attempt < 8; ++attempt) {
    // Not following a link, not blocking on a FIFO: only a plain file locks.
    // Read only: the file of a run by another user, left by a kill, locks too.
    int fd = open(name, O_RDONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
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
      lock_name = name;
      lock_fd = fd;
      std::atexit(let_go);
      return kLockTaken;
    }
    close(fd);
  }
  return kLockHeld;
}
