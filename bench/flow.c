/* The file operations of chamfer's flow with nothing done to the bytes: the
 * run's lock taken and its record of the last result read, the exchange file
 * renamed in three steps, copied whole to the work file, the work file
 * emptied, the exchange file read again while half of it (the share of copied
 * lines in the bench's file) is written to the work file, the work file given
 * its last-write time and flushed to the disk, its record written into the
 * lock file, the work file put in place of the exchange file by a rename that
 * reaches the disk, the lock let go (its file stays). What the program would
 * cost if its own work were free: the bench prints it beside the floor as the
 * limit of a goal. The lock, its record and the flushes are made with the
 * calls chamfer makes for them on each platform (platform/lock_posix.cpp,
 * platform/lock_win32.cpp, platform/files_posix.cpp,
 * platform/files_win32.cpp), as every run makes them. */
#include "copy.h"

#define RECORD_SIZE 110 /* the lock file's record of the last result */

static char record[RECORD_SIZE];

#ifdef _WIN32
#include <io.h>
#include <windows.h>

static HANDLE lock = INVALID_HANDLE_VALUE;

/* A file nobody else may open while it is open here, made new where there is
 * none; its record read. */
static int take_lock(void) {
  DWORD got = 0;
  OVERLAPPED at = {0};
  DWORD flags = FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT;
  lock = CreateFileA("chamfer.lock", GENERIC_READ | GENERIC_WRITE, 0, NULL, OPEN_EXISTING, flags, NULL);
  if (lock == INVALID_HANDLE_VALUE)
    lock = CreateFileA("chamfer.lock", GENERIC_READ | GENERIC_WRITE, 0, NULL, CREATE_NEW, flags, NULL);
  if (lock == INVALID_HANDLE_VALUE) return 0;
  ReadFile(lock, record, sizeof record, &got, &at);
  return 1;
}

/* The last-write time set back, the file's identity read, its bytes flushed. */
static int settle(FILE *f) {
  HANDLE h = (HANDLE)_get_osfhandle(_fileno(f));
  FILETIME written;
  ULARGE_INTEGER ticks;
  BY_HANDLE_FILE_INFORMATION info;
  if (!GetFileTime(h, NULL, NULL, &written)) return 0;
  ticks.LowPart = written.dwLowDateTime;
  ticks.HighPart = written.dwHighDateTime;
  ticks.QuadPart -= 40000000; /* 4 s */
  written.dwLowDateTime = ticks.LowPart;
  written.dwHighDateTime = ticks.HighPart;
  return SetFileTime(h, NULL, NULL, &written) && GetFileInformationByHandle(h, &info) && FlushFileBuffers(h);
}

static int keep_record(void) {
  DWORD put = 0;
  OVERLAPPED at = {0};
  return WriteFile(lock, record, sizeof record, &put, &at);
}

static int put_in_place(void) {
  return MoveFileExA("JWC_TEMP.$$$", "JWC_TEMP.TXT", MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

static void let_go(void) { CloseHandle(lock); }
#else
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

static int lock_fd = -1;

/* A plain file opened (made when missing) for reading and writing, locked,
 * and seen to be the one under the name still; its record read. */
static int take_lock(void) {
  struct stat held, named;
  lock_fd = open("chamfer.lock", O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
  return lock_fd >= 0 && fstat(lock_fd, &held) == 0 && S_ISREG(held.st_mode) &&
         flock(lock_fd, LOCK_EX | LOCK_NB) == 0 && lstat("chamfer.lock", &named) == 0 &&
         named.st_dev == held.st_dev && named.st_ino == held.st_ino && pread(lock_fd, record, sizeof record, 0) >= 0;
}

/* The last-write time set back, the file's identity read, its bytes flushed. */
static int settle(FILE *f) {
  struct stat st;
  struct timespec times[2] = {{0, UTIME_OMIT}, {0, 0}};
  int fd = fileno(f);
  if (fstat(fd, &st) != 0) return 0;
  times[1].tv_sec = st.st_mtim.tv_sec - 4;
  return futimens(fd, times) == 0 && fstat(fd, &st) == 0 && fsync(fd) == 0;
}

static int keep_record(void) { return pwrite(lock_fd, record, sizeof record, 0) == (ssize_t)sizeof record; }

/* The rename, then the folder flushed, so that the new name is on the disk. */
static int put_in_place(void) {
  int folder;
  if (rename("JWC_TEMP.$$$", "JWC_TEMP.TXT") != 0) return 0;
  folder = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder >= 0) {
    fsync(folder);
    close(folder);
  }
  return 1;
}

static void let_go(void) { close(lock_fd); }
#endif

int main(void) {
  int ok = take_lock() && rename("jwc_temp.txt", "JWC_x2x2.$$") == 0 && rename("JWC_x2x2.$$", "JWC_x2x2.$$$") == 0 &&
           rename("JWC_x2x2.$$$", "JWC_TEMP.TXT") == 0 && copy("JWC_TEMP.TXT", "JWC_TEMP.$$$", 0, NULL) &&
           copy("JWC_TEMP.TXT", "JWC_TEMP.$$$", 1, settle) && keep_record() && put_in_place();
  let_go();
  return ok ? 0 : 1;
}
