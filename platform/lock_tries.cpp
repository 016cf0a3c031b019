// How the lock is tried, the same on every platform (platform/lock.h).
#include "platform/lock.h"

int pf_lock_trying(const char* name, PfLockTry try_once) {
  for (int k = 0; k < kLockTries; ++k) {
    int found = try_once(name);
    if (found != kLockLost) return found;
  }
  return kLockFailed;
}
