/* The file operations of chamfer's flow with nothing done to the bytes: the
 * run's lock taken, the exchange file renamed in three steps, copied whole to
 * the work file, the work file emptied, the exchange file read again while
 * half of it (the share of copied lines in the bench's file) is written to
 * the work file, the work file put in its place (removed and renamed, as the
 * C library's rename does not replace a file on Windows), the lock let go.
 * What the program would cost if its own work were free: the bench prints it
 * beside the floor as the limit of a goal. The lock is taken with the calls
 * chamfer makes for it on each platform (platform/lock_posix.cpp and
 * platform/lock_win32.cpp), as every run takes it before its first rename. */
#include "copy.h"

#ifdef _WIN32
#include <windows.h>

static HANDLE lock = INVALID_HANDLE_VALUE;

/* A file nobody else may open while it is open here, deleted on close. */
static int take_lock(void) {
  lock = CreateFileA("chamfer.lock", GENERIC_READ | DELETE, 0, NULL, OPEN_ALWAYS,
                     FILE_ATTRIBUTE_NORMAL | FILE_FLAG_DELETE_ON_CLOSE, NULL);
  return lock != INVALID_HANDLE_VALUE;
}

static void let_go(void) { CloseHandle(lock); }
#else
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

static int lock_fd = -1;

/* A plain file opened (made when missing) read only, locked, and seen to be
 * the one under the name still; removed, then closed at the end. */
static int take_lock(void) {
  struct stat held, named;
  lock_fd = open("chamfer.lock", O_RDONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
  return lock_fd >= 0 && fstat(lock_fd, &held) == 0 && S_ISREG(held.st_mode) &&
         flock(lock_fd, LOCK_EX | LOCK_NB) == 0 && lstat("chamfer.lock", &named) == 0 &&
         named.st_dev == held.st_dev && named.st_ino == held.st_ino;
}

static void let_go(void) {
  unlink("chamfer.lock");
  close(lock_fd);
}
#endif

int main(void) {
  int ok = take_lock() && rename("jwc_temp.txt", "JWC_x2x2.$$") == 0 && rename("JWC_x2x2.$$", "JWC_x2x2.$$$") == 0 &&
           rename("JWC_x2x2.$$$", "JWC_TEMP.TXT") == 0 && copy("JWC_TEMP.TXT", "JWC_TEMP.$$$", 0) &&
           copy("JWC_TEMP.TXT", "JWC_TEMP.$$$", 1) && remove("JWC_TEMP.TXT") == 0 &&
           rename("JWC_TEMP.$$$", "JWC_TEMP.TXT") == 0;
  let_go();
  return ok ? 0 : 1;
}
