// One run at a time in a directory: a lock file that the system itself lets
// go of when the process ends, however it ends.
#pragma once

// What pf_lock found.
inline constexpr int kLockTaken = 0;   // this run holds the lock until it ends
inline constexpr int kLockHeld = 1;    // another run holds it
inline constexpr int kLockFailed = 2;  // the lock file cannot be made or opened

// Takes the lock on file `name` in the current directory, making the file
// when it is not there; never waits for it. The file goes when the run ends
// normally (on Windows also when it is killed); a file left by a killed run
// is simply taken again. `name` is kept, not copied.
//
// Natively the lock is flock(2) on the file: the kernel drops it with the
// last descriptor, so a killed run never leaves it held, and an orphaned
// lock file is harmless. On Windows the file is opened with a share mode of
// 0 and deleted on close: while a run has it open no other process can open
// it at all, and the system closes (and so deletes) it when the process ends.
// A lock by LockFileEx would be released "after some time" when a process is
// killed, and leaves the file behind.
int pf_lock(const char* name);
