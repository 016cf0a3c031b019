// The chamfer driver: takes the outline and the width from the run state,
// has the geometry cut the corners, and draws the result into the work file.
#pragma once

#include "geometry/corners.h"
#include "platform/pieces.h"

// The width the chamfer cuts with: `GMen` divided by the scale of layer group
// `group` when a /g width was given (`GMen` above 0; a group outside 0 to 15
// has no scale of its own and counts as scale 1), otherwise `Men`.
double chamfer_width(double Men, double GMen, const double (&G_SCALE)[16], int group);

// The scale of layer group `group`: 1 for a group outside 0 to 15.
double group_scale(const double (&G_SCALE)[16], int group);

// The rule the chamfer cuts with: the width as chamfer_width gives it, and
// the drafter's switches: /l, /j (its second leg, like a /g width divided by
// the group's scale), /v, /k (the geometry's cut_kind says which of them
// counts), /p and /z; with a /g width, the group whose scale divided it.
CutRule chamfer_rule();

// What the chamfer decides for the run's points cut by `rule`, with nothing
// written or traced: the refusal by the point records' count and last
// number, or cut_corners over points 1 to run.iPOINTcnt as read.
Corners plan_chamfer(const CutRule& rule);

// Draws the outline through points 1 to run.iPOINTcnt with every corner cut
// off (under /p, those that fit), writing the segments with Sen and, under
// /k, each corner's round with Kdci. Returns what it decided: no refusal
// when the segments were written, otherwise why the points cannot be cut
// (nothing is written then). From test level 1 on, it prints its input, a
// line "# left sharp: ..." for each corner left sharp, and when it refuses
// the reason on a line "# refused: ...".
//
// The rule is chamfer_rule(); run.Men keeps what the options gave. The
// points are left as read: an outline that closes is closed in the
// geometry's own copy of them.
Reason TOBARIKU();

// The reason `why` of a refusal as the host's result gives it under /r: in Japanese, in Shift_JIS, at most kHostReasonMax bytes, so that
// the record it goes into is one line the host reads whole.
inline constexpr int kHostReasonMax = 250;
// That record, "h# " and the reason, with its line end: one piece.
static_assert(sizeof "h# " - 1 + kHostReasonMax + sizeof "\n" - 1 == kPieceMax);
const char* host_reason(const Reason& why);

// The points of the outline that no point record gave, as bits 1 to HPmax:
// such a point stands at 0, 0.
unsigned points_without_record();
