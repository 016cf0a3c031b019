// The record reader: takes the points, group scales and attributes from the
// exchange file into the run state.
#pragma once

// Reads run.fp from its first line to its last, or up to `jd_limit` lines
// (pieces of at most kPieceMax characters count as lines), and fills the run
// state. Comment ("#") and "bz" lines are copied whole into run.fpw, each
// ending with a line end. `jd_xmax`, the line count of the staging copy, is
// shown only in the test level 3 trace. Returns 0, always: the reader itself
// never fails, and a file that could not be read to its end shows in
// run.fp.failed.
int JW_PATTERN(unsigned jd_xmax, unsigned jd_limit);
