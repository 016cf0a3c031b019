// The run's lock on Windows: a file no other process may open.
#include "platform/lock.h"

#include <windows.h>

#include <cstdlib>

namespace {

HANDLE lock = INVALID_HANDLE_VALUE;

// At the end of a run the file goes with its handle, before the process is
// seen to have ended (Wine closes a dead process's handles a moment later).
void let_go() { CloseHandle(lock); }

}  // namespace

int pf_lock(const char* name) {
  // Nobody else may open the file while it is open here, not even to delete
  // it. When the run is killed the system closes it, and so deletes it.
  lock = CreateFileA(name, GENERIC_READ | DELETE, 0, nullptr, OPEN_ALWAYS,
                     FILE_ATTRIBUTE_NORMAL | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  if (lock == INVALID_HANDLE_VALUE) return GetLastError() == ERROR_SHARING_VIOLATION ? kLockHeld : kLockFailed;
  std::atexit(let_go);
  return kLockTaken;
}
