#include "app/chamfer.h"

#include <cstdio>

#include "exchange/records.h"
#include "exchange/sjis.h"
#include "geometry/refusal.h"
#include "state/state.h"

// The run stores as many points as an outline can have.
static_assert(HPmax == kMaxPoints);

namespace {

Point P(int k) { return Point{run.PX[k], run.PY[k]}; }

// The options as given: /c and /g before the width is worked out from them.
void trace_input() {
  std::printf("# TOBARIKU ----  POINTcnt<%d>----- \n", run.iPOINTcnt);
  for (int k = 0; k <= 5; ++k) std::printf("#     PX[%d]=%.1f PY[%d]=%.1f \n", k, run.PX[k], k, run.PY[k]);
  std::printf("#     PX[iPOINTcnt]=%.2f PY[iPOINTcnt]=%.2f \n", run.PX[run.iPOINTcnt], run.PY[run.iPOINTcnt]);
  std::printf("#     COMMAND-Option /c(%.1f) /g(%.1f)\n", run.Men, run.GMen);
}

// The points of the outline as it is cut (one more when it closes), and the
// width it is cut with.
void trace_count(const Corners& c, double width) {
  int n = c.count + 2;
  if (traces_run()) std::printf("# Ccnt(%d) i(%d) Men(%.2f)\n", n, n > 3 ? n : 3, width);
}

void trace_refusal(const Reason& why) {
  static char text[kRefusalTextMax];
  std::printf("# refused: %s\n", refusal_text(text, sizeof text, why, points_without_record()));
}

void trace_sharp(const Corners& c, const CutRule& rule) {
  static char text[kRefusalTextMax];
  for (int k = 0; k < c.count; ++k)
    if (left_sharp(c.cut[k])) std::printf("# left sharp: %s\n", sharp_text(text, sizeof text, c.cut[k], rule));
}

// The options whose value was out of range: the run goes on without them.
void trace_ignored() {
  for (int k = 0; k < run.ignoredCount; ++k)
    std::printf("# ignored: %s (%s)\n", run.ignored[k].text, run.ignored[k].why);
}

// Writes the strokes the geometry planned: a line with Sen, a round with
// Kdci (flatness 1, a circle's arc; tilt 0).
void draw_outline(const Corners& c) {
  for (int k = 0; k < c.strokes; ++k) {
    const Stroke& s = c.stroke[k];
    if (s.is_arc) Kdci(s.arc.centre.x, s.arc.centre.y, s.arc.radius, s.arc.start, s.arc.end, 1.0, 0.0);
    else Sen(s.from.x, s.from.y, s.to.x, s.to.y);
  }
}

}  // namespace

double chamfer_width(double Men, double GMen, const double (&G_SCALE)[16], int group) {
  if (GMen <= 0) return Men;
  return GMen / group_scale(G_SCALE, group);
}

double group_scale(const double (&G_SCALE)[16], int group) { return group >= 0 && group < 16 ? G_SCALE[group] : 1.0; }

unsigned points_without_record() {
  unsigned bits = 0;
  for (int k = 1; k <= run.iPOINTcnt && k <= HPmax; ++k)
    if (!run.hasRecord[k]) bits |= 1u << k;
  return bits;
}

CutRule chamfer_rule() {
  // A /g width is in the layer group's units, and so is the second leg.
  const bool by_group = run.GMen > 0;
  const double scale = by_group ? group_scale(run.G_SCALE, run.GROUP) : 1.0;
  return CutRule{.size = chamfer_width(run.Men, run.GMen, run.G_SCALE, run.GROUP),
                 .legs = run.isLeg,
                 .partial = run.isPartial,
                 .round = run.isRound,
                 .two_legs = run.JMen > 0,
                 .second = by_group ? run.JMen / scale : run.JMen,
                 .angle = run.VAngle,
                 .close = run.isClose,
                 .group = by_group ? run.GROUP : -1,
                 .scale = scale};
}

Corners plan_chamfer(const CutRule& rule) {
  Corners counted{};
  counted.reason = count_refusal(run.iPOINTcnt, run.iPOINT);
  if (counted.reason.refusal != Refusal::kNone) return counted;
  Point points[HPmax];
  for (int k = 0; k < run.iPOINTcnt; ++k) points[k] = P(k + 1);
  return cut_corners(points, run.iPOINTcnt, rule);
}

Reason TOBARIKU() {
  CutRule rule = chamfer_rule();
  Corners c = plan_chamfer(rule);
  if (traces_input()) trace_ignored();
  // Records over the count are refused before their points are looked at:
  // only the reason is traced then.
  if (traces_input() && !is_count_refusal(c.reason.refusal)) trace_input();
  if (c.reason.refusal != Refusal::kNone) {
    if (traces_input()) trace_refusal(c.reason);
    return c.reason;
  }
  if (traces_input()) trace_sharp(c, rule);
  trace_count(c, rule.size);
  draw_outline(c);
  return c.reason;
}

const char* host_reason(const Reason& why) {
  static char text[kRefusalTextMax];
  static char sjis[kHostReasonMax + 1];
  refusal_text(text, sizeof text, why, points_without_record(), Language::kJapanese);
  sjis_from_utf8(sjis, sizeof sjis, text);
  return sjis;
}
