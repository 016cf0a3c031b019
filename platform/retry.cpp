/*
 * Retries a rename through the caller's two functions, so the loop itself touches neither files
 * nor clock.
 */
#include "platform/retry.h"

bool pf_rename_retrying(const char* from, const char* to, PfRenameTry try_rename, PfPause pause) {
  unsigned waited = 0;
  for (unsigned next = kRenameFirstPauseMs;; next *= 2) {
    unsigned long error = try_rename(from, to);
    if (error == 0) return true;
    if (error != kErrorAccessDenied && error != kErrorSharingViolation) return false;
    if (waited == kRenameWaitMs) return false;
    // Clamped so that waited lands exactly on the bound tested above: after 630 ms, 640 becomes
    // 370.
    unsigned ms = next < kRenameWaitMs - waited ? next : kRenameWaitMs - waited;
    pause(ms);
    waited += ms;
  }
}
