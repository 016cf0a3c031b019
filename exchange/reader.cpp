#include "exchange/reader.h"

#include <cstdio>
#include <cstring>

#include "exchange/scan.h"
#include "platform/textfile.h"
#include "state/state.h"

namespace {

// The character at `pos`, or NUL past the end of the line: no record test
// looks for NUL, so a position the line does not reach never matches.
char at(const char* line, std::size_t n, std::size_t pos) { return pos < n ? line[pos] : '\0'; }

bool kind(const char* line, std::size_t n, const char* two) {
  return at(line, n, 0) == two[0] && at(line, n, 1) == two[1];
}

// The line from `pos` on, for reading numbers.
Scan from(const char* line, std::size_t n, std::size_t pos) {
  return Scan{line + (pos < n ? pos : n), line + n};
}

// The first-value rule: an initial attribute takes the current value while
// it still holds the mark of one not seen. The mark is the plain value 20: a
// first value of 20 read from a record is taken as not seen, so the next
// value read is taken too.
void first_value(int& initial, int current) {
  if (initial == kNotSeen) initial = current;
}

// The numbers of a record are read as one sscanf call reads them: each
// conversion is chained to the one before with &&, so that the first that
// fails ends the record and every variable from it on keeps its value.

// " x1 y1 x2 y2": a line of the drawing; only whether it has length is kept.
// Only the traces of levels 2 and 3 show that (stepcnt), and its numbers take
// half the reader's work on a large file: without those traces the record is
// not read at all.
void read_line_record(const char* line, std::size_t n) {
  if (!traces_run() && !traces_records()) return;
  Scan s = from(line, n, 1);
  scan_real(s, run.ILINEx1) && scan_real(s, run.ILINEy1) && scan_real(s, run.ILINEx2) &&
      scan_real(s, run.ILINEy2);
  if (run.ILINEx1 != run.ILINEx2 || run.ILINEy1 != run.ILINEy2) run.stepcnt = 3;
}

// Keeps a point record as read, for the outline companion: the first
// kRecordLog of them.
void log_point(bool has_number, double x, bool has_x, double y, bool has_y) {
  int k = run.iPOINTcnt - 1;
  if (k >= kRecordLog) return;
  run.records[k] = PointRecord{run.iPOINT, x, y, has_number, has_x, has_y};
}

// "hpN x y": point N of the outline. The form is told by positions 3 and 4
// alone: ' ', '+', '/' or '-' at position 3 (a one-digit N), or else '-' at
// position 4 (a two-digit N); any other "hp" line is no point record. The
// number is then read as "%d" reads it, so "hpx 8 9" is a point record whose
// number cannot be read: it keeps the number of the one before.
void read_point(const char* line, std::size_t n) {
  char c3 = at(line, n, 3);
  std::size_t coords;
  const char* mark;  // shown in the trace after the number; none for '+' and two digits
  if (c3 == ' ') {
    coords = 3, mark = " ";
  } else if (c3 == '+') {
    coords = 4, mark = nullptr;
  } else if (c3 == '/' || c3 == '-') {
    coords = 4, mark = c3 == '/' ? "/" : "-";
  } else if (at(line, n, 4) == '-') {
    coords = 5, mark = nullptr;
  } else {
    return;
  }
  ++run.iPOINTcnt;
  Scan number = from(line, n, 2);
  bool has_number = scan_dec(number, run.iPOINT);
  Scan xy = from(line, n, coords);
  double x = 0.0, y = 0.0;
  bool has_x = scan_real(xy, x);
  bool has_y = has_x && scan_real(xy, y);
  log_point(has_number, x, has_x, y, has_y);
  if (run.iPOINT < 0 || run.iPOINT > HPmax) return;  // counted, not stored
  run.hasRecord[run.iPOINT] = true;
  if (has_x) run.PX[run.iPOINT] = x;
  if (has_y) run.PY[run.iPOINT] = y;
  if (mark != nullptr && traces_records())
    std::printf("##  hp%d%s  %.2f %.2f \n", run.iPOINT, mark, run.PX[run.iPOINT], run.PY[run.iPOINT]);
}

// "hs s0 ... s15": the scale of each layer group.
void read_scales(const char* line, std::size_t n) {
  Scan s = from(line, n, 3);
  for (double& scale : run.G_SCALE)
    if (!scan_real(s, scale)) break;  // the rest keep their scales
}

// "cnK" sets the text kind, "cn0 w h d c" the size of text kind 0; the first
// such record fixes the initial text kind.
void read_text_kind(const char* line, std::size_t n) {
  char c2 = at(line, n, 2);
  if (c2 == '"') return;
  if (c2 != '0') {
    Scan s = from(line, n, 2);
    scan_dec(s, run.MOJIS);
    first_value(run.MOJISi, run.MOJIS);
    return;
  }
  run.MOJIS = 0;
  Scan s = from(line, n, 3);
  scan_real(s, run.MOJI_W) && scan_real(s, run.MOJI_H) && scan_real(s, run.MOJI_D) &&
      scan_dec(s, run.MOJI_C);
  if (run.MOJISi == kNotSeen) {
    run.MOJISi = 0;
    run.MOJIWi = run.MOJI_W;
    run.MOJIHi = run.MOJI_H;
    run.MOJIDi = run.MOJI_D;
    run.MOJICi = run.MOJI_C;
  }
}

// "lgX", "lyX", "pnX" (hexadecimal) and "ltN", "lcN" (decimal): an attribute.
void read_attribute(const char* line, std::size_t n, bool hex, int& current, int& initial) {
  Scan s = from(line, n, 2);
  hex ? scan_hex(s, current) : scan_dec(s, current);
  first_value(initial, current);
}

// True for the lines that are copied into the result unchanged.
bool copies_through(const char* line, std::size_t n) {
  return at(line, n, 0) == '#' || kind(line, n, "bz");
}

// Handles one record, given its first piece of n characters.
void read_record(const char* line, std::size_t n) {
  if (at(line, n, 0) == ' ') read_line_record(line, n);
  else if (kind(line, n, "hq")) run.stepcnt = 1;
  else if (kind(line, n, "hh")) { if (at(line, n, 3) == '1') run.stepcnt = 2; }
  else if (kind(line, n, "hp")) read_point(line, n);
  else if (kind(line, n, "hs")) read_scales(line, n);
  else if (kind(line, n, "lg")) read_attribute(line, n, true, run.GROUP, run.GROUPi);
  else if (kind(line, n, "ly")) read_attribute(line, n, true, run.LAYER, run.LAYERi);
  else if (kind(line, n, "lt")) read_attribute(line, n, false, run.TYPE, run.TYPEi);
  else if (kind(line, n, "lc")) read_attribute(line, n, false, run.COLOR, run.COLORi);
  else if (kind(line, n, "pn")) read_attribute(line, n, true, run.TENS, run.TENSi);
  else if (kind(line, n, "cn")) read_text_kind(line, n);
}

}  // namespace

int JW_PATTERN(unsigned jd_xmax, unsigned jd_limit) {
  // A file saved by an editor that marks it as UTF-8 (the byte order mark)
  // reads as it would without the mark, which would otherwise spoil its
  // first record. A mark anywhere else is a byte like any other.
  tf_skip(run.fp, "\xEF\xBB\xBF", 3);
  // Each piece is read where it lies in the file's buffer, until the next.
  const char* piece = nullptr;
  unsigned jd_x = 0;
  while (jd_x != jd_limit) {
    std::size_t n = tf_read_piece(run.fp, piece);
    if (n == 0) break;
    if (traces_records()) {
      std::printf("## ---- JW_PATTERN()  jwc_temp.txt processing --------\n");
      std::printf("##  jd_x=%u/%u : jd_x/jd_xmax  jd_limit=%u\n", jd_x, jd_xmax, jd_limit);
      std::printf("##  buf=(%.*s)\n", static_cast<int>(n), piece);  // up to a NUL, as %s
    }
    read_record(piece, n);
    bool copy = copies_through(piece, n);
    if (copy) tf_write_piece(run.fpw, piece, n);
    ++jd_x;

    // The rest of a long line is part of the same record: copied with it
    // when it is copied, and never read as a record of its own.
    bool has_line_end = piece[n - 1] == '\n';
    while (!tf_ends_line(piece, n) && jd_x != jd_limit && (n = tf_read_piece(run.fp, piece)) > 0) {
      if (copy) tf_write_piece(run.fpw, piece, n);
      has_line_end = piece[n - 1] == '\n';
      ++jd_x;
    }
    if (copy && !has_line_end) tf_write(run.fpw, "\n", 1);
  }
  return 0;
}
