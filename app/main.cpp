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
#include "app/staging.h"
#include "app/state.h"
#include "exchange/reader.h"
#include "exchange/records.h"
#include "geometry/chamfer.h"

namespace {

void close_work_file() {
  if (!tf_close(run.fpw)) fail(1, "Cannot write file: %s \n", kWorkFile);
}

// Ends a run that failed on the exchange file after the work file was made:
// the work file is closed and stays behind, never put back. The message comes
// first: closing the work file may itself fail and end the run with its own
// message, which must not take this one's place.
[[noreturn]] void fail_on_exchange(const char* format) {
  std::fprintf(stderr, format, kExchange);
  close_work_file();
  std::exit(1);
}

}  // namespace

int main(int argc, char** argv) {
  answer_help_or_version(argc, argv);
  for (int k = 1; k < argc; ++k)
    if (argv[k][0] == '-' || argv[k][0] == '/') opt(argv[k]);
  if (run.isTest == 2) std::printf("\n\n#### debug #### Cmd-Option read\n");

  stage_in();
  unsigned jd_xmax = Tcopy(kExchange, kWorkFile);
  if (run.isTest == 2) std::printf("#  copyed to JWC_TEMP.$$$ \n");

  if (!tf_open_write(run.fpw, kWorkFile)) fail(1, "Cannot open file: %s \n", kWorkFile);
  if (jd_xmax > kLineLimit) {
    LineLimitOut(kLineLimit);
    close_work_file();
    return 1;
  }
  if (!tf_open_read(run.fp, kExchange)) fail_on_exchange("Cannot open file: %s \n");

  JW_PATTERN(jd_xmax, kLineLimit);
  if (run.fp.failed) fail_on_exchange("Cannot read file: %s \n");
  int status = TOBARIKU();
  if (status > 0) ChamferFailOut();

  if (run.isTest == 3) {
    std::printf("# ------------------ main() Pattern1 end file closing ------------------ \n");
    std::printf("# jd_xmax= %d stepcnt= %d Error(%d)\n", static_cast<int>(jd_xmax), run.stepcnt, status);
  }
  if (run.isTest == 2)
    tf_printf(run.fpw,
              "# ------------------ main() Pattern1 end file closing ------------------ \n"
              "#    jd_xmax= %d stepcnt= %d KYlengTotal= %.8f\n",
              static_cast<int>(jd_xmax), run.stepcnt, run.KYlengTotal);
  IniZokusei();

  tf_close(run.fp);
  close_work_file();
  if (run.isTest == 0) put_back();
  return 0;
}
