// Fuzz target: any bytes as the exchange file, with options picked by the
// first two bytes, through the program's own run sequence from the record
// reader to the attribute lines, in one process. Each run then checks the
// work file against what must hold for every input:
//   - the comment and "bz" lines come first, byte for byte and in order;
//   - then either segment records ' %.12f %.12f %.12f %.12f ' with four finite
//     numbers, and under /k arc records 'ci' with seven (the radius the size
//     chamfer rounds with, both angles in [0, 360) and not alike, flatness 1
//     and tilt 0), or the two chamfer-failure lines (under /r with a line of
//     the reason between them, of at most 253 bytes);
//   - under /l, /p, /k, /j, /v or /z no segment from a point to itself (and
//     so, for an outline all of whose lines are points, no record at all);
//   - in the chamfer's plan, every corner cut has its two ends on the sides
//     they belong to, at its two legs from the corner;
//   - at test level 2, the two trailer lines;
//   - last the attribute lines.
// A broken rule aborts, so that libFuzzer keeps the input.
//
// The two files are streams in memory, read and written through the
// program's text layer as files are: no file system call per run. The staging
// copy and the renames, which work on the program's file names, are left to
// the end-to-end cases.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <sys/types.h>

#include "app/chamfer.h"
#include "app/options.h"
#include "app/run.h"
#include "state/state.h"

namespace {

// The most bytes of one input, its three option bytes included: the one
// statement of the limit, which fuzz/run.sh reads from here for libFuzzer's
// -max_len. 1024 bytes hold lines of four pieces and run twice as many inputs
// a second as 4096, reaching as much of the code; the end-to-end cases hold
// the longer lines. It lies far below the line limit, so that no run can
// reach that (every piece of a line takes at least one byte).
constexpr std::size_t kMaxInput = 1024;

// Byte 0: the low four bits pick a /c option, the high four a /g option.
// Byte 1: the low three bits pick a /t option, bit 3 adds an /a option, bits
// 4, 5, 6 and 7 the switches /l, /p, /r and /k.
// Byte 2: the low three bits pick a /j option, the next three a /v option,
// bit 6 adds /z.
const char* const kWidth[16] = {nullptr, "/c0", "/c5", "/c0.001", "/c19.99", "/c20", "/c-7.5", "/cx",
                                "/cnan", "/cinf", "/c1e-300", "/c0x1p-3", "/C3", "-c", "/c-0", "/c10"};
const char* const kGroupWidth[16] = {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                     "/g0", "/g150", "/G1", "/g199.99", "/g200", "-g-5", "/gnan", "/g1e-320"};
const char* const kTest[8] = {nullptr, "/t1", "/t2", "/t3", "/t4", "/t0", "/t9", "/t"};
const char* const kTwoLegs[8] = {nullptr, "/j10", "/j0.5", "/j199.99", "/j200", "/jnan", "/j-3", "/j0"};
const char* const kAngle[8] = {nullptr, "/v30", "/v45", "/v90", "/v179.9", "/v180", "/v0", "/v-60"};

// The exchange file: the input bytes, read through a stream of its own.
struct Input {
  const std::uint8_t* data;
  std::size_t size;
  std::size_t pos;
};
Input input;

// The work file: what the writers wrote, as it would be on disk. It holds the
// copied lines (at most 3 bytes for every 2 of input) and at most 38 segment
// records of four numbers below 1e155 (a point farther out leaves a side too
// long to measure, and is refused), or under /k at most 18 arc records of
// seven numbers of up to 309 digits (a radius from /g over a tiny scale):
// 64 KiB more is room for them and the rest.
char result[2 * kMaxInput + (1 << 16)];
std::size_t result_len = 0;

ssize_t read_input(void*, char* out, std::size_t n) {
  std::size_t k = input.size - input.pos < n ? input.size - input.pos : n;
  std::memcpy(out, input.data + input.pos, k);
  input.pos += k;
  return static_cast<ssize_t>(k);
}

ssize_t write_result(void*, const char* bytes, std::size_t n) {
  if (n > sizeof result - result_len) {
    std::fprintf(stderr, "chamfer_fuzz: work file larger than %zu bytes\n", sizeof result);
    std::abort();
  }
  std::memcpy(result + result_len, bytes, n);
  result_len += n;
  return static_cast<ssize_t>(n);
}

// Opens `t`, fresh from init_run_state, on the input or on the result, as the
// text layer opens a file. The stream keeps its own buffer, unlike a file of
// the text layer: a stream of this kind without one is read a byte a call.
void open_stream(TextFile& t, bool writing) {
  cookie_io_functions_t io = {};
  if (writing) io.write = write_result;
  else io.read = read_input;
  t.file = fopencookie(nullptr, writing ? "wb" : "rb", io);
  t.writing = writing;
  if (t.file == nullptr) {
    std::perror("chamfer_fuzz: fopencookie");
    std::abort();
  }
}

[[noreturn]] void broken(const char* rule, const char* at, const char* begin) {
  std::fprintf(stderr, "chamfer_fuzz: %s (at byte %ld of the work file)\n", rule, static_cast<long>(at - begin));
  std::abort();
}

void check(bool ok, const char* rule, const char* at, const char* begin) {
  if (!ok) broken(rule, at, begin);
}

// The bytes the copy-through must give, worked out from the input by the
// rules alone: a byte order mark at the start skipped, CR LF read as LF,
// lines split at LF, a line copied whole when the first piece of at most 254
// characters begins with '#' or "bz", a last line without a line end given
// one, and every LF written as CR LF.
std::size_t expected_copy(const std::uint8_t* in, std::size_t n, char* out) {
  static char text[kMaxInput];
  std::size_t len = 0;
  // A UTF-8 byte order mark at the very start is no part of any line.
  std::size_t first = n >= 3 && std::memcmp(in, "\xEF\xBB\xBF", 3) == 0 ? 3 : 0;
  for (std::size_t i = first; i < n; ++i) {
    if (in[i] == '\r' && i + 1 < n && in[i + 1] == '\n') continue;
    text[len++] = static_cast<char>(in[i]);
  }
  std::size_t o = 0;
  for (std::size_t start = 0; start < len;) {
    const char* lf = static_cast<const char*>(std::memchr(text + start, '\n', len - start));
    std::size_t end = lf != nullptr ? static_cast<std::size_t>(lf - text) : len;  // line without its LF
    const char* line = text + start;
    std::size_t visible = end - start;
    bool copied = line[0] == '#' || (line[0] == 'b' && visible + (lf != nullptr) >= 2 && line[1] == 'z');
    if (copied) {
      std::memcpy(out + o, line, visible);
      o += visible;
      out[o++] = '\r';
      out[o++] = '\n';
    }
    start = end + 1;
  }
  return o;
}

// Readers of the record forms, each returning the position after what it
// accepted, or nullptr; each passes a nullptr on.
const char* digits(const char* p, const char* end) {
  if (p == nullptr) return nullptr;
  const char* q = p;
  while (q < end && *q >= '0' && *q <= '9') ++q;
  return q > p ? q : nullptr;
}

const char* signed_digits(const char* p, const char* end) {
  if (p != nullptr && p < end && *p == '-') ++p;
  return digits(p, end);
}

const char* hex_digits(const char* p, const char* end) {
  if (p == nullptr) return nullptr;
  const char* q = p;
  while (q < end && ((*q >= '0' && *q <= '9') || (*q >= 'a' && *q <= 'f'))) ++q;
  return q > p && q - p <= 8 ? q : nullptr;
}

// "%.Nf" of a finite number.
const char* fixed(const char* p, const char* end, int decimals) {
  p = signed_digits(p, end);
  if (p == nullptr || p == end || *p != '.') return nullptr;
  const char* q = digits(p + 1, end);
  return q != nullptr && q - (p + 1) == decimals ? q : nullptr;
}

// "%.2f" of any number, infinities and NaNs included.
const char* any_fixed2(const char* p, const char* end) {
  if (p == nullptr) return nullptr;
  if (const char* q = fixed(p, end, 2)) return q;
  if (p < end && *p == '-') ++p;
  for (const char* word : {"inf", "nan"})
    if (end - p >= 3 && std::memcmp(p, word, 3) == 0) return p + 3;
  return nullptr;
}

const char* literal(const char* p, const char* end, const char* text) {
  std::size_t n = std::strlen(text);
  return p != nullptr && static_cast<std::size_t>(end - p) >= n && std::memcmp(p, text, n) == 0 ? p + n : nullptr;
}

// A record of `count` numbers "%.12f", each after a blank, then a blank and
// the line's end; where each number lies, in `at`.
bool numbers_12(const char* p, const char* end, int count, const char** at) {
  for (int k = 0; k < count && p != nullptr; ++k) {
    p = literal(p, end, " ");
    at[k] = p;
    p = fixed(p, end, 12);
  }
  return literal(p, end, " ") == end;
}

bool same_number(const char* a, const char* b, const char* end) {
  std::size_t n = static_cast<std::size_t>(std::strcspn(a, " "));
  return static_cast<std::size_t>(end - b) > n && std::memcmp(a, b, n) == 0 && b[n] == ' ';
}

bool is_segment(const char* p, const char* end) {
  const char* at[4];
  return numbers_12(p, end, 4, at);
}

// A segment from a point to itself, as written.
bool is_dot(const char* p, const char* end) {
  const char* at[4];
  numbers_12(p, end, 4, at);
  return same_number(at[0], at[2], end) && same_number(at[1], at[3], end);
}

// "ci cx cy r a1 a2 1 0" with every number "%.12f": the radius `radius`
// as written, both angles from 0 up to 360 (not reached), not alike.
bool is_arc(const char* p, const char* end, const char* radius) {
  const char* at[7];
  if (!numbers_12(literal(p, end, "ci"), end, 7, at)) return false;
  auto angle = [end](const char* a) {
    return *a != '-' && std::strtod(a, nullptr) < 360.0 && !same_number("360.000000000000", a, end);
  };
  return same_number(radius, at[2], end) && angle(at[3]) && angle(at[4]) && !same_number(at[3], at[4], end) &&
         same_number("1.000000000000", at[5], end) && same_number("0.000000000000", at[6], end);
}

bool is_text_size(const char* p, const char* end) {
  p = literal(p, end, "cn0 ");
  for (int k = 0; k < 3 && p != nullptr; ++k) p = literal(any_fixed2(p, end), end, " ");
  return p != nullptr && signed_digits(p, end) == end;
}

// Checks the work file `r` (n bytes, as on disk) of a run over `in`.
void check_result(const std::uint8_t* in, std::size_t in_n, const char* r, std::size_t n) {
  static char copy[2 * kMaxInput + 2];
  std::size_t c = expected_copy(in, in_n, copy);
  const char* end = r + n;
  check(c <= n && std::memcmp(r, copy, c) == 0, "comment and bz lines not copied byte for byte, in order", r, r);

  // The rest, line by line, each ending in CR LF.
  const char* lines[64];
  const char* line_ends[64];
  int count = 0;
  for (const char* p = r + c; p < end;) {
    const char* lf = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)));
    check(lf != nullptr && lf > p && lf[-1] == '\r', "a record without CR LF", p, r);
    check(count < 64, "more records than any outline gives", p, r);
    lines[count] = p;
    line_ends[count++] = lf - 1;
    p = lf + 1;
  }

  int k = 0;
  int segments = 0;
  const CutRule rule = chamfer_rule();
  const bool drafters = cut_kind(rule) != CutKind::kWidth || rule.partial || rule.close;
  char radius[400];
  std::snprintf(radius, sizeof radius, "%.12f ", std::fabs(rule.size));
  for (; k < count; ++k, ++segments) {
    if (is_segment(lines[k], line_ends[k])) {
      check(!drafters || !is_dot(lines[k], line_ends[k]), "a segment from a point to itself under /l, /p or /k",
            lines[k], r);
    } else if (!rule.round || literal(lines[k], line_ends[k], "ci ") == nullptr) {
      break;
    } else {
      check(is_arc(lines[k], line_ends[k], radius),
            "an arc record not of the radius, its angles out of [0, 360) or alike, or not flat 1 and tilt 0", lines[k], r);
    }
  }
  check(segments <= 2 * HPmax, "more segments than 19 points give", r + c, r);
  const bool trailer = traces_run();
  // Under the drafter's rules an outline drawn may have nothing left to draw:
  // every line of it a point (a width of 0, points on one spot).
  const bool drawn_as_dots = drafters && plan_chamfer(rule).reason.refusal == Refusal::kNone;
  if (segments == 0 && !drawn_as_dots) {
    const std::string fail_lines[2] = {
        "h# TOBARIKU \x83\x7C\x83\x43\x83\x93\x83\x67\x8A\xD4\x8A\x75\x82\xAA\x92\x5A\x82\xAD\x82\xC4"
        "\x81\x41\x96\xCA\x8E\xE6\x82\xE8\x82\xC5\x82\xAB\x82\xDC\x82\xB9\x82\xF1------ ",
        "he TOBARIKU \x83\x7C\x83\x43\x83\x93\x83\x67\x8A\xD4\x8A\x75\x82\xAA\x92\x5A\x82\xAD\x82\xC4"
        "\x81\x41\x96\xCA\x8E\xE6\x82\xE8\x82\xC5\x82\xAB\x82\xDC\x82\xB9\x82\xF1------ "};
    for (const std::string& want : fail_lines) {
      check(k < count && literal(lines[k], line_ends[k], want.c_str()) == line_ends[k],
            "neither segments nor the two failure lines", k < count ? lines[k] : end, r);
      ++k;
      // Under /r the reason follows the first: one line the host reads whole.
      if (run.isReason && &want == &fail_lines[0]) {
        check(k < count && literal(lines[k], line_ends[k], "h# ") != nullptr && line_ends[k] - lines[k] > 3 &&
                  line_ends[k] - lines[k] <= 253,
              "no reason line of at most 253 bytes under /r", k < count ? lines[k] : end, r);
        ++k;
      }
    }
  }

  if (trailer) {
    check(k < count && literal(lines[k], line_ends[k],
                               "# ------------------ main() Pattern1 end file closing ------------------ ") ==
                           line_ends[k],
          "no level-2 trailer", k < count ? lines[k] : end, r);
    ++k;
    const char* p = k < count ? literal(lines[k], line_ends[k], "#    jd_xmax= 0 stepcnt= ") : nullptr;
    check(p != nullptr && p < line_ends[k] && *p >= '0' && *p <= '3' &&
              literal(p + 1, line_ends[k], " KYlengTotal= 0.00000000") == line_ends[k],
          "no second trailer line", k < count ? lines[k] : end, r);
    ++k;
  }

  // The attribute lines: an optional text size and text kind, then lg, ly,
  // lt, lc and an optional pn, and nothing after them.
  auto take = [&](const char* kind, const char* (*rest)(const char*, const char*)) {
    if (k >= count) return false;
    const char* p = literal(lines[k], line_ends[k], kind);
    if (p == nullptr || rest(p, line_ends[k]) != line_ends[k]) return false;
    ++k;
    return true;
  };
  auto here = [&] { return k < count ? lines[k] : end; };
  if (k < count && is_text_size(lines[k], line_ends[k])) ++k;
  take("cn", signed_digits);
  check(take("lg", hex_digits), "no lg line", here(), r);
  check(take("ly", hex_digits), "no ly line", here(), r);
  check(take("lt", signed_digits), "no lt line", here(), r);
  check(take("lc", signed_digits), "no lc line", here(), r);
  take("pn", signed_digits);
  check(k == count, "records after the attribute lines", here(), r);
}

// Where `p` lies along the side from `a` to `b` (0 at a, 1 at b), and how far
// off its line, over the side's length.
struct OnSide {
  double along, off;
};
OnSide on_side(Point p, Point a, Point b) {
  double dx = b.x - a.x, dy = b.y - a.y, d2 = dx * dx + dy * dy;
  return {((p.x - a.x) * dx + (p.y - a.y) * dy) / d2, std::fabs((p.x - a.x) * dy - (p.y - a.y) * dx) / d2};
}

// Every corner the plan cuts has its S on the side before it, t_in from the
// corner, and its E on the side after it, t_out from it: the outline's
// points as the geometry takes them (a closed outline's last point on its
// first, or point 1 once more after the last, and point 2 after that).
void check_cuts(const Corners& c) {
  if (c.reason.refusal != Refusal::kNone || c.count == 0) return;
  Point p[HPmax + 2];
  int n = run.iPOINTcnt;
  for (int k = 0; k < n; ++k) p[k] = Point{run.PX[k + 1], run.PY[k + 1]};
  int m = n;
  if (c.closed) {
    int first = c.joined ? n : n - 1;
    p[first] = p[0], p[first + 1] = p[1];
    m = first + 2;
  }
  if (m != c.count + 2) broken("the plan's corners are not the outline's", result, result);
  for (int k = 1; k + 1 < m; ++k) {
    const Cut& x = c.cut[k - 1];
    if (x.state != CutState::kCut) continue;
    Point before = p[k - 1], corner = p[k], after = p[k + 1];
    // Rounding in the last places of the largest coordinate the cut is
    // worked out from.
    double scale = 1.0;
    for (Point q : {before, corner, after}) scale = std::fmax(scale, std::fmax(std::fabs(q.x), std::fabs(q.y)));
    double in = distance(before, corner), out = distance(corner, after);
    double tolerance = 1e-10 * scale;
    if (in > tolerance) {
      OnSide s = on_side(x.S, before, corner);
      if (s.off * in > tolerance || s.along < -tolerance / in || s.along > 1 + tolerance / in)
        broken("a cut that does not start on the side before its corner", result, result);
    }
    if (out > tolerance) {
      OnSide e = on_side(x.E, corner, after);
      if (e.off * out > tolerance || e.along < -tolerance / out || e.along > 1 + tolerance / out)
        broken("a cut that does not end on the side after its corner", result, result);
    }
    if (std::fabs(distance(x.S, corner) - x.t_in) > tolerance + 1e-9 * x.t_in ||
        std::fabs(distance(x.E, corner) - x.t_out) > tolerance + 1e-9 * x.t_out)
      broken("a cut whose ends do not lie at its legs from the corner", result, result);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3 || size > kMaxInput) return -1;
  init_run_state();
  for (const char* option : {kWidth[data[0] & 15], kGroupWidth[data[0] >> 4], kTest[data[1] & 7],
                             (data[1] & 8) != 0 ? "/a-10" : nullptr, (data[1] & 16) != 0 ? "/l" : nullptr,
                             (data[1] & 32) != 0 ? "/p" : nullptr, (data[1] & 64) != 0 ? "/r" : nullptr,
                             (data[1] & 128) != 0 ? "/k" : nullptr, kTwoLegs[data[2] & 7], kAngle[(data[2] >> 3) & 7],
                             (data[2] & 64) != 0 ? "/z" : nullptr})
    if (option != nullptr) opt(option);
  input = Input{data + 3, size - 3, 0};
  result_len = 0;

  // The run sequence of main, over streams in memory in place of the two
  // files. A stream in memory cannot fail to be read: a run that says so has
  // broken a rule too.
  open_stream(run.fp, false);
  open_stream(run.fpw, true);
  if (run_exchange(0) != kExitDone) {
    std::fprintf(stderr, "chamfer_fuzz: the input could not be read\n");
    std::abort();
  }
  tf_close(run.fp);
  if (!tf_close(run.fpw)) {
    std::fprintf(stderr, "chamfer_fuzz: writing the work file failed\n");
    std::abort();
  }
  check_result(input.data, input.size, result, result_len);
  check_cuts(plan_chamfer(chamfer_rule()));
  return 0;
}
