#include "app/staging.h"

#include "platform/files.h"
#include "platform/textfile.h"
#include "state/state.h"

namespace {

// The host's file is under `name`, where the host never looks: it goes back
// under the host's own name (when even that fails, it stays where it is) and
// the run ends as when the exchange file cannot be opened.
[[noreturn]] void give_back(const char* name) {
  pf_rename(name, kHostName);
  fail(kExitCopyFailed, "Cannot open file: %s \n", kExchange);
}

}  // namespace

void stage_in() {
  // When the first rename fails, nothing has moved and the exchange file is
  // looked for under its working name.
  if (!pf_rename(kHostName, "JWC_x2x2.$$")) return;
  if (!pf_rename("JWC_x2x2.$$", "JWC_x2x2.$$$")) give_back("JWC_x2x2.$$");
  if (!pf_rename("JWC_x2x2.$$$", kExchange)) give_back("JWC_x2x2.$$$");
}

unsigned Tcopy(const char* from, const char* to) {
  static TextFile in;
  static TextFile out;
  if (!tf_open_read(in, from)) fail(kExitCopyFailed, "Cannot open file: %s \n", from);
  // A stale file or symbolic link under `to` goes first: writing through a
  // link would overwrite whatever it points to.
  if (!pf_remove(to) || !tf_open_write(out, to)) fail(kExitCopyFailed, "Cannot open file: %s \n", to);
  unsigned count = tf_copy_counting(in, out, kLineLimit + 1);
  if (!tf_close(out)) fail(kExitCopyFailed, "Cannot write file: %s \n", to);
  if (!tf_close(in)) fail(kExitCopyFailed, "Cannot read file: %s \n", from);
  return count;
}

void put_back() {
  if (!pf_rename(kWorkFile, kExchange)) fail(kExitCopyFailed, "Cannot open file: %s \n", kExchange);
}
