// The run's lock on Windows: a file no other process may open.
#include "platform/lock.h"

#include <windows.h>

#include <cstdlib>

namespace {

HANDLE lock = INVALID_HANDLE_VALUE;
bool lock_writable = false;

// At the end of a run the handle goes before the process is seen to have
// ended (Wine closes a dead process's handles a moment later), so that a
// run started right after it finds the lock free.
void let_go() { CloseHandle(lock); }

}  // namespace

int pf_lock(const char* name) {
  // Nobody else may open the file while it is open here, not even to delete
  // it. When the run is killed the system closes it.
  bool writable = true;
  HANDLE h = CreateFileA(name, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE && GetLastError() == ERROR_ACCESS_DENIED) {
    // Read-only: it locks all the same, but keeps no record of this run's.
    writable = false;
    h = CreateFileA(name, GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  }
  if (h == INVALID_HANDLE_VALUE) return GetLastError() == ERROR_SHARING_VIOLATION ? kLockHeld : kLockFailed;
  BY_HANDLE_FILE_INFORMATION info;
  if (!GetFileInformationByHandle(h, &info) || (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    CloseHandle(h);
    return kLockFailed;
  }
  lock = h;
  // A file with other names is some other file too: never written.
  lock_writable = writable && info.nNumberOfLinks == 1;
  std::atexit(let_go);
  return kLockTaken;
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
