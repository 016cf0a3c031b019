#include "geometry/refusal.h"

#include <cmath>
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

// The words of each kind of cut: what its size is called in a reason (a
// chamfer's width, as the /c option calls it, or a round's radius), what the
// largest size that fits is named as (the legs of the chamfers that have
// them), and what the cut is and does.
struct CutWords {
  const char* size_en;   // "width"
  const char* named_en;  // "leg"
  const char* cuts_en;   // "cuts"
  const char* verb_en;   // "cut"
  const char* size_ja;   // 幅
  const char* named_ja;  // 寸法
  const char* cut_ja;    // 面取り, the thing made
  const char* verb_ja;   // 面取り, the doing of it
};

CutWords words(CutKind kind) {
  switch (kind) {
    case CutKind::kRound:
      return {"radius", "radius", "rounds", "round", "半径", "半径", "丸面", "丸面取り"};
    case CutKind::kLegs:
    case CutKind::kTwoLegs:
    case CutKind::kAngle:
      return {"width", "leg", "cuts", "cut", "幅", "寸法", "面取り", "面取り"};
    case CutKind::kWidth:
      break;
  }
  return {"width", "width", "cuts", "cut", "幅", "幅", "面取り", "面取り"};
}

// Each reason in English and in Japanese (UTF-8), the words of one language
// beside the other's; `ja` picks the Japanese. The Japanese reads as a line
// of the CAD program's own messages: polite, in a drafter's words (面取り the
// cut, 丸面 the round, 折れ角 the turn with the inside angle, 内角, beside
// it), the point's number right after 点. The dash between two points is
// U+FF0D, which Shift_JIS has (U+2013 it has not).

void add_side(Text& t, bool ja, const Reason& why) {
  if (ja) add(t, "点%d－点%d間の辺", why.from, why.to);
  else add(t, "the side from point %d to point %d is ", why.from, why.to);
}

void add_corner(Text& t, int point) { add(t, "the corner at point %d ", point); }

// "（点2の内角 30.0 度、点3の内角 30.0 度）", or in English " the corner at
// point 2 turns 150.0 degrees and ...": the corners that cut the side. A
// drafter reads a corner by its inside angle: that alone in the Japanese,
// which has room for it beside the largest size that fits.
void add_cutters(Text& t, bool ja, const Reason& why) {
  for (int k = 0; k < why.cutters; ++k) {
    if (ja) {
      add(t, k == 0 ? "（" : "、");
      add(t, "点%dの内角 %.1f 度", why.cutter[k], 180 - why.cutter_turn[k]);
    } else {
      add(t, k > 0 ? " and " : " ");
      add_corner(t, why.cutter[k]);
      add(t, "turns %.1f degrees", why.cutter_turn[k]);
    }
  }
  if (ja && why.cutters > 0) add(t, "）");
}

// A corner that turns no more than the cut's angle, also the words of such a
// corner left sharp.
void add_too_wide(Text& t, bool ja, int corner, double turn, double angle) {
  if (ja) {
    add(t, "点%dの折れ角 %.1f 度（内角 %.1f 度）が面取りの角度 %.1f 度以下のため、その角度では面取りできません", corner,
        turn, 180 - turn, angle);
    return;
  }
  add_corner(t, corner);
  add(t, "turns %.1f degrees, no more than the cut's angle of %.1f degrees: a cut at that angle never meets the "
         "side after it", turn, angle);
}

// "; the largest width that fits: 4.123", or in Japanese
// "。幅を 4.123 以下にすれば面取りできます"; with two legs both of them.
void add_largest(Text& t, bool ja, const Reason& why) {
  if (why.largest <= 0) return;
  const CutWords w = words(why.kind);
  const bool two = why.kind == CutKind::kTwoLegs;
  if (ja) {
    add(t, "。%sを %.3f", w.named_ja, why.largest);
    if (two) add(t, "×%.3f", why.largest_second);
    add(t, " 以下にすれば%sできます", w.verb_ja);
    return;
  }
  add(t, "; the largest %s%s that fit%s: %.3f", w.named_en, two ? "s" : "", two ? "" : "s", why.largest);
  if (two) add(t, " x %.3f", why.largest_second);
}

void add_reason(Text& t, bool ja, const Reason& why) {
  const CutWords w = words(why.kind);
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
        return add(t, "点%dと点%dの距離 %s が%sの2倍（%s）より短いため輪郭が閉じ、%sする角がありません", why.from,
                   why.to, ja_length(why.length).text, w.size_ja, ja_length(why.needed).text, w.verb_ja);
      return add(t, "point %d is %.3f from point %d, closer than twice the %s (%.3f): "
                    "the outline closes with no corner to %s", why.to, why.length, why.from, w.size_en, why.needed,
                 w.verb_en);
    case Refusal::kWidthNotFinite:
      return ja ? add(t, "%sが数値として扱えません（無限大または NaN）", w.size_ja)
                : add(t, "the %s is not a finite number", w.size_en);
    case Refusal::kScaleZero:
      // The layer group as the exchange file writes it, in hexadecimal.
      return ja ? add(t, "レイヤグループ %X の縮尺が 0 のため、%sを縮尺で割れません", why.number, w.size_ja)
                : add(t, "layer group %X has a scale of 0, which the %s cannot be divided by", why.number,
                      w.size_en);
    case Refusal::kPointNotFinite:
      return ja ? add(t, "点%dの座標が数値として扱えません（無限大または NaN）", why.number)
                : add(t, "point %d is not a finite number", why.number);
    case Refusal::kShortSide:
      add_side(t, ja, why);
      return ja ? add(t, "の長さ %s が幅の2倍（%s）より短いため面取りできません", ja_length(why.length).text,
                      ja_length(why.needed).text)
                : add(t, "%.3f long, shorter than twice the width (%.3f)", why.length, why.needed);
    case Refusal::kSideTooLong:
      if (ja) return add(t, "座標の値が大きすぎて、点%d－点%d間の辺の長さを計算できません", why.from, why.to);
      add_side(t, ja, why);
      return add(t, "too long to measure");
    case Refusal::kTurnsBack:
      if (ja)
        return add(t, "点%dで輪郭が折り返しています（折れ角 %.1f 度、内角 %.1f 度）", why.corner, why.turn,
                   180 - why.turn);
      add_corner(t, why.corner);
      return add(t, "turns straight back on itself (%.1f degrees)", why.turn);
    case Refusal::kCutNotFinite:
      if (ja)
        return add(t, "点%dの%sの位置が数値として扱えません（無限大または NaN）", why.corner, w.cut_ja);
      add(t, why.kind == CutKind::kRound ? "the round at " : "the cut at ");
      add_corner(t, why.corner);
      return add(t, "is not a finite number");
    case Refusal::kCutsPastSide:
      add_side(t, ja, why);
      if (ja) {
        add(t, "の長さ %s が", ja_length(why.length).text);
        if (why.cutters == 2) add(t, "両端の");
        else if (why.cutters == 1) add(t, "点%dの", why.cutter[0]);
        add(t, "%sに必要な長さ（%s）より短いため%sできません", w.cut_ja, ja_length(why.needed).text, w.verb_ja);
      } else {
        add(t, "%.3f long, shorter than its %s need (%.3f):", why.length, w.cuts_en, why.needed);
      }
      return add_cutters(t, ja, why);
    case Refusal::kAngleTooWide:
      return add_too_wide(t, ja, why.corner, why.turn, why.angle);
  }
}

// "(point 2 has ...", "(points 2 and 4 have ...", "(points 2, 3 and 4 have ...";
// in Japanese "。点2、点3、点4はデータがなく (0, 0) とみなしました".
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
  if (ja) add(t, "はデータがなく (0, 0) とみなしました");
  else add(t, count == 1 ? " has no record of its own: it stands at 0, 0)" : " have no record of their own: they stand at 0, 0)");
}

}  // namespace

const char* refusal_text(char* out, std::size_t size, const Reason& why, unsigned no_record, Language language) {
  if (size == 0) return out;
  out[0] = '\0';
  Text t{out, size, 0};
  bool ja = language == Language::kJapanese;
  add_reason(t, ja, why);
  add_largest(t, ja, why);
  add_no_record(t, ja, no_record);
  return out;
}

const char* sharp_text(char* out, std::size_t size, const Cut& cut, const CutRule& rule) {
  if (size == 0) return out;
  out[0] = '\0';
  Text t{out, size, 0};
  if (cut.state == CutState::kTurnsBack)
    add(t, "the corner at point %d turns straight back on itself (%.1f degrees)", cut.corner, cut.turn);
  else if (cut.state == CutState::kTooWide)
    add_too_wide(t, false, cut.corner, cut.turn, std::fabs(rule.angle));
  else
    add(t, "the corner at point %d: its %s needs %.3f from the corner, the side from point %d to point %d has %.3f left",
        cut.corner, cut_kind(rule) == CutKind::kRound ? "round" : "cut", cut.need, cut.from, cut.to, cut.room);
  return out;
}
