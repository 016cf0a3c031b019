/*
 * Builds one sentence in a caller's buffer, piece by piece, for a refused outline or a corner left
 * sharp. refusal_text writes the reason first and then the points that had no record; sharp_text
 * needs a single piece. The pieces go through add, which moves the end of a shared Text along, so
 * they must be added in reading order. Once the buffer is full, later pieces are dropped, so the
 * writers need no length checks of their own.
 */
#include "geometry/refusal.h"

#include <cstdarg>
#include <cstdio>

namespace {

// Appends to the text in `out` as printf does, never past `size`.
struct Text {
  char* out;
  std::size_t size;
  // Characters written so far, without the NUL. The next piece starts here, over the old NUL.
  std::size_t len;
};

// The attribute lets the compiler check the values against the format; it counts parameters from
// 1, so 2 is the format and 3 the first value.
[[gnu::format(gnu_printf, 2, 3)]] void add(Text& t, const char* format, ...) {
  // Only the NUL's byte is left. Leaving here also keeps size - len from wrapping below.
  if (t.len + 1 >= t.size) return;
  va_list args;
  va_start(args, format);
  int n = std::vsnprintf(t.out + t.len, t.size - t.len, format, args);
  va_end(args);
  if (n < 0) return;
  // vsnprintf returns the length the whole piece would have had, not what fitted. With 10 bytes, a
  // first piece of 24 characters makes len 24, and the next line brings it back to 9, where the
  // NUL stands.
  t.len += static_cast<std::size_t>(n);
  if (t.len >= t.size) t.len = t.size - 1;
}

// Each reason in English and in Japanese (UTF-8), the words of one language
// beside the other's; `ja` picks the Japanese. The Japanese are those of the
// Japanese guide.
void add_side(Text& t, bool ja, const Reason& why) {
  // Both forms stop in mid-sentence, and the caller adds the rest. On a closed outline `from` can
  // be the larger number, as in point 4 to point 1.
  if (ja) add(t, "点 %d から点 %d の辺は", why.from, why.to);
  else add(t, "the side from point %d to point %d is ", why.from, why.to);
}

void add_corner(Text& t, bool ja, int point) {
  if (ja) add(t, "点 %d の角", point);
  else add(t, "the corner at point %d ", point);
}

void add_reason(Text& t, bool ja, const Reason& why) {
  switch (why.refusal) {
    case Refusal::kNone:
      return ja ? add(t, "なし。輪郭は描かれる") : add(t, "nothing: the outline is drawn");
    case Refusal::kTooManyRecords:
      return ja ? add(t, "点のレコードが %d あり、%d より多い", why.number, HPmax)
                : add(t, "there are %d point records, more than %d", why.number, HPmax);
    case Refusal::kNumberTooLarge:
      return ja ? add(t, "最後の点のレコードの番号が %d で、%d より大きい", why.number, HPmax)
                : add(t, "the last point record is numbered %d, above %d", why.number, HPmax);
    case Refusal::kNoPoint:
      return ja ? add(t, "点のレコードがない") : add(t, "there is no point record");
    case Refusal::kOnePoint:
      return ja ? add(t, "点が 1 つしかない") : add(t, "there is only one point");
    case Refusal::kNoCorner:
      if (ja)
        return add(t, "点 %d は点 %d から %.3f で、幅の 2 倍 %.3f より近い。輪郭は閉じるが、切り落とす角がない",
                   why.to, why.from, why.length, why.needed);
      // The length comes before `from` here but after it in the Japanese: the values must follow
      // their own format, or an int would be read as a double.
      return add(t, "point %d is %.3f from point %d, closer than twice the width (%.3f): "
                    "the outline closes with no corner to cut", why.to, why.length, why.from, why.needed);
    case Refusal::kWidthNotFinite:
      return ja ? add(t, "幅が有限の数でない") : add(t, "the width is not a finite number");
    case Refusal::kPointNotFinite:
      return ja ? add(t, "点 %d が有限の数でない", why.number) : add(t, "point %d is not a finite number", why.number);
    case Refusal::kShortSide:
      add_side(t, ja, why);
      return ja ? add(t, "長さ %.3f で、幅の 2 倍 %.3f より短い", why.length, why.needed)
                : add(t, "%.3f long, shorter than twice the width (%.3f)", why.length, why.needed);
    case Refusal::kSideTooLong:
      add_side(t, ja, why);
      return ja ? add(t, "長すぎて測れない") : add(t, "too long to measure");
    case Refusal::kTurnsBack:
      add_corner(t, ja, why.corner);
      return ja ? add(t, "でまっすぐ折り返している。曲がりは %.1f 度", why.turn)
                : add(t, "turns straight back on itself (%.1f degrees)", why.turn);
    case Refusal::kCutNotFinite:
      // The Japanese names the corner first, the English in the middle, so the pieces are added in
      // a different order.
      if (ja) {
        add_corner(t, ja, why.corner);
        return add(t, "の切り落としが有限の数でない");
      }
      add(t, "the cut at ");
      add_corner(t, ja, why.corner);
      return add(t, "is not a finite number");
    case Refusal::kCutsPastSide:
      add_side(t, ja, why);
      if (ja) add(t, "長さ %.3f で、切り落としに必要な %.3f より短い。", why.length, why.needed);
      else add(t, "%.3f long, shorter than its cuts need (%.3f):", why.length, why.needed);
      // With two cutters the English joins them by "and", the Japanese by a comma.
      for (int k = 0; k < why.cutters; ++k) {
        if (ja) {
          if (k > 0) add(t, "、");
          add_corner(t, ja, why.cutter[k]);
          add(t, "は %.1f 度", why.cutter_turn[k]);
        } else {
          add(t, k > 0 ? " and " : " ");
          add_corner(t, ja, why.cutter[k]);
          add(t, "turns %.1f degrees", why.cutter_turn[k]);
        }
      }
      // The Japanese verb closes the whole list, so it is written once, after the last corner.
      if (ja && why.cutters > 0) add(t, "曲がる");
      return;
  }
}

// "(point 2 has ...", "(points 2 and 4 have ...", "(points 2, 3 and 4 have ...";
// in Japanese "。点 2、3、4 には自分のレコードがなく、0, 0 にある".
void add_no_record(Text& t, bool ja, unsigned no_record) {
  int count = 0;
  // Counted before anything is written, since the opening word and the place of "and" depend on
  // the total. Bit 0 and bits above HPmax are ignored.
  for (int k = 1; k <= HPmax; ++k) count += (no_record >> k) & 1;
  if (count == 0) return;
  add(t, ja ? "。点" : count == 1 ? " (point" : " (points");
  int listed = 0;
  for (int k = 1; k <= HPmax; ++k) {
    if (((no_record >> k) & 1) == 0) continue;
    ++listed;
    if (ja) add(t, listed == 1 ? " %d" : "、%d", k);
    else add(t, "%s %d", listed == 1 ? "" : listed == count ? " and" : ",", k);
  }
  if (ja) add(t, " には自分のレコードがなく、0, 0 にある");
  else add(t, count == 1 ? " has no record of its own: it stands at 0, 0)" : " have no record of their own: they stand at 0, 0)");
}

}  // namespace

const char* refusal_text(char* out, std::size_t size, const Reason& why, unsigned no_record, Language language) {
  if (size == 0) return out;
  // Ends the text even if nothing is added, as with a size of 1.
  out[0] = '\0';
  Text t{out, size, 0};
  bool ja = language == Language::kJapanese;
  add_reason(t, ja, why);
  add_no_record(t, ja, no_record);
  return out;
}

const char* sharp_text(char* out, std::size_t size, const Cut& cut) {
  if (size == 0) return out;
  out[0] = '\0';
  Text t{out, size, 0};
  // A corner that turns straight back is told by its turn alone; t, from, to and room are not read
  // for it.
  if (cut.turns_back)
    add(t, "the corner at point %d turns straight back on itself (%.1f degrees)", cut.corner, cut.turn);
  else
    add(t, "the corner at point %d: its cut needs %.3f from the corner, the side from point %d to point %d has %.3f left",
        cut.corner, cut.t, cut.from, cut.to, cut.room);
  return out;
}
