// The corners of an outline cut off: the chamfer's geometry as a function of
// the points and the rule of the cut alone, with no run state, files or
// traces. It decides whether the outline closes, cuts every corner (or those
// that fit), or says why it cannot and where, and for a size too large the
// largest that fits.
#pragma once

struct Point {
  double x, y;
};

// The most points an outline can have: the most point records the chamfer
// takes, and the largest point number.
inline constexpr int kMaxPoints = 19;

// Why an outline cannot be cut.
enum class Refusal {
  kNone,
  kTooManyRecords,   // more point records than kMaxPoints
  kNumberTooLarge,   // the last point record's number is above kMaxPoints
  kNoPoint,          // no point record at all
  kOnePoint,         // a single point: no side and no corner
  kNoCorner,         // two points that close onto each other
  kWidthNotFinite,   // the size (or the second leg) is an infinity or a NaN
  kPointNotFinite,   // a point has a coordinate that is an infinity or a NaN
  kShortSide,        // a side from the second point on is shorter than twice the width
  kSideTooLong,      // a side from the second point on whose length overflows
  kTurnsBack,        // a corner turns straight back on itself
  kCutNotFinite,     // a cut point comes out an infinity or a NaN
  kCutsPastSide,     // the cuts at a side's two ends need more than its length
  kScaleZero,        // the size is divided by a layer group's scale of 0
  kAngleTooWide,     // a corner turns no more than the cut's angle
};

// True for the refusals of the point records by their count and the last
// one's number, which come before any point is looked at.
inline bool is_count_refusal(Refusal r) { return r == Refusal::kTooManyRecords || r == Refusal::kNumberTooLarge; }

// How each corner is cut: a line of the width, equal legs, two legs, a leg
// and an angle, or a round.
enum class CutKind { kWidth, kLegs, kTwoLegs, kAngle, kRound };

// How the corners are cut.
struct CutRule {
  // The size of the cuts: the length of every cut line (the width); with
  // legs the distance from each corner to both ends of its cut; with two
  // legs, or a leg and an angle, the first leg, on the incoming side; for a
  // round its radius. Its sign does not matter to the cuts; with a size below
  // 0 no outline closes by the distance of its ends and no side is too short
  // for twice the width (the other refusals stand).
  double size = 5.0;
  // Equal legs: every cut lies `size` from its corner on both sides, whatever
  // the corner's angle, instead of being a line `size` long. The rule that a
  // side from the second point on be twice the size long does not apply, nor
  // under any of the kinds below.
  bool legs = false;
  // The corners whose cut does not fit are left sharp, not refused: taken in
  // the order of the larger of their cut's two legs, the smallest first (of
  // distances that count as equal, see same_distance, the lower point number
  // first), each corner is cut when both its legs fit on their sides beside
  // the cuts placed there already. A corner that turns straight back, or no
  // more than the angle of a leg and an angle, is left sharp too.
  bool partial = false;
  // Round corners: every corner is an arc of radius |size| tangent to both
  // its sides, touching each t = |size| tan(|turn| / 2) from the corner, in
  // place of a cut line.
  bool round = false;
  // Two legs: each cut runs from |size| back along the incoming side to
  // |second| on along the outgoing side.
  bool two_legs = false;
  double second = 0;
  // A leg and an angle, where `angle` (degrees) is above 0: each cut leaves
  // the point |size| back along the incoming side at `angle` to it, inside
  // the corner; its second leg is |size| sin(angle) / sin(turn - angle). A
  // corner that does not turn is flat: no cut, its sides meet at its point.
  double angle = 0;
  // Closed whatever the distance of the last point from the first: where it
  // lies twice the size or more away, a side from it to the first closes the
  // outline, as if the first point came once more after it.
  bool close = false;
  // Where the size came from: the layer group whose scale it was divided by
  // (with the second leg), or -1 for a size as given; that scale. The largest
  // size that fits is named in the units given, and a scale of 0 is refused
  // as such.
  int group = -1;
  double scale = 1.0;
};

// The kind of cut a rule makes: a round over a leg and an angle, that over
// two legs, that over equal legs.
CutKind cut_kind(const CutRule& rule);

// True when two distances of cuts from their corners count as equal: they
// differ by no more than 1e-9 of the larger. The partial rule's order of
// corners rests on it, so that corners of the same shape tie however the
// outline runs or lies (their distances come from differences of directions,
// which rounding may leave a unit in the last place apart).
bool same_distance(double a, double b);

// The reason and the place of a refusal. Point numbers are the host's: 1 to
// n, as the points were given; in a closed outline the last point has moved
// onto point 1 and is named so.
struct Reason {
  Refusal refusal = Refusal::kNone;
  CutKind kind = CutKind::kWidth;  // the rule's, for the words of the cut
  int number = 0;       // the records counted (kTooManyRecords), the last
                        // record's number (kNumberTooLarge), the point that is
                        // not finite (kPointNotFinite), the layer group
                        // (kScaleZero)
  int from = 0, to = 0; // the side of the refusal; 0 when it is no side's
  int corner = 0;       // the corner of the refusal; 0 when it is no corner's
  double length = 0;    // the side's length (also the distance of two points
                        // that close)
  double needed = 0;    // the length it needs: twice the width, or its cuts
  double turn = 0;      // the corner's turn, in degrees (kTurnsBack,
                        // kAngleTooWide)
  double angle = 0;     // the cut's angle, in degrees (kAngleTooWide)
  // kCutsPastSide: the one or two corners that cut the side, their turns in
  // degrees and their cuts' legs on it (together `needed`).
  int cutters = 0;
  int cutter[2] = {};
  double cutter_turn[2] = {};
  double cutter_t[2] = {};
  // For a side too short for its cuts under the whole rule: the largest size
  // with which the same outline is cut whole, a multiple of 0.001 in the
  // units the size was given in, and with two legs the second leg with it;
  // 0 when none is named.
  double largest = 0;
  double largest_second = 0;
};

// An arc about `centre` of `radius`, drawn counter-clockwise from the angle
// `start` to the angle `end`: degrees counter-clockwise from the x axis, each
// in [0, 360) as the records write it, and never written alike.
struct Arc {
  Point centre = {};
  double radius = 0;
  double start = 0, end = 0;
};

// What became of a corner: cut (a line or a round); left sharp under the
// partial rule, for want of room, because it turns straight back, or because
// it turns no more than the cut's angle; or flat: it does not turn (a leg and
// an angle), or its round would not show, and its sides meet at its point.
enum class CutState { kCut, kSharp, kTurnsBack, kTooWide, kFlat };

// The cut at one corner: a straight line from S on the incoming side, t_in
// from the corner, to E on the outgoing side, t_out from it; under the round
// rule the arc from S to E, tangent to both sides there. A corner left sharp
// or flat has S and E at the corner itself.
struct Cut {
  Point S, E;
  CutState state = CutState::kCut;
  int corner = 0;        // the corner's point number
  double turn = 0;       // the corner's turn, in degrees from 0 to 180
  double t_in = 0, t_out = 0;
  // kSharp: the side from point `from` to point `to` has only `room` left
  // beside the cut at its other end, less than the `need` of this cut's leg
  // on it.
  int from = 0, to = 0;
  double room = 0, need = 0;
  Arc arc = {};  // a round
};

// True for a corner left sharp under the partial rule, for any reason.
inline bool left_sharp(const Cut& cut) {
  return cut.state == CutState::kSharp || cut.state == CutState::kTurnsBack || cut.state == CutState::kTooWide;
}

// One piece of the outline as it is drawn: a straight line from `from` to
// `to`, or with `is_arc` the arc `arc` (a round), which runs from `from` to
// `to` or, turning right, from `to` to `from`. `cut`: a corner's cut line or
// round, not a side.
struct Stroke {
  bool is_arc = false;
  bool cut = false;
  Point from = {}, to = {};
  Arc arc = {};
};

// The most strokes an outline can have: a side and a cut at every corner,
// and the last side.
inline constexpr int kMaxStrokes = 2 * kMaxPoints + 1;

struct Corners {
  Reason reason;
  bool closed = false;  // the outline is closed (also for a refusal decided
                        // after closing)
  bool joined = false;  // closed by a side of its own from the last point to
                        // the first (CutRule::close)
  // The cuts in drawing order: an open outline's at points 2 to n - 1, a
  // closed one's at points 2 to n - 1 and then at point 1; one joined by a
  // side of its own at points 2 to n and then at point 1. None for an open
  // outline of two points.
  int count = 0;
  Cut cut[kMaxPoints] = {};
  // The outline as it is drawn, in order: an open one from its first point,
  // the side up to the first cut, then each corner's cut (a line, or a
  // round) and the side after it, to its last point; a closed one from the
  // side after the cut at point 1 round to that cut. A corner left sharp, or
  // flat, has no stroke of its own. Under the drafter's rules (any but a
  // width cut whole on an outline as given) a line whose two ends are
  // written alike is left out: it would be a dot. Nothing when the outline
  // is refused.
  int strokes = 0;
  Stroke stroke[kMaxStrokes] = {};
};

// Euclidean: the one measure of the sides, the cuts' room on them and the
// closing rule.
double distance(Point a, Point b);

// The refusal of the point records by their count and the last one's number,
// before any point is looked at: more than kMaxPoints records, or a last
// number above kMaxPoints.
Reason count_refusal(int records, int last_number);

// Cuts the corners of the outline points[0] to points[n - 1] (the host's
// points 1 to n, as read) as `rule` says, in these steps:
//   1. the points: refused for no point, one point, more than kMaxPoints, a
//      scale of 0, a size or a point that is not finite;
//   2. closing: the outline is closed when its last point lies closer than
//      twice the size to its first (strictly); the last point then moves onto
//      the first, and the first point becomes a corner like the others, its
//      first side having the cuts at both its ends. With `close` it is closed
//      otherwise too, by a side from the last point to the first. Two points
//      that close onto each other are refused; two that do not close are one
//      side with no corner;
//   3. the sides: refused for a side whose length overflows, and with a width
//      and the whole rule, a side from the second point on (in a closed
//      outline: every side) shorter than twice the width;
//   4. each corner's turn and its cut's two legs: |width / (2 cos(h))| on
//      both sides with a width, h being half the corner's turn; |size| with
//      legs; |size| and |second| with two legs; |size| and the leg its angle
//      gives; |size| tan(|turn| / 2) for a round. A corner that turns
//      straight back, or no more than the angle, is refused, or under the
//      partial rule left sharp; under the whole rule the cut points are
//      placed here too (step 6), so that the first corner in drawing order
//      that refuses is named, whichever its reason;
//   5. the whole rule refuses a side whose two cuts together are longer than
//      it (the sharper a corner, the farther its cut lies from it); the
//      partial rule leaves sharp the corners that do not fit;
//   6. the partial rule's cut points, or rounds, of every corner cut: refused
//      when one is not a finite number;
//   7. the strokes, in drawing order;
//   8. for a side too short for its cuts (steps 3 and 5), the largest size
//      with which the same outline is cut whole.
// An open outline's first and last points cut nothing.
Corners cut_corners(const Point* points, int n, const CutRule& rule);

// The same with a width, each corner cut whole.
inline Corners cut_corners(const Point* points, int n, double width) {
  return cut_corners(points, n, CutRule{.size = width});
}
