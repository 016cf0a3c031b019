// chamfer: draws the host's outline with every corner cut off.
//
// The host leaves its exchange file "jwc_temp.txt" in the current directory
// and starts the program; the program reads the points, writes the chamfered
// outline as line segments into the work file and puts that back as
// "JWC_TEMP.TXT", where the host reads it after the program has ended.
#include <cstdio>
#include <cstdlib>

#include "app/help.h"
#include "app/options.h"
#include "app/run.h"
#include "app/staging.h"
#include "exchange/records.h"
#include "state/state.h"

namespace {

void close_work_file() {
  if (!tf_close(run.fpw)) fail(kExitResultFailed, "Cannot write file: %s \n", kWorkFile);
}

// Ends a run that failed after the work file was made: the work file is
// closed and stays behind, never put back. The message comes first: closing
// the work file may itself fail and end the run with its own message, which
// must not take this one's place.
[[noreturn]] void fail_after_work_file(const char* format) {
  std::fprintf(stderr, format, kExchange);
  close_work_file();
  std::exit(kExitResultFailed);
}

}  // namespace

int main(int argc, char** argv) {
  answer_help_or_version(argc, argv);
  for (int k = 1; k < argc; ++k)
    if (argv[k][0] == '-' || argv[k][0] == '/') opt(argv[k]);
  if (traces_run()) std::printf("\n\n#### debug #### Cmd-Option read\n");

  stage_in();
  // The staging copy counts the exchange file's pieces for the line limit;
  // the work file it makes is emptied again at once. Its failures still end
  // the run: an exchange file that cannot be opened or read here is one the
  // record reader would not read whole either.
  unsigned jd_xmax = Tcopy(kExchange, kWorkFile);
  if (traces_run()) std::printf("#  copyed to JWC_TEMP.$$$ \n");

  if (!tf_open_write(run.fpw, kWorkFile)) fail(kExitResultFailed, "Cannot open file: %s \n", kWorkFile);
  if (jd_xmax > kLineLimit) {
    // The message goes into the work file only; the exchange file is left
    // as the host wrote it.
    LineLimitOut(kLineLimit);
    close_work_file();
    std::exit(kExitResultFailed);
  }
  if (!tf_open_read(run.fp, kExchange)) fail_after_work_file("Cannot open file: %s \n");
  if (run_exchange(jd_xmax) != kExitDone) fail_after_work_file("Cannot read file: %s \n");

  tf_close(run.fp);
  if (keeps_work_file()) {
    close_work_file();
    return kExitDone;
  }
  // On the disk before it takes the input's place: a power cut after the
  // rename must not leave a name without its bytes.
  PfFileId result;
  bool known = tf_settle(run.fpw, result);
  close_work_file();
  put_back(known ? &result : nullptr);
  return kExitDone;
}
