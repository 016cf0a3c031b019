// The run's lock on Windows: a file no other process may open.
#include "platform/lock.h"

#include <windows.h>

#include <cstdlib>

#include "platform/links_win32.h"

namespace {

HANDLE lock = INVALID_HANDLE_VALUE;
bool lock_writable = false;

// At the end of a run the handle goes before the process is seen to have
// ended (Wine closes a dead process's handles a moment later), so that a
// run started right after it finds the lock free.
void let_go() { CloseHandle(lock); }

HANDLE open_lock(const char* name, DWORD access, DWORD disposition) {
  // The link itself where the name is one, never what it leads to.
  return CreateFileA(name, access, 0, nullptr, disposition, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT,
                     nullptr);
}

}  // namespace

int pf_lock(const char* name) {
  // Nobody else may open the file while it is open here, not even to delete
  // it. When the run is killed the system closes it.
  for (int attempt = 0; attempt < 8; ++attempt) {
    DWORD attributes = GetFileAttributesA(name);
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) return kLockFailed;
    bool writable = true;
    HANDLE h = open_lock(name, GENERIC_READ | GENERIC_WRITE, OPEN_EXISTING);
    DWORD error = h == INVALID_HANDLE_VALUE ? GetLastError() : 0;
    if (error == ERROR_ACCESS_DENIED) {
      // Read-only: it locks all the same, but keeps no record of this run's.
      writable = false;
      h = open_lock(name, GENERIC_READ, OPEN_EXISTING);
      error = h == INVALID_HANDLE_VALUE ? GetLastError() : 0;
    }
    if (error == ERROR_FILE_NOT_FOUND) {
      // Made new, never through a link that leads nowhere (under Wine such
      // a link looks like nothing). Made by another run just now: opened
      // again.
      h = open_lock(name, GENERIC_READ | GENERIC_WRITE, CREATE_NEW);
      error = h == INVALID_HANDLE_VALUE ? GetLastError() : 0;
      if (error == ERROR_FILE_EXISTS) continue;
    }
    if (error == ERROR_SHARING_VIOLATION) return kLockHeld;
    if (h == INVALID_HANDLE_VALUE) return kLockFailed;
    BY_HANDLE_FILE_INFORMATION info;
    if (pf_opened_elsewhere(h, name) || !GetFileInformationByHandle(h, &info) ||
        (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
      CloseHandle(h);
      return kLockFailed;
    }
    lock = h;
    // A file with other names is some other file too: never written.
    lock_writable = writable && info.nNumberOfLinks == 1;
    std::atexit(let_go);
    return kLockTaken;
  }
  return kLockFailed;
}

bool pf_lock_recall(PfFileId& id) {
  char record[kLockRecordSize];
  DWORD got = 0;
  OVERLAPPED at = {};
  return ReadFile(lock, record, sizeof record, &got, &at) && got == sizeof record &&
         pf_record_read(record, sizeof record, id);
}

void pf_lock_keep(const PfFileId& id) {
  if (!lock_writable) return;
  char record[kLockRecordSize];
  pf_record_write(id, record);
  // A record cut short by a full disk or a kill reads as none.
  DWORD put = 0;
  OVERLAPPED at = {};
  WriteFile(lock, record, sizeof record, &put, &at);
}
