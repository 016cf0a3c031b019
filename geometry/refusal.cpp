#include "geometry/refusal.h"

#include <cstdarg>
#include <cstdio>

namespace {

// Appends to the text in `out` as printf does, never past `size`.
struct Text {
  char* out;
  std::size_t size;
  std::size_t len;
};

[[gnu::format(gnu_printf, 2, 3)]] void add(Text& t, const char* format, ...) {
  if (t.len + 1 >= t.size) return;
  va_list args;
  va_start(args, format);
  int n = std::vsnprintf(t.out + t.len, t.size - t.len, format, args);
  va_end(args);
  if (n < 0) return;
  t.len += static_cast<std::size_t>(n);
  if (t.len >= t.size) t.len = t.size - 1;
}

// The place, as the reason's words begin with it.
void add_side(Text& t, const Reason& why) { add(t, "the side from point %d to point %d is ", why.from, why.to); }
void add_corner(Text& t, int point) { add(t, "the corner at point %d ", point); }

void add_reason(Text& t, const Reason& why) {
  switch (why.refusal) {
    case Refusal::kNone:
      return add(t, "nothing: the outline is drawn");
    case Refusal::kTooManyRecords:
      return add(t, "there are %d point records, more than %d", why.number, HPmax);
    case Refusal::kNumberTooLarge:
      return add(t, "the last point record is numbered %d, above %d", why.number, HPmax);
    case Refusal::kNoPoint:
      return add(t, "there is no point record");
    case Refusal::kOnePoint:
      return add(t, "there is only one point");
    case Refusal::kNoCorner:
      return add(t, "point %d is %.3f from point %d, closer than twice the width (%.3f): "
                    "the outline closes with no corner to cut", why.to, why.length, why.from, why.needed);
    case Refusal::kWidthNotFinite:
      return add(t, "the width is not a finite number");
    case Refusal::kPointNotFinite:
      return add(t, "point %d is not a finite number", why.number);
    case Refusal::kShortSide:
      add_side(t, why);
      return add(t, "%.3f long, shorter than twice the width (%.3f)", why.length, why.needed);
    case Refusal::kSideTooLong:
      add_side(t, why);
      return add(t, "too long to measure");
    case Refusal::kTurnsBack:
      add_corner(t, why.corner);
      return add(t, "turns straight back on itself (%.1f degrees)", why.turn);
    case Refusal::kCutNotFinite:
      add(t, "the cut at ");
      add_corner(t, why.corner);
      return add(t, "is not a finite number");
    case Refusal::kCutsPastSide:
      add_side(t, why);
      add(t, "%.3f long, shorter than its cuts need (%.3f):", why.length, why.needed);
      for (int k = 0; k < why.cutters; ++k) {
        add(t, k > 0 ? " and " : " ");
        add_corner(t, why.cutter[k]);
        add(t, "turns %.1f degrees", why.cutter_turn[k]);
      }
      return;
  }
}

// "(point 2 has ...", "(points 2 and 4 have ...", "(points 2, 3 and 4 have ...".
void add_no_record(Text& t, unsigned no_record) {
  int count = 0;
  for (int k = 1; k <= HPmax; ++k) count += (no_record >> k) & 1;
  if (count == 0) return;
  add(t, count == 1 ? " (point" : " (points");
  int listed = 0;
  for (int k = 1; k <= HPmax; ++k) {
    if (((no_record >> k) & 1) == 0) continue;
    ++listed;
    add(t, "%s %d", listed == 1 ? "" : listed == count ? " and" : ",", k);
  }
  add(t, count == 1 ? " has no record of its own: it stands at 0, 0)" : " have no record of their own: they stand at 0, 0)");
}

}  // namespace

const char* refusal_text(char* out, std::size_t size, const Reason& why, unsigned no_record) {
  if (size == 0) return out;
  out[0] = '\0';
  Text t{out, size, 0};
  add_reason(t, why);
  add_no_record(t, no_record);
  return out;
}
