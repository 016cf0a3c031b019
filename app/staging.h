// Bringing the host's exchange file under the program's working names, and
// the result back for the host.
#pragma once

#include "platform/files.h"

// File names, all in the current directory.
inline constexpr const char* kHostName = "jwc_temp.txt";   // as the host leaves it
inline constexpr const char* kExchange = "JWC_TEMP.TXT";   // read, then receives the result
inline constexpr const char* kWorkFile = "JWC_TEMP.$$$";   // the result being written
inline constexpr const char* kLockFile = "chamfer.lock";   // held while a run works here
// Where an older file of the host's that a killed run left under an
// intermediate name is kept, in the folder, when a newer one is taken: the
// first of them that nothing is under yet.
inline constexpr const char* kKeptNames[] = {"chamfer_kept1.txt", "chamfer_kept2.txt", "chamfer_kept3.txt",
                                             "chamfer_kept4.txt", "chamfer_kept5.txt", "chamfer_kept6.txt",
                                             "chamfer_kept7.txt", "chamfer_kept8.txt", "chamfer_kept9.txt"};

// Whether a file of the host's under its own name stands apart from
// "JWC_TEMP.TXT", with `host` saying that something is under the host's
// name (natively anything; on Windows a file): natively always; where names
// ignore case (Windows) only when "JWC_TEMP.TXT" is not there (`exchange`)
// or opens another file (`one_file` false), as in a folder that tells case
// apart. Where both names open one file, that file is "JWC_TEMP.TXT".
constexpr bool host_file_apart(bool ignore_case, bool host, bool exchange, bool one_file) {
  return host && (!ignore_case || !exchange || !one_file);
}

// The most lines an exchange file may have.
inline constexpr unsigned kLineLimit = 50000;

// Takes the folder's lock and brings the host's file under "JWC_TEMP.TXT" by
// way of the two intermediate names, taking up instead a file that a killed
// run left under one of them where that is the newest, and keeping every
// older one aside under kKeptNames. Returns with the lock held and the
// exchange file in place; otherwise ends the run with kExitStagingFailed, the
// host's file whole and no file left behind that it made (a lock file it
// made, with no record in it, goes again). The rules: docs/behaviour.md §1
// (which file is worked on), §6 (the lock), §7 (the last result), §8 (files
// left by a killed run), §5 (each failure and what it leaves).
void stage_in();

// Copies file `from` to `to` byte for byte and returns the number of lines it
// holds, each piece of a long line counted as a line: at most kLineLimit + 1,
// enough to tell that `from` is too long (the copy may then stop short).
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
