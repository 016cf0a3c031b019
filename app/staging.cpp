#include "app/staging.h"

#include <iterator>

#include "platform/files.h"
#include "platform/lock.h"
#include "platform/textfile.h"
#include "state/exit.h"

namespace {

// Ends a run that has not taken the exchange file: the lock goes first,
// and with it the lock file where this run made it only for itself.
[[noreturn]] void refuse(const char* format, const char* name) {
  pf_lock_drop();
  fail(kExitStagingFailed, format, name);
}

// The host's file is under `name`, where the host never looks: it goes back
// under the host's own name (when even that fails, it stays where it is) and
// the run ends as when the exchange file cannot be opened.
[[noreturn]] void give_back(const char* name) {
  pf_rename_own(name, kHostName);
  refuse("Cannot open file: %s \n", kExchange);
}

// The names the host's file takes on its way, in order.
constexpr const char* kChain[] = {kHostName, "JWC_x2x2.$$", "JWC_x2x2.$$$", kExchange};
constexpr int kChainLast = 3;

// Renames the host's file on from kChain[from] to "JWC_TEMP.TXT". The file
// there was looked at before (it is no link): each step renames it on.
void stage_from(int from) {
  for (int k = from; k < kChainLast; ++k)
    if (!pf_rename_own(kChain[k], kChain[k + 1])) give_back(kChain[k]);
}

// The first of the intermediate names that holds a file, which a killed run
// left there; 0 for none. When both hold one, the one under the first is
// the newer: a file comes under the second only from the first, so the
// other was left by an earlier kill.
int stranded() {
  for (int k = 1; k < kChainLast; ++k)
    if (pf_is_file(kChain[k])) return k;
  return 0;
}

// True when the file stranded under kChain[k] was written after `exchange`.
bool written_after(int k, const PfFileId& exchange) {
  PfFileId id;
  return pf_file_id(kChain[k], id) && pf_written_after(id, exchange);
}

// Moves each file stranded under an intermediate name after kChain[from],
// the older first, to the first of the kept names that is free: nothing the
// host wrote is ever replaced unread. Where none is free, or the move fails
// (an immutable file), the run ends, touching nothing more.
void keep_stranded(int from) {
  static_assert(std::size(kKeptNames) == 9, "the message names the first and the last");
  for (int k = kChainLast - 1; k > from; --k) {
    if (!pf_is_file(kChain[k])) continue;
    bool kept = false;
    for (const char* name : kKeptNames) {
      if (pf_exists(name)) continue;
      kept = pf_rename_new(kChain[k], name);
      break;
    }
    if (!kept)
      refuse("Cannot keep %s (an older exchange file left by an interrupted run) as chamfer_kept1.txt to "
             "chamfer_kept9.txt: move it or those files elsewhere, then start chamfer again \n",
             kChain[k]);
  }
}

// Ends the run, before the step that removes or replaces a file, where the
// lock file no longer names the file this run holds locked: another run
// may have made a new one and be working in the folder.
void still_locked() {
  if (!pf_lock_named())
    fail(kExitStagingFailed,
         "The lock file %s was deleted or replaced while chamfer worked: this run stops, leaving the files as "
         "they are; start chamfer again \n",
         kLockFile);
}

}  // namespace

void stage_in() {
  int lock = pf_lock(kLockFile);
  if (lock == kLockHeld)
    fail(kExitStagingFailed, "Another run of chamfer is working in this folder (it holds %s): try again once it has ended \n",
         kLockFile);
  if (lock != kLockTaken) fail(kExitStagingFailed, "Cannot open file: %s \n", kLockFile);
  // A lock file that cannot keep the record would leave the next run unable
  // to tell the last result: said now, before anything is touched.
  if (!pf_lock_keeps())
    refuse("The lock file %s cannot be written (it is read-only, belongs to another user or has a second name): "
           "delete it, then start chamfer again \n",
           kLockFile);

  // "JWC_TEMP.TXT" is the very file that a run put back last, not written
  // since, when the lock file's record names it. A host that writes its file
  // anew, under any name and with any bytes, moves its last-write time past
  // the one the result was given.
  PfFileId exchange, kept;
  bool in_place = pf_file_id(kExchange, exchange);
  bool last_result = in_place && pf_lock_recall(kept) && pf_same_file(kept, exchange);
  int k = stranded();
  // The host's file under its own name, apart from "JWC_TEMP.TXT": natively
  // anything there. On Windows the host's name answers to "JWC_TEMP.TXT" as
  // well, unless the folder tells case apart: then it is another file there,
  // or the only one.
  // Looked at only where it decides anything: beside the last result or a
  // stranded file.
  PfFileId host;
  bool host_there =
      (k != 0 || last_result) && (kNamesIgnoreCase ? pf_file_id(kHostName, host) : pf_exists(kHostName));
  bool one_file = kNamesIgnoreCase && host_there && in_place && pf_one_file(host, exchange);
  bool host_apart = host_file_apart(kNamesIgnoreCase, host_there, in_place, one_file);

  // A run killed half-way left the host's file under an intermediate name.
  // It is taken up, its renames replacing whatever "JWC_TEMP.TXT" holds,
  // where it is the newest file of the host's: with no file of the host's
  // under its own name, and no "JWC_TEMP.TXT" but the last result or one
  // written before it (an older one under the second name is kept first).
  // Otherwise the newer file is taken, and every stranded one is kept.
  if (k != 0) {
    bool newest = !host_apart && (!in_place || last_result || written_after(k, exchange));
    keep_stranded(newest ? k : 0);
    if (newest) return stage_from(k);
  }
  // Where the host's name answers to "JWC_TEMP.TXT" as well (Windows), the
  // last result there is no file of the host's.
  if ((!kNamesIgnoreCase || !last_result || host_apart) && pf_rename(kChain[0], kChain[1])) return stage_from(1);
  // Nothing has moved. The host's file, still there, is the only one to work
  // on; where it answers to "JWC_TEMP.TXT" as well, that is in place.
  if (!kNamesIgnoreCase && pf_exists(kHostName)) refuse("Cannot open file: %s \n", kExchange);
  if (last_result)
    refuse("%s holds the result of the last run: the CAD program has written no new exchange file \n", kExchange);
  if (!pf_exists(kExchange))
    refuse("Cannot open file: %s \nNo jwc_temp.txt was found in this folder: chamfer /? shows how to use chamfer \n",
           kExchange);
}

unsigned Tcopy(const char* from, const char* to) {
  static TextFile in;
  static TextFile out;
  if (!tf_open_read(in, from)) fail(kExitStagingFailed, "Cannot open file: %s \n", from);
  // A stale file or symbolic link under `to` goes first: writing through a
  // link would overwrite whatever it points to.
  still_locked();
  if (!pf_remove(to) || !tf_open_write(out, to)) fail(kExitStagingFailed, "Cannot open file: %s \n", to);
  unsigned count = tf_copy_counting(in, out, kLineLimit + 1);
  if (!tf_close(out)) fail(kExitStagingFailed, "Cannot write file: %s \n", to);
  if (!tf_close(in)) fail(kExitStagingFailed, "Cannot read file: %s \n", from);
  return count;
}

void put_back(const PfFileId* result) {
  still_locked();
  // The record before the rename: a run killed in between leaves it naming
  // the work file, which is never taken for a result, and the input whole.
  // A record that cannot be written ends the run as a put-back that fails.
  if (result != nullptr && !pf_lock_keep(*result)) fail(kExitStagingFailed, "Cannot write file: %s \n", kLockFile);
  if (!pf_put_in_place(kWorkFile, kExchange)) fail(kExitStagingFailed, "Cannot open file: %s \n", kExchange);
}
