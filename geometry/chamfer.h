// The corner chamfer: the program's own work.
#pragma once

// Draws the outline through points 1 to run.iPOINTcnt with every corner cut
// off by a straight line of length run.Men, writing the segments with Sen.
// Returns 0 when the segments were written, 1 when the points cannot be cut
// (nothing is written then).
//
// Changes the run state: a /g width (run.GMen above 0) replaces run.Men with
// run.GMen divided by the current layer group's scale. An outline whose last
// point lies closer than 2·Men to its first is closed: run.PX/PY entry
// n = run.iPOINTcnt is overwritten with point 1 and entry n + 1 is written with
// point 2, so that the first point becomes an ordinary corner.
int TOBARIKU();
