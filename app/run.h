// The run over the exchange file, from the record reader to the initial
// attributes: the one sequence that the program and the fuzz target both run.
#pragma once

// With run.fp open on the exchange file and run.fpw on the work file: reads
// every record, chamfers the points or writes the two failure lines, prints
// the end-of-run trace at level 3, writes the level-2 trailer and the initial
// attributes. `jd_xmax`, the staging copy's count of lines, is shown in the
// traces only. Returns kExitDone, or kExitResultFailed when the exchange file could
// not be read to its end: nothing more is written then. Both files are left
// open for the caller to close.
int run_exchange(unsigned jd_xmax);
