// The corner chamfer: the program's own work.
#pragma once

#include "geometry/corners.h"

// Draws the outline through points 1 to run.iPOINTcnt with every corner cut
// off by a straight line of length run.Men, writing the segments with Sen.
// Returns 0 when the segments were written, 1 when the points cannot be cut
// (nothing is written then). From test level 1 on, it prints its input and,
// when it refuses, the reason on a line "# refused: ...".
//
// Refuses, before anything is traced, more than HPmax point records or a last
// point number above HPmax; then whatever cut_corners refuses. A /g width
// (run.GMen above 0) replaces run.Men with run.GMen divided by the current
// layer group's scale. The points themselves are left as read: an outline
// that closes is closed in the chamfer's own copy of them.
int TOBARIKU();

// What TOBARIKU decides from the run state, with nothing written or traced:
// run.Men replaced from a /g width as above, then the cuts of the outline as
// read, or the reason it is refused.
Corners plan_chamfer();

// The width the chamfer cuts with: run.GMen over the current layer group's
// scale when a /g width was given (a group without a scale of its own has
// scale 1), otherwise run.Men.
double chamfer_width();

// The points of the outline that no point record gave, as bits 1 to HPmax:
// such a point stands at 0, 0.
unsigned points_without_record();
