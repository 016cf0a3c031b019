// Renaming a file that another process may hold open for a moment.
//
// On Windows a file that was just written is often opened for a moment by a
// virus scanner, a search indexer or a sync client, and while it is held a
// rename of it, or over it, fails. Such a rename is tried again after a pause
// that doubles each time, until the pauses add up to kRenameWaitMs.
#pragma once

// A scanner lets go within a few hundred milliseconds; a file held for good
// still fails the run about a second later.
inline constexpr unsigned kRenameWaitMs = 1000;
// Most holds are short: the first pause is too, and each next one doubles.
inline constexpr unsigned kRenameFirstPauseMs = 10;

// The Windows errors of a file that another process holds open
// (ERROR_ACCESS_DENIED, ERROR_SHARING_VIOLATION); any other error is final.
inline constexpr unsigned long kErrorAccessDenied = 5;
inline constexpr unsigned long kErrorSharingViolation = 32;

// One try at renaming `from` to `to`: 0 when done, else the Windows error.
using PfRenameTry = unsigned long (*)(const char* from, const char* to);
// Waits `ms` milliseconds.
using PfPause = void (*)(unsigned ms);

// Renames `from` to `to` with `try_rename`, trying again after `pause` while
// the file is held, as above. Returns true once a try has succeeded, false
// at the first other error or when the pauses have reached kRenameWaitMs.
bool pf_rename_retrying(const char* from, const char* to, PfRenameTry try_rename, PfPause pause);
