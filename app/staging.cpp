#include "app/staging.h"

#include <cstdio>
#include <cstdlib>

#include "platform/files.h"
#include "platform/textfile.h"

void fail(int status, const char* format, const char* name) {
  std::fprintf(stderr, format, name);
  std::exit(status);
}

namespace {

// The host's file is under `name`, where the host never looks: it goes back
// under the host's own name (when even that fails, it stays where it is) and
// the run ends as when the exchange file cannot be opened.
[[noreturn]] void give_back(const char* name) {
  pf_rename(name, kHostName);
  fail(-1, "Cannot open file: %s \n", kExchange);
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
  if (!tf_open_read(in, from)) fail(-1, "Cannot open file: %s \n", from);
  // A stale file or symbolic link under `to` goes first: writing through a
  // link would overwrite whatever it points to.
  if (!pf_remove(to) || !tf_open_write(out, to)) fail(-1, "Cannot open file: %s \n", to);
  unsigned count = tf_copy_counting(in, out, kLineLimit + 1);
  if (!tf_close(out)) fail(-1, "Cannot write file: %s \n", to);
  if (!tf_close(in)) fail(-1, "Cannot read file: %s \n", from);
  return count;
}

void put_back() {
  if (!pf_rename(kWorkFile, kExchange)) fail(-1, "Cannot open file: %s \n", kExchange);
}
