#include "geometry/corners.h"

#include <cmath>
#include <initializer_list>

namespace {

// A corner whose half-turn has a cosine below this turns straight back on
// itself. Rounding alone leaves about 6e-17 at an exact reversal, which would
// give cuts 1e16 times the width; 1e-9 refuses only turns within about 2e-9
// rad of 180 degrees, where the cut would already exceed 5e8 times the width.
constexpr double kStraightBack = 1e-9;

constexpr double kPi = 3.14159265358979323846;

double direction(Point a, Point b) { return std::atan2(b.y - a.y, b.x - a.x); }

Point along(Point origin, double angle, double length) {
  return Point{origin.x + std::cos(angle) * length, origin.y + std::sin(angle) * length};
}

bool finite(Point p) { return std::isfinite(p.x) && std::isfinite(p.y); }

// The size of a turn from direction a1 to a2, in degrees from 0 to 180.
double turn_degrees(double a1, double a2) {
  double turn = std::fabs(std::remainder(a2 - a1, 2 * kPi));
  return turn * 180 / kPi;
}

Corners refused(const Reason& why) {
  Corners c{};
  c.reason = why;
  return c;
}

Corners refused(Refusal refusal) {
  Reason why;
  why.refusal = refusal;
  return refused(why);
}

Corners refused_side(Refusal refusal, int from, int to, double length, double needed) {
  Reason why;
  why.refusal = refusal;
  why.from = from, why.to = to;
  why.length = length, why.needed = needed;
  return refused(why);
}

Corners refused_corner(Refusal refusal, int corner, double turn) {
  Reason why;
  why.refusal = refusal;
  why.corner = corner;
  why.turn = turn;
  return refused(why);
}

}  // namespace

double distance(Point a, Point b) {
  double dx = b.x - a.x;
  double dy = b.y - a.y;
  return std::sqrt(dx * dx + dy * dy);
}

Reason count_refusal(int records, int last_number) {
  Reason why;
  if (records > HPmax) why.refusal = Refusal::kTooManyRecords, why.number = records;
  else if (last_number > HPmax) why.refusal = Refusal::kNumberTooLarge, why.number = last_number;
  return why;
}

namespace {

// The outline as the cuts see it, m points: an open outline's as given; a
// closed one's with the last moved onto the first and the second repeated
// after it, so that the first point is the corner at at[m - 2]. The corner at
// at[k], for k from 1 to m - 2, is between the incoming side from at[k - 1]
// and the outgoing side to at[k + 1].
struct Wrapped {
  Point at[HPmax + 1];
  int number[HPmax + 1];  // each point's host number
  int m = 0;
  bool closed = false;
};

// The corners at the far ends of corner k's incoming and outgoing sides; 0
// for an open outline's end points, which cut nothing.
int corner_before(const Wrapped& w, int k) { return k > 1 ? k - 1 : w.closed ? w.m - 2 : 0; }
int corner_after(const Wrapped& w, int k) { return k < w.m - 2 ? k + 1 : w.closed ? 1 : 0; }

// Places the cuts of the partial rule: the corners in the order of their t,
// the smallest first and among equals the lower point number, each cut when
// t fits on both its sides beside the cuts placed there already; the others
// are marked sharp with the side that had no room. The sums are those of the
// whole rule's room check, so that an outline whose cuts all fit is cut the
// same either way.
void place_fitting(const Wrapped& w, Corners& c, const double* t_at) {
  int order[HPmax + 1];
  int count = 0;
  for (int k = 1; k + 1 < w.m; ++k) {
    if (c.cut[k - 1].sharp) continue;  // turns straight back
    int j = count++;
    for (; j > 0; --j) {
      int other = order[j - 1];
      bool later = t_at[other] > t_at[k] || (t_at[other] == t_at[k] && w.number[other] > w.number[k]);
      if (!later) break;
      order[j] = other;
    }
    order[j] = k;
  }
  double placed[HPmax + 1] = {};  // the t of each corner cut so far
  for (int j = 0; j < count; ++j) {
    int k = order[j];
    double t = t_at[k];
    double in = distance(w.at[k - 1], w.at[k]), out = distance(w.at[k], w.at[k + 1]);
    int before = corner_before(w, k), after = corner_after(w, k);
    double in_other = before > 0 ? placed[before] : 0.0;
    double out_other = after > 0 ? placed[after] : 0.0;
    Cut& cut = c.cut[k - 1];
    if (in_other + t > in) {
      cut.sharp = true;
      cut.from = w.number[k - 1], cut.to = w.number[k], cut.room = in - in_other;
    } else if (t + out_other > out) {
      cut.sharp = true;
      cut.from = w.number[k], cut.to = w.number[k + 1], cut.room = out - out_other;
    } else {
      placed[k] = t;
    }
  }
}

// Puts the cut at corner k, cut.t from it along both its sides, a1 and a2
// being their directions. False when a cut point is not a finite number.
bool cut_at(const Wrapped& w, int k, double a1, double a2, Cut& cut) {
  cut.S = along(w.at[k - 1], a1, distance(w.at[k - 1], w.at[k]) - cut.t);
  cut.E = along(w.at[k], a2, cut.t);
  return finite(cut.S) && finite(cut.E);
}

}  // namespace

Corners cut_corners(const Point* points, int n, const CutRule& rule) {
  const double width = rule.size;
  if (n <= 0) return refused(Refusal::kNoPoint);
  if (n == 1) return refused(Refusal::kOnePoint);
  if (n > HPmax) return refused(count_refusal(n, 0));
  if (!std::isfinite(width)) return refused(Refusal::kWidthNotFinite);
  for (int k = 0; k < n; ++k) {
    if (!finite(points[k])) {
      Reason why;
      why.refusal = Refusal::kPointNotFinite;
      why.number = k + 1;
      return refused(why);
    }
  }

  double from_first = distance(points[0], points[n - 1]);
  bool closed = from_first < 2 * width;
  // Every refusal from here on says whether the outline closed.
  auto as_closed = [closed](Corners r) {
    r.closed = closed;
    return r;
  };
  if (closed && n == 2) return as_closed(refused_side(Refusal::kNoCorner, 1, 2, from_first, 2 * width));
  Wrapped w;
  w.closed = closed;
  w.m = closed ? n + 1 : n;
  const int m = w.m;
  for (int k = 0; k < n; ++k) w.at[k] = points[k], w.number[k] = k + 1;
  if (closed) {
    w.at[n - 1] = points[0], w.number[n - 1] = 1;
    w.at[n] = points[1], w.number[n] = 2;
  }

  // With a width and whole cuts, every side from the second point on holds
  // twice the width.
  bool twice_width = !rule.legs && !rule.partial;
  for (int k = 1; k + 1 < m; ++k) {
    double side = distance(w.at[k], w.at[k + 1]);
    if (!std::isfinite(side))
      return as_closed(refused_side(Refusal::kSideTooLong, w.number[k], w.number[k + 1], side, 2 * width));
    if (twice_width && side < 2 * width)
      return as_closed(refused_side(Refusal::kShortSide, w.number[k], w.number[k + 1], side, 2 * width));
  }

  // The corner at w.at[k] is cut[k - 1].
  Corners c{};
  c.closed = closed;
  c.count = m - 2;
  double t_at[HPmax + 1] = {};  // the cut's distance from each corner
  double turn_at[HPmax + 1] = {};
  double a1_at[HPmax + 1] = {}, a2_at[HPmax + 1] = {};
  for (int k = 1; k + 1 < m; ++k) {
    Point before = w.at[k - 1], corner = w.at[k], after = w.at[k + 1];
    double a1 = a1_at[k] = direction(before, corner);
    double a2 = a2_at[k] = direction(corner, after);
    double half_turn = std::cos(0.5 * (a2 - a1));
    turn_at[k] = turn_degrees(a1, a2);
    Cut& cut = c.cut[k - 1];
    cut.corner = w.number[k];
    if (std::fabs(half_turn) < kStraightBack) {
      if (!rule.partial) return as_closed(refused_corner(Refusal::kTurnsBack, w.number[k], turn_at[k]));
      cut.sharp = cut.turns_back = true;
      cut.turn = turn_at[k];
      continue;
    }
    t_at[k] = cut.t = rule.legs ? std::fabs(width) : std::fabs(0.5 * width / half_turn);
    if (!rule.partial && !cut_at(w, k, a1, a2, cut))
      return as_closed(refused_corner(Refusal::kCutNotFinite, w.number[k], turn_at[k]));
  }
  if (rule.partial) {
    // Only now is it known which corners are cut.
    place_fitting(w, c, t_at);
    for (int k = 1; k + 1 < m; ++k) {
      Cut& cut = c.cut[k - 1];
      if (cut.sharp) cut.S = cut.E = w.at[k];
      else if (!cut_at(w, k, a1_at[k], a2_at[k], cut))
        return as_closed(refused_corner(Refusal::kCutNotFinite, w.number[k], turn_at[k]));
    }
    c.reason.refusal = Refusal::kNone;
    return c;
  }
  // Cuts that together need more than their side pass each other, and their
  // points lie beyond the side's ends: the outline drawn would not be the one
  // given. Cuts that just meet are drawn, with a piece of length 0 between.
  // An open outline's first and last points cut nothing. A closed outline's
  // first side comes again as its last, w.at[m - 2] to w.at[m - 1], and is
  // measured there, between the cuts at its first and second points.
  for (int k = closed ? 1 : 0; k + 1 < m; ++k) {
    // The corners at the side's start and end; 0 for an open outline's first
    // and last points, which cut nothing.
    int start = k;
    int end = corner_after(w, k);
    double need = (start > 0 ? t_at[start] : 0.0) + (end > 0 ? t_at[end] : 0.0);
    double side = distance(w.at[k], w.at[k + 1]);
    if (need > side) {
      Corners r = refused_side(Refusal::kCutsPastSide, w.number[k], w.number[k + 1], side, need);
      for (int corner : {start, end}) {
        if (corner == 0) continue;
        int j = r.reason.cutters++;
        r.reason.cutter[j] = w.number[corner];
        r.reason.cutter_turn[j] = turn_at[corner];
        r.reason.cutter_t[j] = t_at[corner];
      }
      return as_closed(r);
    }
  }
  c.reason.refusal = Refusal::kNone;
  return c;
}
