// One run at a time in a directory: a lock file that the system itself lets
// go of when the process ends, however it ends. The lock file also keeps the
// identity of the last result a run put back there.
#pragma once

#include <cstddef>

#include "platform/files.h"

// What pf_lock found.
inline constexpr int kLockTaken = 0;   // this run holds the lock until it ends
inline constexpr int kLockHeld = 1;    // another run holds it
inline constexpr int kLockFailed = 2;  // the lock file cannot be made or opened,
                                       // or keeps losing its name
// What one try of pf_lock may find besides: the file it opened or made lost
// its name meanwhile (removed, another one made in its place). Never
// returned by pf_lock, which tries again.
inline constexpr int kLockLost = 3;

// Takes the lock on file `name` in the current directory, making the file
// when it is not there; never waits for it. The file stays when the run
// ends, however it ends: it keeps the record below, and a file left there is
// simply taken again by the next run (a file that holds no record goes again
// with pf_lock_drop). `name` is kept, not copied.
// A link under `name` is never followed (on Windows, where the system shows
// it) and fails the lock: nothing is made, opened or written through it.
//
// Natively the lock is flock(2) on the file: the kernel drops it with the
// last descriptor, so a killed run never leaves it held. On Windows the file
// is opened with a share mode of 0: while a run has it open no other process
// can open it at all, and the system closes it when the process ends. A lock
// by LockFileEx would be released "after some time" when a process is
// killed.
int pf_lock(const char* name);

// How pf_lock tries, the same on every platform: `try_once` (each platform's
// own) until it finds anything but kLockLost, at most kLockTries times. A
// file that loses its name that often cannot be opened to any purpose, as
// when it is coming and going all the time, or where under Wine a link that
// leads nowhere looks like nothing to open but is in the way of a file to
// make: kLockFailed.
inline constexpr int kLockTries = 8;
using PfLockTry = int (*)(const char* name);
int pf_lock_trying(const char* name, PfLockTry try_once);

// True when the lock file taken can keep the record: it opened for writing
// and has no other name (a file with other names is some other file too,
// which would be written through). A lock file of another user's, a
// read-only or immutable one, or one with a hard link elsewhere cannot.
bool pf_lock_keeps();

// True while the lock file's name still names the very file this run holds
// locked: false once it was removed or replaced, when another run may have
// made a new one and be working in the folder. Natively a lock file can be
// removed while it is held; on Windows it cannot (nobody can open it to
// delete, rename or replace it), and this is always true.
bool pf_lock_named();

// The record the lock file keeps: the identity of the result that a run put
// back last. Only read and written while this run holds the lock.
//
// False when there is none that can be read: no record yet, a record cut
// short or changed, or a file that holds anything else. A run then goes on
// as when no run had put back anything.
bool pf_lock_recall(PfFileId& id);

// Keeps `id` as the record, in place of the one before. False when it could
// not be written whole (a full disk, or a lock file that cannot keep it):
// then the record may be cut short, which reads as none.
bool pf_lock_keep(const PfFileId& id);

// Lets go of the lock before the run ends, for a run that ends before it has
// taken the exchange file. The lock file goes too where it is empty (no
// record in it), could keep a record (pf_lock_keeps) and is still under its
// name, whoever made it: no run that took nothing leaves an empty lock file
// behind, also where two runs started together and the one that made the
// file lost it to the other. Removed while it is held, so that no other run
// can take it in between: natively unlinked under the flock, and a run that
// has opened it meanwhile finds that it lost its name and makes a new one;
// on Windows nobody can open it while it is held, and it goes as it is let
// go of (where its handle has no right to remove it, one that this run made
// is deleted by its name once let go of, and one that was there stays).
void pf_lock_drop();

// The record's bytes: one line of text, always the same length, ending with
// a check of all the line before it, so that a record cut short, torn or
// edited reads as none.
inline constexpr std::size_t kLockRecordSize = 110;
void pf_record_write(const PfFileId& id, char (&out)[kLockRecordSize]);
bool pf_record_read(const char* in, std::size_t n, PfFileId& id);
