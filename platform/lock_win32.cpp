// The run's lock on Windows: a file no other process may open.
#include "platform/lock.h"

#include <windows.h>

#include <cstdlib>

#include "platform/links_win32.h"

namespace {

HANDLE lock = INVALID_HANDLE_VALUE;
const char* lock_name = nullptr;
bool lock_writable = false;
bool lock_made = false;       // this run made the file
bool lock_deletable = false;  // its handle may remove it

// At the end of a run the handle goes before the process is seen to have
// ended (Wine closes a dead process's handles a moment later), so that a
// run started right after it finds the lock free.
void let_go() {
  if (lock != INVALID_HANDLE_VALUE) CloseHandle(lock);
  lock = INVALID_HANDLE_VALUE;
}

HANDLE open_lock(const char* name, DWORD access, DWORD disposition) {
  // The link itself where the name is one, never what it leads to.
  return CreateFileA(name, access, 0, nullptr, disposition, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT,
                     nullptr);
}

// SetFileInformationByHandle, where the system has it (from Vista on):
// looked up, not imported, so that the program starts on every Windows.
using SetInfoFn = BOOL(WINAPI*)(HANDLE, FILE_INFO_BY_HANDLE_CLASS, LPVOID, DWORD);

SetInfoFn set_info_fn() {
  static SetInfoFn fn = reinterpret_cast<SetInfoFn>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("kernel32.dll"), "SetFileInformationByHandle")));
  return fn;
}

// Nobody else may open the file while it is open here, not even to delete
// it. When the run is killed the system closes it.
int try_lock(const char* name) {
  DWORD attributes = GetFileAttributesA(name);
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) return kLockFailed;
  bool writable = true;
  bool made = false;
  // With the right to remove it, which a run that takes nothing uses.
  bool deletable = true;
  HANDLE h = open_lock(name, GENERIC_READ | GENERIC_WRITE | DELETE, OPEN_EXISTING);
  DWORD error = h == INVALID_HANDLE_VALUE ? GetLastError() : 0;
  if (error == ERROR_ACCESS_DENIED) {
    // A folder or a file that gives no right to remove it.
    deletable = false;
    h = open_lock(name, GENERIC_READ | GENERIC_WRITE, OPEN_EXISTING);
    error = h == INVALID_HANDLE_VALUE ? GetLastError() : 0;
  }
  if (error == ERROR_ACCESS_DENIED) {
    // Read-only, another user's, or (under Wine) immutable: it locks all the
    // same, but cannot keep the record.
    writable = false;
    h = open_lock(name, GENERIC_READ, OPEN_EXISTING);
    error = h == INVALID_HANDLE_VALUE ? GetLastError() : 0;
  }
  if (error == ERROR_FILE_NOT_FOUND) {
    // Made new, never through a link that leads nowhere (under Wine such a
    // link looks like nothing), and with the right to remove it again. Made
    // by another run just now: lost, and opened again.
    h = open_lock(name, GENERIC_READ | GENERIC_WRITE | DELETE, CREATE_NEW);
    error = h == INVALID_HANDLE_VALUE ? GetLastError() : 0;
    deletable = true;
    if (error == ERROR_ACCESS_DENIED) {
      // A folder where files may be made but not removed: made all the
      // same, and left there.
      deletable = false;
      h = open_lock(name, GENERIC_READ | GENERIC_WRITE, CREATE_NEW);
      error = h == INVALID_HANDLE_VALUE ? GetLastError() : 0;
    }
    if (error == ERROR_FILE_EXISTS) return kLockLost;
    writable = made = error == 0;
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
  lock_name = name;
  // A file with other names is some other file too: never written.
  lock_writable = writable && info.nNumberOfLinks == 1;
  lock_made = made;
  lock_deletable = deletable;
  std::atexit(let_go);
  return kLockTaken;
}

}  // namespace

int pf_lock(const char* name) { return pf_lock_trying(name, try_lock); }

bool pf_lock_keeps() { return lock_writable; }

// Held with a share mode of 0, the file cannot be opened to be deleted,
// renamed or replaced by anyone: its name cannot lose it.
bool pf_lock_named() { return lock != INVALID_HANDLE_VALUE; }

bool pf_lock_recall(PfFileId& id) {
  char record[kLockRecordSize];
  DWORD got = 0;
  OVERLAPPED at = {};
  return ReadFile(lock, record, sizeof record, &got, &at) && got == sizeof record &&
         pf_record_read(record, sizeof record, id);
}

bool pf_lock_keep(const PfFileId& id) {
  if (!lock_writable) return false;
  char record[kLockRecordSize];
  pf_record_write(id, record);
  // A record cut short by a full disk or a kill reads as none.
  DWORD put = 0;
  OVERLAPPED at = {};
  return WriteFile(lock, record, sizeof record, &put, &at) && put == sizeof record;
}

void pf_lock_drop() {
  if (lock == INVALID_HANDLE_VALUE) return;
  LARGE_INTEGER size;
  bool remove = lock_writable && GetFileSizeEx(lock, &size) && size.QuadPart == 0;
  // The file goes as the handle is closed: nobody has it open in between.
  // Where the system cannot do that (before Vista) a file this run made is
  // deleted once let go of, which fails harmlessly where another run has
  // opened it since; one that was there before stays then.
  FILE_DISPOSITION_INFO disposition = {TRUE};
  SetInfoFn fn = set_info_fn();
  bool on_close = remove && lock_deletable && fn != nullptr &&
                  fn(lock, FileDispositionInfo, &disposition, sizeof disposition);
  let_go();
  if (remove && lock_made && !on_close) DeleteFileA(lock_name);
}
