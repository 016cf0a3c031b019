#include "geometry/chamfer.h"

#include <cmath>
#include <cstdio>

#include "app/state.h"
#include "exchange/records.h"

namespace {

struct Point {
  double x, y;
};

// A corner whose half-turn has a cosine below this turns straight back on
// itself. Rounding alone leaves about 6e-17 at an exact reversal, which would
// give cuts 1e16 times the width; 1e-9 refuses only turns within about 2e-9
// rad of 180 degrees, where the cut would already exceed 5e8 times the width.
constexpr double kStraightBack = 1e-9;

Point P(int k) { return Point{run.PX[k], run.PY[k]}; }

// The distance from a to b.
double distance(Point a, Point b) { return LengSen(a.x, a.y, b.x, b.y); }

// The direction of the side from a to b, in radians.
double direction(Point a, Point b) { return std::atan2(b.y - a.y, b.x - a.x); }

// The point at `length` from `origin` in direction `angle`.
Point along(Point origin, double angle, double length) {
  return Point{origin.x + std::cos(angle) * length, origin.y + std::sin(angle) * length};
}

bool finite(Point p) { return std::isfinite(p.x) && std::isfinite(p.y); }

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

  // The width: a /g width is given in the units of the current layer group.
  double scale = run.GROUP >= 0 && run.GROUP < 16 ? run.G_SCALE[run.GROUP] : 1.0;
  if (run.GMen > 0) run.Men = run.GMen / scale;
  const double Men = run.Men;

  int n = run.iPOINTcnt;
  if (n == 0) return 1;  // no point, nothing to draw

  // Closing: the last point moves onto the first, and the second is repeated
  // after it, so that the first point becomes an ordinary corner.
  bool closed = distance(P(1), P(n)) < 2 * Men;
  if (closed) {
    run.PX[n] = run.PX[1], run.PY[n] = run.PY[1];
    ++n;
    run.PX[n] = run.PX[2], run.PY[n] = run.PY[2];
  }

  if (!std::isfinite(Men)) return 1;
  for (int k = 1; k <= n; ++k)
    if (!finite(P(k))) return 1;

  if (n < 3) {  // no corner: only an open outline of two points can be drawn
    if (closed || n < 2) return 1;
    trace_count(n);
    draw(P(1), P(2));
    return 0;
  }

  // Every side from the second on must leave room for the cuts at both ends.
  for (int k = 2; k < n; ++k) {
    double side = distance(P(k), P(k + 1));
    if (side < 2 * Men || !std::isfinite(side)) return 1;
  }

  // The cut at corner i, at point i-1, runs from S[i] on the incoming side to
  // E[i] on the outgoing side, each at distance t from the corner.
  Point S[HPmax + 3];
  Point E[HPmax + 3];
  for (int i = 3; i <= n; ++i) {
    double length = distance(P(i - 2), P(i - 1));
    double a1 = direction(P(i - 2), P(i - 1));
    double a2 = direction(P(i - 1), P(i));
    double half_turn = std::cos(0.5 * (a2 - a1));
    if (std::fabs(half_turn) < kStraightBack) return 1;
    double t = std::fabs(0.5 * Men / half_turn);
    S[i] = along(P(i - 2), a1, length - t);
    E[i] = along(P(i - 1), a2, t);
    if (!finite(S[i]) || !finite(E[i])) return 1;
  }

  draw(closed ? E[n] : P(1), S[3]);
  for (int j = 3; j < n; ++j) {
    draw(S[j], E[j]);
    draw(E[j], S[j + 1]);
  }
  trace_count(n);
  draw(S[n], E[n]);
  if (!closed) draw(E[n], P(n));
  return 0;
}
