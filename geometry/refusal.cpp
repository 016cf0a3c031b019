#include "geometry/refusal.h"

#include <cmath>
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

// Each reason in English and in Japanese (UTF-8), the words of one language
// beside the other's; `ja` picks the Japanese. The Japanese reads as a line
// of the CAD program's own messages: polite, in a drafter's words (面取り the
// cut, 丸面 the round, 折れ角 the turn), the point's number right after 点.
// The dash between two points is U+FF0D, which Shift_JIS has (U+2013 it has
// not).
// A length in the Japanese line: three decimals, as in English, up to a
// trillion; beyond that (only an outline far off in the drawing's space
// gets there) in the form 1.234e+15, so that every reason, with the longest
// numbers it can hold, stays one line the CAD program reads whole.
struct Length {
  char text[24];
};

Length ja_length(double value) {
  Length l;
  if (std::fabs(value) < 1e12 || !std::isfinite(value)) std::snprintf(l.text, sizeof l.text, "%.3f", value);
  else std::snprintf(l.text, sizeof l.text, "%.3e", value);
  return l;
}

void add_side(Text& t, bool ja, const Reason& why) {
  if (ja) add(t, "点%d－点%d間の辺", why.from, why.to);
  else add(t, "the side from point %d to point %d is ", why.from, why.to);
}

void add_corner(Text& t, int point) { add(t, "the corner at point %d ", point); }

// "（点2の折れ角 150.0 度、点3の折れ角 150.0 度）", or in English " the corner
// at point 2 turns 150.0 degrees and ...": the corners that cut the side.
void add_cutters(Text& t, bool ja, const Reason& why) {
  for (int k = 0; k < why.cutters; ++k) {
    if (ja) {
      add(t, k == 0 ? "（" : "、");
      add(t, "点%dの折れ角 %.1f 度", why.cutter[k], why.cutter_turn[k]);
    } else {
      add(t, k > 0 ? " and " : " ");
      add_corner(t, why.cutter[k]);
      add(t, "turns %.1f degrees", why.cutter_turn[k]);
    }
  }
  if (ja && why.cutters > 0) add(t, "）");
}

void add_reason(Text& t, bool ja, const Reason& why) {
  // The words of the cut: a chamfer's, or under /k a round's.
  const bool round = why.round;
  const char* size_ja = round ? "半径" : "幅";
  const char* size_en = round ? "radius" : "width";
  switch (why.refusal) {
    case Refusal::kNone:
      return ja ? add(t, "なし（輪郭は描かれます）") : add(t, "nothing: the outline is drawn");
    case Refusal::kTooManyRecords:
      return ja ? add(t, "点が %d 個あり、上限の %d 個を超えています", why.number, kMaxPoints)
                : add(t, "there are %d point records, more than %d", why.number, kMaxPoints);
    case Refusal::kNumberTooLarge:
      return ja ? add(t, "最後の点の番号が %d で、上限の %d を超えています", why.number, kMaxPoints)
                : add(t, "the last point record is numbered %d, above %d", why.number, kMaxPoints);
    case Refusal::kNoPoint:
      return ja ? add(t, "点のデータがありません") : add(t, "there is no point record");
    case Refusal::kOnePoint:
      return ja ? add(t, "点が 1 個しかありません") : add(t, "there is only one point");
    case Refusal::kNoCorner:
      if (ja)
        return add(t, "点%dと点%dの距離 %s が%sの2倍（%s）未満のため輪郭が閉じ、%sする角がありません", why.from,
                   why.to, ja_length(why.length).text, size_ja, ja_length(why.needed).text,
                   round ? "丸面取り" : "面取り");
      return add(t, "point %d is %.3f from point %d, closer than twice the %s (%.3f): "
                    "the outline closes with no corner to %s", why.to, why.length, why.from, size_en, why.needed,
                 round ? "round" : "cut");
    case Refusal::kWidthNotFinite:
      return ja ? add(t, "%sが数値として扱えません（無限大または NaN）", size_ja)
                : add(t, "the %s is not a finite number", size_en);
    case Refusal::kPointNotFinite:
      return ja ? add(t, "点%dの座標が数値として扱えません（無限大または NaN）", why.number)
                : add(t, "point %d is not a finite number", why.number);
    case Refusal::kShortSide:
      add_side(t, ja, why);
      return ja ? add(t, "の長さ %s が幅の2倍（%s）未満のため、面取りできません", ja_length(why.length).text,
                      ja_length(why.needed).text)
                : add(t, "%.3f long, shorter than twice the width (%.3f)", why.length, why.needed);
    case Refusal::kSideTooLong:
      add_side(t, ja, why);
      return ja ? add(t, "が長すぎて測れません") : add(t, "too long to measure");
    case Refusal::kTurnsBack:
      if (ja) return add(t, "点%dで輪郭が逆戻りしています（折れ角 %.1f 度）", why.corner, why.turn);
      add_corner(t, why.corner);
      return add(t, "turns straight back on itself (%.1f degrees)", why.turn);
    case Refusal::kCutNotFinite:
      if (ja)
        return add(t, "点%dの%sが数値として扱えません（無限大または NaN）", why.corner, round ? "丸面の位置" : "面取り位置");
      add(t, round ? "the round at " : "the cut at ");
      add_corner(t, why.corner);
      return add(t, "is not a finite number");
    case Refusal::kCutsPastSide:
      add_side(t, ja, why);
      if (ja)
        add(t, "の長さ %s が、両端の%sに必要な長さ（%s）未満のため、%sできません", ja_length(why.length).text,
            round ? "丸面" : "面取り", ja_length(why.needed).text, round ? "丸面取り" : "面取り");
      else add(t, "%.3f long, shorter than its %s need (%.3f):", why.length, round ? "rounds" : "cuts", why.needed);
      return add_cutters(t, ja, why);
  }
}

// "(point 2 has ...", "(points 2 and 4 have ...", "(points 2, 3 and 4 have ...";
// in Japanese "。点2、点3、点4のデータがないため (0, 0) とみなしました".
void add_no_record(Text& t, bool ja, unsigned no_record) {
  int count = 0;
  for (int k = 1; k <= kMaxPoints; ++k) count += (no_record >> k) & 1;
  if (count == 0) return;
  add(t, ja ? "。" : count == 1 ? " (point" : " (points");
  int listed = 0;
  for (int k = 1; k <= kMaxPoints; ++k) {
    if (((no_record >> k) & 1) == 0) continue;
    ++listed;
    if (ja) add(t, listed == 1 ? "点%d" : "、点%d", k);
    else add(t, "%s %d", listed == 1 ? "" : listed == count ? " and" : ",", k);
  }
  if (ja) add(t, "のデータがないため (0, 0) とみなしました");
  else add(t, count == 1 ? " has no record of its own: it stands at 0, 0)" : " have no record of their own: they stand at 0, 0)");
}

}  // namespace

const char* refusal_text(char* out, std::size_t size, const Reason& why, unsigned no_record, Language language) {
  if (size == 0) return out;
  out[0] = '\0';
  Text t{out, size, 0};
  bool ja = language == Language::kJapanese;
  add_reason(t, ja, why);
  add_no_record(t, ja, no_record);
  return out;
}

const char* sharp_text(char* out, std::size_t size, const Cut& cut, bool round) {
  if (size == 0) return out;
  out[0] = '\0';
  Text t{out, size, 0};
  if (cut.turns_back)
    add(t, "the corner at point %d turns straight back on itself (%.1f degrees)", cut.corner, cut.turn);
  else
    add(t, "the corner at point %d: its %s needs %.3f from the corner, the side from point %d to point %d has %.3f left",
        cut.corner, round ? "round" : "cut", cut.t, cut.from, cut.to, cut.room);
  return out;
}
