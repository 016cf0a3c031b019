/*
 * Cuts the corners of the outline held in run and writes the result as line segments. TOBARIKU
 * checks the counts, traces the input, gets the cuts from plan_chamfer and only then draws, so a
 * refusal leaves no segment behind. plan_chamfer settles run.Men and passes a copy of the points
 * to cut_corners, which does the geometry.
 */
#include "geometry/chamfer.h"

#include <cstdio>

#include "exchange/records.h"
#include "geometry/refusal.h"
#include "state/state.h"

static_assert(HPmax == kMaxPoints, "the chamfer takes every point the reader stores");

namespace {

Point P(int k) { return Point{run.PX[k], run.PY[k]}; }

void draw(Point from, Point to) { Sen(from.x, from.y, to.x, to.y); }

void trace_input() {
  std::printf("# TOBARIKU ----  POINTcnt<%d>----- \n", run.iPOINTcnt);
  for (int k = 0; k <= 5; ++k) std::printf("#     PX[%d]=%.1f PY[%d]=%.1f \n", k, run.PX[k], k, run.PY[k]);
  std::printf("#     PX[iPOINTcnt]=%.2f PY[iPOINTcnt]=%.2f \n", run.PX[run.iPOINTcnt], run.PY[run.iPOINTcnt]);
  std::printf("#     COMMAND-Option /c(%.1f) /g(%.1f)\n", run.Men, run.GMen);
}

void trace_count(int n) {
  if (traces_run()) std::printf("# Ccnt(%d) i(%d) Men(%.2f)\n", n, n > 3 ? n : 3, run.Men);
}

void trace_refusal(const Reason& why) {
  static char text[kRefusalTextMax];
  std::printf("# refused: %s\n", refusal_text(text, sizeof text, why, points_without_record()));
}

}  // namespace

double chamfer_width() {
  if (run.GMen <= 0) return run.Men;
  double scale = run.GROUP >= 0 && run.GROUP < 16 ? run.G_SCALE[run.GROUP] : 1.0;
  return run.GMen / scale;
}

unsigned points_without_record() {
  unsigned bits = 0;
  // A refused count can exceed HPmax and trace_refusal still calls this, hence the second bound.
  for (int k = 1; k <= run.iPOINTcnt && k <= HPmax; ++k)
    if (!run.hasRecord[k]) bits |= 1u << k;
  return bits;
}

Corners plan_chamfer() {
  Corners refused{};
  refused.reason = count_refusal(run.iPOINTcnt, run.iPOINT);
  if (refused.reason.refusal != Refusal::kNone) return refused;

  run.Men = chamfer_width();

  Point points[HPmax];
  for (int k = 0; k < run.iPOINTcnt; ++k) points[k] = P(k + 1);
  return cut_corners(points, run.iPOINTcnt, run.Men);
}

int TOBARIKU() {
  bool counted = count_refusal(run.iPOINTcnt, run.iPOINT).refusal == Refusal::kNone;
  // Traced before plan_chamfer overwrites run.Men, so /c shows the width as given; an uncounted
  // outline could index past the points.
  if (counted && traces_input()) trace_input();
  Corners c = plan_chamfer();
  if (c.reason.refusal != Refusal::kNone) {
    if (traces_input()) trace_refusal(c.reason);
    return 1;
  }

  Point first = P(1), last = P(run.iPOINTcnt);
  if (c.count == 0) {  // two points: one side, no corner
    trace_count(2);
    draw(first, last);
    return 0;
  }
  const Cut* cut = c.cut;
  int end = c.count - 1;
  // A closed outline's last cut is at point 1, so the ring starts from that cut's end: 4 cuts give
  // 8 segments, while 2 cuts of an open outline give 5.
  draw(c.closed ? cut[end].E : first, cut[0].S);
  for (int k = 0; k < end; ++k) {
    draw(cut[k].S, cut[k].E);
    draw(cut[k].E, cut[k + 1].S);
  }
  trace_count(c.count + 2);
  draw(cut[end].S, cut[end].E);
  if (!c.closed) draw(cut[end].E, last);
  return 0;
}
