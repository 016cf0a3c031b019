// The corner chamfer: the program's own work.
#pragma once

// Draws the outline through points 1 to run.iPOINTcnt with every corner cut
// off by a straight line of length run.Men, writing the segments with Sen.
// An outline whose last point lies within 2·Men of its first is closed, and
// its first corner is cut too. Returns 0 when the segments were written, 1
// when the points cannot be cut (nothing is written then).
int TOBARIKU();
