#include "app/staging.h"

#include <iterator>

#include "platform/files.h"
#include "platform/lock.h"
#include "platform/textfile.h"
#include "state/exit.h"

namespace {

constexpr const char kCannotOpen[] = "Cannot open file: %s \n";
constexpr const char kCannotKeepLeftOver[] =
    "Cannot keep %s (an older exchange file left by an interrupted run) as chamfer_kept1.txt to "
    "chamfer_kept9.txt: move it or those files elsewhere, then start chamfer again \n";
constexpr const char kCannotKeepOlder[] =
    "Cannot keep %s (an older exchange file that was never chamfered) as chamfer_kept1.txt to "
    "chamfer_kept9.txt: move it or those files elsewhere, then start chamfer again \n";
constexpr const char kLastResult[] =
    "%s holds the result of the last run: the CAD program has written no new exchange file \n";
static_assert(std::size(kKeptNames) == 9, "the messages name the first and the last");

// Ends a run that has not taken the exchange file: the lock goes first,
// and with it a lock file that holds no record.
[[noreturn]] void refuse(const char* format, const char* name) {
  pf_lock_drop();
  fail(kExitStagingFailed, format, name);
}

// The host's file is under `name`, where the host never looks: it goes back
// under the host's own name (when even that fails, it stays where it is) and
// the run ends as when the exchange file cannot be opened.
[[noreturn]] void give_back(const char* name) {
  pf_rename_own(name, kHostName);
  refuse(kCannotOpen, kExchange);
}

// The names the host's file takes on its way, in order.
constexpr const char* kChain[] = {kHostName, "JWC_x2x2.$$", "JWC_x2x2.$$$", kExchange};
constexpr int kChainLast = 3;

// The first of kKeptNames that nothing is under yet; nullptr when none is.
const char* free_kept_name() {
  for (const char* name : kKeptNames)
    if (!pf_exists(name)) return name;
  return nullptr;
}

// Keeps the input under "JWC_TEMP.TXT", which the host's file under `coming`
// is about to replace, and returns the kept name. Where none is free the
// host's file goes back and the run says so; where the move fails, the run
// ends as when the rename over the input would have failed.
const char* keep_exchange(const char* coming) {
  const char* kept = free_kept_name();
  if (kept == nullptr) {
    pf_rename_own(coming, kHostName);
    refuse(kCannotKeepOlder, kExchange);
  }
  if (!pf_rename_new(kExchange, kept)) give_back(coming);
  return kept;
}

// Renames the host's file on from kChain[from] to "JWC_TEMP.TXT". The file
// there was looked at before (it is no link): each step renames it on. An
// input there (`input`) is kept aside just before the last step, and comes
// back under its name where that step fails.
void stage_from(int from, bool input) {
  for (int k = from; k < kChainLast; ++k) {
    const char* kept = k + 1 == kChainLast && input ? keep_exchange(kChain[k]) : nullptr;
    if (pf_rename_own(kChain[k], kChain[k + 1])) continue;
    if (kept != nullptr) pf_rename_new(kept, kExchange);
    give_back(kChain[k]);
  }
}

// What is under a name beside the file under "JWC_TEMP.TXT".
enum class Beside { kNothing, kThatFile, kAnotherFile };

// Looks at the plain file that `name` opens (natively through a link too),
// beside `other`, the identity of the file under "JWC_TEMP.TXT" (nullptr
// when there is none). kThatFile when it is that very file under the one
// name both answer to where names ignore case, or under a second name;
// otherwise its identity is in `id`.
Beside look_beside(const char* name, const PfFileId* other, PfFileId& id) {
  if (other != nullptr && pf_looks_like(name, *other)) return Beside::kThatFile;
  if (!pf_opened_id(name, id)) return Beside::kNothing;
  return other != nullptr && pf_one_file(id, *other) ? Beside::kThatFile : Beside::kAnotherFile;
}

// A file under an intermediate name: a killed run left it there.
struct LeftOver {
  bool there = false;        // a file (natively also a link to one)
  bool known = false;        // its identity is in `id` (not a link's)
  bool second_name = false;  // a second name of the file under another name of the host's
  PfFileId id;
};

// Keeps every left-over but the one under kChain[taken] (0: every one),
// the older first, under the first free kept name: nothing the host wrote
// is ever replaced unread. A second name of a file that stays under another
// name goes instead. Where no name is free, or the move fails (an immutable
// file), the run ends, touching nothing more.
void keep_left_overs(const LeftOver (&left)[kChainLast], int taken) {
  for (int k = kChainLast - 1; k > 0; --k) {
    if (k == taken || !left[k].there) continue;
    if (left[k].second_name) {
      if (!pf_remove(kChain[k])) refuse(kCannotOpen, kExchange);
      continue;
    }
    const char* kept = free_kept_name();
    if (kept == nullptr || !pf_rename_new(kChain[k], kept)) refuse(kCannotKeepLeftOver, kChain[k]);
  }
}

// The host's name opens the very input under "JWC_TEMP.TXT" (`exchange`):
// where names ignore case the one name of it, otherwise a second name. It
// is renamed on as every file of the host's; where "JWC_TEMP.TXT" is still
// there then, the name just made was a second one and goes, and the input
// is worked on in place, taken once.
void take_one_file(const PfFileId& exchange) {
  if (!pf_rename(kChain[0], kChain[1])) {
    // Where names ignore case the file stays where it is and is worked on
    // there; natively the host's name would bring it back to the next run.
    if (!kNamesIgnoreCase) refuse(kCannotOpen, kExchange);
    return;
  }
  if (!pf_exists(kExchange)) return stage_from(1, false);
  PfFileId moved;
  if (!pf_opened_id(kChain[1], moved) || !pf_one_file(moved, exchange)) {
    // Another file after all, which only looked like the input: it is the
    // host's file, and the input is kept aside as it takes its place.
    return stage_from(1, true);
  }
  if (!pf_remove(kChain[1])) give_back(kChain[1]);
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
  if (lock != kLockTaken) fail(kExitStagingFailed, kCannotOpen, kLockFile);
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
  bool input = in_place && !last_result;

  // Files that killed runs left under the intermediate names.
  LeftOver left[kChainLast];
  bool any_left = false;
  for (int k = 1; k < kChainLast; ++k) {
    left[k].there = pf_is_file(kChain[k]);
    left[k].known = left[k].there && pf_file_id(kChain[k], left[k].id);
    any_left = any_left || left[k].there;
  }
  // The host's own name, looked at only where it decides anything: beside
  // "JWC_TEMP.TXT" or a left-over. On Windows it answers to "JWC_TEMP.TXT"
  // as well, unless the folder tells case apart.
  PfFileId host;
  Beside host_is =
      any_left || in_place ? look_beside(kHostName, in_place ? &exchange : nullptr, host) : Beside::kNothing;
  // The first left-over that is no second name of one of the others; of two,
  // the one under the first name is the newer: a file comes under the second
  // only from the first, so the other was left by an earlier kill.
  int taken = 0;
  for (int k = 1; k < kChainLast; ++k) {
    LeftOver& l = left[k];
    l.second_name = l.known && ((in_place && pf_one_file(l.id, exchange)) ||
                                (host_is == Beside::kAnotherFile && pf_one_file(l.id, host)));
    if (taken == 0 && l.there && !l.second_name) taken = k;
  }

  HostFiles found;
  found.host = host_is == Beside::kAnotherFile;
  found.exchange = in_place;
  found.last_result = last_result;
  found.left_over = taken != 0;
  found.exchange_after_host = found.host && in_place && pf_came_after(exchange, host);
  found.left_after_exchange = taken != 0 && in_place && left[taken].known && pf_came_after(left[taken].id, exchange);

  switch (take(found)) {
    case Take::kHostFile:
      keep_left_overs(left, 0);
      if (!pf_rename(kChain[0], kChain[1])) refuse(kCannotOpen, kExchange);
      return stage_from(1, input);
    case Take::kLeftOver:
      keep_left_overs(left, taken);
      stage_from(taken, input);
      // The host's name still on the file that "JWC_TEMP.TXT" held, a second
      // name of it, would bring that file back to the next run as a new one.
      if (host_is == Beside::kThatFile && pf_opened_id(kHostName, host) && pf_one_file(host, exchange))
        pf_remove(kHostName);
      return;
    case Take::kInPlace:
      // The last result under the host's name too is the last result.
      if (last_result && host_is == Beside::kThatFile) refuse(kLastResult, kExchange);
      if (last_result) break;
      keep_left_overs(left, 0);
      if (host_is == Beside::kAnotherFile) {
        const char* kept_name = free_kept_name();
        if (kept_name == nullptr || !pf_rename_new(kHostName, kept_name)) refuse(kCannotKeepOlder, kHostName);
      }
      if (host_is == Beside::kThatFile) return take_one_file(exchange);
      // Natively something under the host's name that is no plain file goes
      // on its way as it always did, and fails at a rename or at its open.
      if (kNamesIgnoreCase || !pf_exists(kHostName)) return;
      break;
    case Take::kNone:
      break;
  }
  // No plain file of the host's is there to take, but for the last result:
  // what is under the host's name, if anything, goes on the way.
  if ((!kNamesIgnoreCase || !last_result) && pf_rename(kChain[0], kChain[1])) return stage_from(1, input);
  // Nothing has moved. The host's file, still there, is the only one to work
  // on; where it answers to "JWC_TEMP.TXT" as well, that is in place.
  if (!kNamesIgnoreCase && pf_exists(kHostName)) refuse(kCannotOpen, kExchange);
  if (last_result) refuse(kLastResult, kExchange);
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
  // The record reader skips a byte order mark at the start: copied, but not
  // counted, so that the limit counts the lines the reader reads.
  if (tf_skip(in, kByteOrderMark, kByteOrderMarkSize)) tf_write(out, kByteOrderMark, kByteOrderMarkSize);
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
