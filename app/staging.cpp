#include "app/staging.h"

#include "platform/files.h"
#include "platform/lock.h"
#include "platform/textfile.h"
#include "state/state.h"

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

// True when "JWC_TEMP.TXT" is the very file that a run put back last, not
// written since: the lock file's record names it. A host that writes its
// file anew, under any name and with any bytes, moves its last-write time
// past the one the result was given.
bool holds_last_result() {
  PfFileId kept, now;
  return pf_lock_recall(kept) && pf_file_id(kExchange, now) && pf_same_file(kept, now);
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

  // Where the host's name answers to "JWC_TEMP.TXT" as well (Windows), the
  // last result there is no file of the host's.
  bool last_result = holds_last_result();
  if (!(kNamesIgnoreCase && last_result) && pf_rename(kChain[0], kChain[1])) return stage_from(1);
  // Nothing has moved. The host's file, still there, is the only one to work
  // on; where it answers to "JWC_TEMP.TXT" as well, that is in place.
  if (!kNamesIgnoreCase && pf_exists(kHostName)) refuse("Cannot open file: %s \n", kExchange);
  // A run killed half-way left the host's file under an intermediate name:
  // it came after whatever "JWC_TEMP.TXT" holds, which the renames replace.
  // When both names hold a file, the one under the first is the newer: the
  // other was left by an earlier kill, and renaming on replaces it.
  for (int k = 1; k < kChainLast; ++k)
    if (pf_is_file(kChain[k])) return stage_from(k);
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
