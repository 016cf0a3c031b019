// chamfer-outline: what the chamfer reads from an exchange file and what it
// decides, for the developers' tools (the preview draws from it).
//
//     chamfer-outline EXCHANGE_FILE [CHAMFER_OPTION...]
//
// Reads the file where it lies, with the program's own record reader, applies
// the options as chamfer does and runs its chamfer's decision, writing no
// result and touching no file: the lines the reader copies go to the null
// device. Prints one item a line:
//
//     width W        the width the chamfer cuts with, after /g (with /l: the
//                    distance of every cut from its corner; with /k: the
//                    radius of every round)
//     closed 0|1     1 when the outline closes
//     joined         only when it is closed by a side of its own from its
//                    last point to its first (/z)
//     legs           only with /l as it counts: every cut lies W from its
//                    corner
//     two_legs D     only with /j as it counts: every cut lies W back on the
//                    side before its corner and D on along the side after it
//     angle A        only with /v as it counts: every cut lies W back on the
//                    side before its corner, at A degrees to that side
//     partial        only with /p: corners whose cut does not fit are left
//                    sharp
//     round          only with /k: every corner is rounded, W the radius (and
//                    no line of the other kinds of cut, which /k wins over)
//     sharp K        only with /p, for each corner left sharp, in drawing
//                    order: its point K
//     left_sharp TEXT
//                    after each sharp line: why that corner was left sharp,
//                    in the words of the "# left sharp:" trace (no room for
//                    its cut, a turn straight back, or a turn no more than
//                    the angle of /v)
//     drawn KINDS    only when the outline is drawn: one letter for each
//                    record chamfer writes for it, in order: s a side, c a
//                    cut line, r a round (none at all for an outline all of
//                    whose lines are points)
//     point N X Y    the outline as read, before closing: N = 1 to the number
//                    of points the chamfer takes (at most 19)
//     record N X Y   each point record in reading order, its number and
//                    coordinates as read ("-" for one that could not be
//                    read); the first 64
//     refused TEXT   only when the chamfer refuses: its reason, in the words
//                    of the "# refused:" trace
//     side A B       only when the reason's place is a side: its two points
//     corner K       only when the reason's place is a corner: its point
//     cutter K T     only when the cuts at a side's ends need more than the
//                    side: for each of the one or two corners that cut it,
//                    its point K and its cut's leg T on that side
//     largest F [S]  only when the refusal names the largest size that fits:
//                    that size in the units given (with /j the second leg
//                    too)
//
// Numbers are printed with "%.17g" (any NaN as "nan"). Exit status 0 when the
// file was read, refused or not; 2 when it could not be opened or read.
#include <cmath>
#include <cstdio>

#include "app/chamfer.h"
#include "app/options.h"
#include "app/staging.h"
#include "exchange/reader.h"
#include "geometry/refusal.h"
#include "state/state.h"

namespace {

#ifdef _WIN32
constexpr const char* kNullDevice = "NUL";
#else
constexpr const char* kNullDevice = "/dev/null";
#endif

constexpr int kCannotRead = 2;

// A number as "%.17g", or "-" when it was not read. A NaN prints as "nan"
// whatever its sign, on every platform.
void print_number(bool has, double value) {
  if (!has) std::printf(" -");
  else if (std::isnan(value)) std::printf(" nan");
  else std::printf(" %.17g", value);
}

// A test level only switches traces, which would mix with the items: the
// /t options are left out, every other option is applied as chamfer does.
bool is_test_level(const char* arg) { return arg[1] == 't' || arg[1] == 'T'; }

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: chamfer-outline EXCHANGE_FILE [CHAMFER_OPTION...]\n");
    return kCannotRead;
  }
  for (int k = 2; k < argc; ++k)
    if ((argv[k][0] == '-' || argv[k][0] == '/') && !is_test_level(argv[k])) opt(argv[k]);
  if (!tf_open_read(run.fp, argv[1])) {
    std::fprintf(stderr, "chamfer-outline: cannot open %s\n", argv[1]);
    return kCannotRead;
  }
  if (!tf_open_write(run.fpw, kNullDevice)) {
    std::fprintf(stderr, "chamfer-outline: cannot open %s\n", kNullDevice);
    return kCannotRead;
  }
  JW_PATTERN(0, kLineLimit);
  bool read = !run.fp.failed;
  tf_close(run.fp);
  tf_close(run.fpw);
  if (!read) {
    std::fprintf(stderr, "chamfer-outline: cannot read %s\n", argv[1]);
    return kCannotRead;
  }

  CutRule rule = chamfer_rule();
  double width = rule.size;
  Corners c = plan_chamfer(rule);
  std::printf("width");
  print_number(true, width);
  std::printf("\nclosed %d\n", c.closed ? 1 : 0);
  if (c.joined) std::printf("joined\n");
  CutKind kind = cut_kind(rule);
  if (kind == CutKind::kLegs) std::printf("legs\n");
  if (kind == CutKind::kTwoLegs) {
    std::printf("two_legs");
    print_number(true, std::fabs(rule.second));
    std::printf("\n");
  }
  if (kind == CutKind::kAngle) {
    std::printf("angle");
    print_number(true, std::fabs(rule.angle));
    std::printf("\n");
  }
  if (rule.partial) std::printf("partial\n");
  if (kind == CutKind::kRound) std::printf("round\n");
  if (c.reason.refusal == Refusal::kNone) {
    for (int k = 0; k < c.count; ++k)
      if (left_sharp(c.cut[k])) {
        static char why[kRefusalTextMax];
        std::printf("sharp %d\nleft_sharp %s\n", c.cut[k].corner, sharp_text(why, sizeof why, c.cut[k], rule));
      }
    std::printf("drawn%s", c.strokes > 0 ? " " : "");
    for (int k = 0; k < c.strokes; ++k) std::printf("%c", c.stroke[k].is_arc ? 'r' : c.stroke[k].cut ? 'c' : 's');
    std::printf("\n");
  }
  for (int k = 1; k <= run.iPOINTcnt && k <= HPmax; ++k) {
    std::printf("point %d", k);
    print_number(true, run.PX[k]);
    print_number(true, run.PY[k]);
    std::printf("\n");
  }
  for (int k = 0; k < run.iPOINTcnt && k < kRecordLog; ++k) {
    const PointRecord& r = run.records[k];
    if (r.has_number) std::printf("record %d", r.number);
    else std::printf("record -");
    print_number(r.has_x, r.x);
    print_number(r.has_y, r.y);
    std::printf("\n");
  }
  const Reason& why = c.reason;
  if (why.refusal != Refusal::kNone) {
    static char text[kRefusalTextMax];
    std::printf("refused %s\n", refusal_text(text, sizeof text, why, points_without_record()));
    if (why.from > 0) std::printf("side %d %d\n", why.from, why.to);
    if (why.corner > 0) std::printf("corner %d\n", why.corner);
    for (int k = 0; k < why.cutters; ++k) {
      std::printf("cutter %d", why.cutter[k]);
      print_number(true, why.cutter_t[k]);
      std::printf("\n");
    }
    if (why.largest > 0) {
      std::printf("largest");
      print_number(true, why.largest);
      if (kind == CutKind::kTwoLegs) print_number(true, why.largest_second);
      std::printf("\n");
    }
  }
  return 0;
}
