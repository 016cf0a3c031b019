/*
 * Reads the records, chamfers what they left in the shared run state, and reports a refusal inside
 * the result instead of through the exit status.
 */
#include "app/run.h"

#include <cstdio>

#include "app/chamfer.h"
#include "app/staging.h"
#include "exchange/reader.h"
#include "exchange/records.h"
#include "state/state.h"

int run_exchange(unsigned jd_xmax) {
  JW_PATTERN(jd_xmax, kLineLimit);
  // Checked before chamfering, so a partly read file never yields an outline.
  if (run.fp.failed) return kExitResultFailed;
  Reason why = TOBARIKU();
  int status = why.refusal != Refusal::kNone ? 1 : 0;
  // A refusal still ends in kExitDone, so main() puts the work file back and the host can read
  // these lines.
  if (status > 0) ChamferFailOut(run.isReason ? host_reason(why) : nullptr);

  if (traces_records()) {
    std::printf("# ------------------ main() Pattern1 end file closing ------------------ \n");
    std::printf("# jd_xmax= %d stepcnt= %d Error(%d)\n", static_cast<int>(jd_xmax), run.stepcnt, status);
  }
  if (traces_run())
    tf_printf(run.fpw,
              "# ------------------ main() Pattern1 end file closing ------------------ \n"
              "#    jd_xmax= %d stepcnt= %d KYlengTotal= %.8f\n",
              static_cast<int>(jd_xmax), run.stepcnt, run.KYlengTotal);
  IniZokusei();
  return kExitDone;
}
