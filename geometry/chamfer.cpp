#include "geometry/chamfer.h"

#include <cmath>
#include <cstdio>

#include "app/state.h"
#include "exchange/records.h"
#include "geometry/corners.h"

static_assert(HPmax + 1 <= kMaxOutline, "a closed outline of HPmax points must fit");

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
  if (run.isTest == 2) std::printf("# Ccnt(%d) i(%d) Men(%.2f)\n", n, n > 3 ? n : 3, run.Men);
}

}  // namespace

int TOBARIKU() {
  if (run.iPOINTcnt > HPmax || run.iPOINT > HPmax) return 1;
  if (run.isTest > 0) trace_input();

  // A group without a scale of its own has scale 1.
  double scale = run.GROUP >= 0 && run.GROUP < 16 ? run.G_SCALE[run.GROUP] : 1.0;
  if (run.GMen > 0) run.Men = run.GMen / scale;

  int n = run.iPOINTcnt;
  if (n == 0) return 1;  // no point, nothing to close or draw
  bool closed = distance(P(1), P(n)) < 2 * run.Men;
  if (closed) {
    run.PX[n] = run.PX[1], run.PY[n] = run.PY[1];
    ++n;
    run.PX[n] = run.PX[2], run.PY[n] = run.PY[2];
  }

  Point points[kMaxOutline];
  for (int k = 0; k < n; ++k) points[k] = P(k + 1);
  Corners corners = cut_corners(points, n, run.Men, closed);
  if (corners.refusal != Refusal::kNone) return 1;

  if (n == 2) {  // one side, no corner
    trace_count(n);
    draw(points[0], points[1]);
    return 0;
  }
  const Cut* cut = corners.cut;
  int last = n - 2;
  draw(closed ? cut[last].E : points[0], cut[1].S);
  for (int k = 1; k < last; ++k) {
    draw(cut[k].S, cut[k].E);
    draw(cut[k].E, cut[k + 1].S);
  }
  trace_count(n);
  draw(cut[last].S, cut[last].E);
  if (!closed) draw(cut[last].E, points[n - 1]);
  return 0;
}
