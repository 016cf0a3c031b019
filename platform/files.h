// File-system operations of the program, the same on every platform.
#pragma once

#include <cstdint>
#include <cstdio>

// True where file names are compared without regard to case (Windows): there
// "jwc_temp.txt" and "JWC_TEMP.TXT" name one file.
#ifdef _WIN32
inline constexpr bool kNamesIgnoreCase = true;
#else
inline constexpr bool kNamesIgnoreCase = false;
#endif

// Gives file `from` the name `to`, replacing a file of that name as POSIX
// rename does (the Windows runtime's rename refuses to). On Windows it waits
// about a second at most for a file that another process holds open
// (platform/retry.h), and a link or reparse point under `from` fails the
// rename at once (one under `to` is replaced, never followed). Returns false
// on failure.
bool pf_rename(const char* from, const char* to);

// pf_rename of a file that this run has looked at, or renamed itself a step
// before: `from` is not looked at again.
bool pf_rename_own(const char* from, const char* to);

// Gives file `from` the name `to` only where nothing is under `to` yet: a
// file, a directory or a link there (natively also one that leads nowhere)
// is never replaced, and the rename fails. `from` is one that this run has
// looked at: it is not looked at again (natively a link is renamed itself).
// On Windows it waits for a file held open as pf_rename does. Returns false
// on failure.
bool pf_rename_new(const char* from, const char* to);

// pf_rename for the last step of a run, the result put in place of the input
// in the current folder: the rename itself reaches the disk before it
// returns (natively the folder is flushed after it; on Windows the move is
// written through). A failed flush of the folder is not a failed rename: the
// result is in place whatever comes of it. Both names are the run's own, made
// or opened by it: they are not looked at again.
bool pf_put_in_place(const char* from, const char* to);

// Removes the file or symbolic link `name` itself, never what a link points
// to; a directory is not removed. On Windows a link or reparse point is not
// removed either: that fails. Returns true when `name` is gone, also when
// there was none, and false on any other failure.
bool pf_remove(const char* name);

// True when something is there under `name`: a file, a directory, a link
// (also one that leads nowhere) or anything else.
bool pf_exists(const char* name);

// True when `name` is a file: natively also a link to one; on Windows never
// a link or reparse point. Not a directory, a FIFO or a device.
bool pf_is_file(const char* name);

// Opens file `name` in binary mode, for writing (emptying it, or making it)
// or for reading. Only a regular file opens for reading: a directory, a FIFO,
// a device or a socket under `name` counts as a failed open. Opening never
// waits for a FIFO's other end. On Windows a link or reparse point under
// `name` fails the open, and a file that is not there is made anew, never
// through a link that leads nowhere. Returns nullptr on failure.
std::FILE* pf_open(const char* name, bool writing);

// What tells one file apart from every other, and from itself once written
// again: the volume it lies on, its number there, its size and its
// last-write time. Beside it, its age: when it came as it is.
struct PfFileId {
  std::uint64_t volume = 0;
  std::uint64_t index = 0;
  std::uint64_t size = 0;
  std::int64_t time = 0;     // the last write: natively in seconds, on Windows in 100 ns ticks
  std::uint32_t time_ns = 0; // natively the nanoseconds of the second; 0 on Windows
  // The latest of its last write and the system's own time of its last
  // change (natively the status change; on Windows the change time, or the
  // creation time where that is later or no change time is kept), in the
  // units of `time`. A copy that keeps the last-write time, a restore or a
  // rename cannot set this back: it tells which of two files came later.
  // No part of what tells the file apart.
  std::int64_t age = 0;
  std::uint32_t age_ns = 0;
};

inline bool pf_same_file(const PfFileId& a, const PfFileId& b) {
  return a.volume == b.volume && a.index == b.index && a.size == b.size && a.time == b.time && a.time_ns == b.time_ns;
}

// True when `a` and `b` are one file of the file system, however either was
// written since: the same volume and number there.
inline bool pf_one_file(const PfFileId& a, const PfFileId& b) { return a.volume == b.volume && a.index == b.index; }

// True when file `a` came after file `b`: its age is the later one, to the
// nanosecond (on Windows the tick). A tie is no later.
inline bool pf_came_after(const PfFileId& a, const PfFileId& b) {
  return a.age > b.age || (a.age == b.age && a.age_ns > b.age_ns);
}

// The identity of the regular file under `name` itself: a link has none (on
// Windows, where the system shows it), nor has a directory. False when there
// is none.
bool pf_file_id(const char* name, PfFileId& id);

// The identity of the regular file that opening `name` reads: natively also
// through a symbolic link, as the run reads it; on Windows as pf_file_id
// (under Wine a link to a file looks like that file). False when none opens.
bool pf_opened_id(const char* name, PfFileId& id);

// True where a look at `name` that opens nothing, one call to the system
// that costs a small part of pf_opened_id's (on Windows), finds a file of
// `id`'s size and last-write time: it is taken for that very file, the one
// file that two names answer to where names ignore case, and not looked at
// further. Natively always false: a full look costs no more there.
bool pf_looks_like(const char* name, const PfFileId& id);

// How far back pf_stamp sets a file's last-write time: a few seconds before
// the file system's own time of its last write, on an even second (FAT keeps
// no finer time). Every later write then moves the time forward, even on a
// file system whose clock ticks coarsely or that rounds to 2 seconds, and
// even when the bytes written are the same.
inline constexpr int kStampBackSeconds = 4;

// On file `f`, written to its end and open for writing: sets its last-write
// time back by kStampBackSeconds (the bytes stay as they are) and gives its
// identity as the file system then holds it. False when either cannot be
// done.
bool pf_stamp(std::FILE* f, PfFileId& id);

// Flushes what was written to file `f` to the disk (natively fsync, on
// Windows FlushFileBuffers). False when that fails: what was written may
// then not be on the disk.
bool pf_sync(std::FILE* f);
