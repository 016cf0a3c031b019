// Bringing the host's exchange file under the program's working names, and
// the result back for the host.
#pragma once

#include "platform/files.h"

// File names, all in the current directory.
inline constexpr const char* kHostName = "jwc_temp.txt";   // as the host leaves it
inline constexpr const char* kExchange = "JWC_TEMP.TXT";   // read, then receives the result
inline constexpr const char* kWorkFile = "JWC_TEMP.$$$";   // the result being written
inline constexpr const char* kLockFile = "chamfer.lock";   // held while a run works here
// Where a file of the host's that another one wins over is kept, in the
// folder: the first of them that nothing is under yet.
inline constexpr const char* kKeptNames[] = {"chamfer_kept1.txt", "chamfer_kept2.txt", "chamfer_kept3.txt",
                                             "chamfer_kept4.txt", "chamfer_kept5.txt", "chamfer_kept6.txt",
                                             "chamfer_kept7.txt", "chamfer_kept8.txt", "chamfer_kept9.txt"};

// What a run finds of the host's files, each under its own name. A file
// that two of these names open (a hard or symbolic link, as a backup may
// restore them; where names ignore case, the one file that the host's name
// and "JWC_TEMP.TXT" answer to) is one file, under "JWC_TEMP.TXT" where
// that is one of its names: it counts once.
struct HostFiles {
  bool host = false;                 // a file under the host's own name, apart from "JWC_TEMP.TXT"
  bool exchange = false;             // a file under "JWC_TEMP.TXT"
  bool last_result = false;          // ... that is the result a run put back, not written since
  bool left_over = false;            // a file a killed run left under an intermediate name
  bool exchange_after_host = false;  // "JWC_TEMP.TXT" came after the host's file (PfFileId::age)
  bool left_after_exchange = false;  // the left-over came after "JWC_TEMP.TXT"
};

// Which of them a run takes.
enum class Take {
  kHostFile,  // the file under the host's own name, renamed on to "JWC_TEMP.TXT"
  kLeftOver,  // the left-over, renamed on from where the killed run stopped
  kInPlace,   // "JWC_TEMP.TXT" as it is (none, where it is the last result)
  kNone,      // none of them: no file of the host's is there
};

// The newest file of the host's wins, and every other input is kept aside
// first. The host's own name is where the host writes a new file: that wins
// over a left-over, and over "JWC_TEMP.TXT" unless that is an input that
// came after it (a tie goes to the host's name). A left-over wins over
// "JWC_TEMP.TXT" where that is the last result or missing, or an input that
// came before it (a tie goes to "JWC_TEMP.TXT"). The rules: docs/behaviour.md
// §8.
constexpr Take take(const HostFiles& f) {
  bool input = f.exchange && !f.last_result;
  if (f.host && !(input && f.exchange_after_host)) return Take::kHostFile;
  if (f.left_over && (!input || f.left_after_exchange)) return Take::kLeftOver;
  return f.exchange ? Take::kInPlace : Take::kNone;
}

// The most lines an exchange file may have.
inline constexpr unsigned kLineLimit = 50000;

// Takes the folder's lock and brings the newest file of the host's (take)
// under "JWC_TEMP.TXT": the host's file by way of the two intermediate names,
// a file that a killed run left under one of them from there on, or
// "JWC_TEMP.TXT" in place. Every other input of the host's is kept aside
// first under kKeptNames, never replaced unread, and a second name of a file
// that stays under another name goes. Returns with the lock held and the
// exchange file in place; otherwise ends the run with kExitStagingFailed, the
// host's files whole and no file left behind that it made (a lock file with
// no record in it goes again). The rules: docs/behaviour.md §1 (which file is
// worked on), §6 (the lock), §7 (the last result), §8 (the host's files side
// by side), §5 (each failure and what it leaves).
void stage_in();

// Copies file `from` to `to` byte for byte and returns the number of lines it
// holds as the record reader reads them, each piece of a long line counted as
// a line and a byte order mark at its start, which the reader skips, not
// counted: at most kLineLimit + 1, enough to tell that `from` is too long
// (the copy may then stop short).
// A file named `to` is removed first, natively also a symbolic link (the
// link itself); a directory is not, nor on Windows a link or reparse point,
// and the run then ends as when `to` cannot be opened. Before that, it ends
// where the lock file no longer names the file this run holds locked.
// Ends the run with kExitStagingFailed when a file cannot be opened, read or
// written.
unsigned Tcopy(const char* from, const char* to);

// Replaces the exchange file with the finished work file in one step, so
// that "JWC_TEMP.TXT" always holds either the whole input or the whole
// result, and keeps `result`, the work file's identity (nullptr when it is
// not known), in the lock file for the next run. The work file is on the
// disk already (tf_settle): the rename is the last step. Ends the run with
// kExitStagingFailed when it cannot, when the record cannot be written, and
// first where the lock file no longer names the file this run holds
// locked: the input then stays whole in "JWC_TEMP.TXT".
void put_back(const PfFileId* result);
