// One run at a time in a directory: a lock file that the system itself lets
// go of when the process ends, however it ends. The lock file also keeps the
// identity of the last result a run put back there.
#pragma once

#include <cstddef>

#include "platform/files.h"

// What pf_lock found.
inline constexpr int kLockTaken = 0;   // this run holds the lock until it ends
inline constexpr int kLockHeld = 1;    // another run holds it
inline constexpr int kLockFailed = 2;  // the lock file cannot be made or opened

// Takes the lock on file `name` in the current directory, making the file
// when it is not there; never waits for it. The file stays when the run
// ends, however it ends: it keeps the record below, and a file left there is
// simply taken again by the next run. `name` is kept, not copied. A link
// under `name` is never followed (on Windows, where the system shows it) and
// fails the lock: nothing is made, opened or written through it.
//
// Natively the lock is flock(2) on the file: the kernel drops it with the
// last descriptor, so a killed run never leaves it held. On Windows the file
// is opened with a share mode of 0: while a run has it open no other process
// can open it at all, and the system closes it when the process ends. A lock
// by LockFileEx would be released "after some time" when a process is
// killed.
int pf_lock(const char* name);

// The record the lock file keeps: the identity of the result that a run put
// back last. Only read and written while this run holds the lock.
//
// False when there is none that can be read: no record yet, a record cut
// short or changed, or a file that holds anything else. A run then goes on
// as when no run had put back anything.
bool pf_lock_recall(PfFileId& id);

// Keeps `id` as the record, in place of the one before. Nothing is kept
// where the lock file cannot be written (one left by another user, or one
// that has other names too, whose other file would be written through):
// there is then no record but the one before, if any.
void pf_lock_keep(const PfFileId& id);

// The record's bytes: one line of text, always the same length, ending with
// a check of all the line before it, so that a record cut short, torn or
// edited reads as none.
inline constexpr std::size_t kLockRecordSize = 110;
void pf_record_write(const PfFileId& id, char (&out)[kLockRecordSize]);
bool pf_record_read(const char* in, std::size_t n, PfFileId& id);
