// The run state: every setting of the run and everything taken from the
// exchange file, shared by the whole program for one run, and the test
// levels that every part of the program reads alike. The exit statuses are
// in state/exit.h.
//
// Glossary: the names of the program's original design that the code uses,
// kept as they were (domain words in romanised Japanese), each with what it
// holds or does and where it lives. In RunState below:
//   Men          the size of the cuts from /c (men: the face a chamfer cuts);
//                what it measures under each rule: CutRule::size
//                (geometry/corners.h)
//   GMen         the size from /g, to be divided by the layer group's scale
//   isTest       the test level, from /t
//   wSCLR        the value of /a, shown only in the option trace
//   PX, PY       the points' x and y, by point number
//   iPOINT       the number of the last point record read
//   iPOINTcnt    how many point records were read
//   G_SCALE      the scale of each of the 16 layer groups (the "hs" record)
//   GROUP LAYER  the current layer group and layer ("lg", "ly")
//   TYPE COLOR   the current line type and line colour ("lt", "lc")
//   TENS         the current pen ("pn")
//   MOJIS        the current text kind ("cn"; moji: text)
//   MOJI_W _H _D _C  the width, height, spacing and colour of text kind 0
//   GROUPi ... MOJICi  the first value of each attribute (i: initial),
//                given back to the host at the end of the result
//   stepcnt      how far the reader got through the file, for the traces
//   ILINEx1 ...  the two end points of the latest line record
//   KYlengTotal  a length total in the level-2 trailer; nothing adds to it
//   fp, fpw      the exchange file "JWC_TEMP.TXT" and the work file
// Elsewhere:
//   HPmax        the highest point number stored, and the most point records
//                (below)
//   jd_xmax      the staging copy's count of lines (app/main.cpp, app/run.h);
//                jd_limit the most lines the reader reads (exchange/reader.h)
//   opt          one command-line option (app/options.h)
//   Tcopy        the staging copy (app/staging.h)
//   JW_PATTERN   the record reader (exchange/reader.h)
//   TOBARIKU     the chamfer: cuts the corners, draws the outline (app/chamfer.h)
//   Ccnt         the level-2 trace line of the chamfer: the outline's point
//                count, the width (app/chamfer.cpp)
//   IniZokusei   writes the first attributes back (zokusei: attribute;
//                exchange/records.h)
//   Sen, Kdci    write a segment and an arc record (sen: line;
//                exchange/records.h); the original writers that no run calls
//                are in exchange/other_records.h
#pragma once

#include "platform/textfile.h"
#include "state/exit.h"

// The largest point number stored, and the most point records the chamfer
// takes.
inline constexpr int HPmax = 19;

// The mark of an initial attribute not seen yet (see the first-value rule).
// It is a plain value: a first attribute of 20 leaves the mark, so the next
// value read is taken as the first.
inline constexpr int kNotSeen = 20;

// The point records as read, kept for the developers' outline companion and
// for telling which outline points no record gave: the first kRecordLog of
// them, with a mark for each value that could not be read.
inline constexpr int kRecordLog = 64;
struct PointRecord {
  int number;  // the number as read; the last one's when it could not be read
  double x, y;
  bool has_number, has_x, has_y;
};

// An option whose value was out of range, as given (cut short), and why.
inline constexpr int kIgnoredMax = 8;
struct IgnoredOption {
  char text[40];
  const char* why;
};

struct RunState {
  // Settings, from the command line, kept as the options gave them.
  double Men = 5.0;    // the size from /c (CutRule::size says what it measures)
  double GMen = -50.0; // size to divide by the group scale; <= 0: none given
  int isTest = 0;      // test level 0 to 6; 0 is a normal run
  int wSCLR = 0;       // value of /a, shown only in the option trace
  // The drafter's switches, all off unless given: each cut its size from
  // its corner (/l, equal legs), the corners whose cut does not fit left
  // sharp (/p), the reason for a refusal written into the result (/r), every
  // corner rounded with an arc of the size as its radius (/k). Which kind of
  // cut counts when several are on: cut_kind (geometry/corners.h).
  bool isLeg = false;
  bool isPartial = false;
  bool isReason = false;
  bool isRound = false;
  // Two legs (/j): the second leg, on each corner's outgoing side, in the
  // units of the width; 0 when off. A leg and an angle (/v): the angle in
  // degrees between each cut and its incoming side; 0 when off. Closing
  // every outline (/z).
  double JMen = 0.0;
  double VAngle = 0.0;
  bool isClose = false;
  // The /c, /g, /j and /v values that were out of range and left the
  // setting as it was, for the trace: the first kIgnoredMax of them.
  IgnoredOption ignored[kIgnoredMax] = {};
  int ignoredCount = 0;

  // The outline's points, by point number: entries 0 to HPmax as read, and
  // one more that nothing writes (the chamfer closes an outline in its own
  // copy of the points).
  double PX[HPmax + 2] = {};
  double PY[HPmax + 2] = {};
  int iPOINT = 0;      // number of the last point record read
  int iPOINTcnt = 0;   // how many point records were read
  bool hasRecord[HPmax + 1] = {};  // a point record gave this number
  PointRecord records[kRecordLog] = {};  // the first point records, in order

  double G_SCALE[16] = {1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0,
                        1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0};

  // Current attributes: the last value read.
  int GROUP = 0;
  int LAYER = 0;
  int TYPE = 1;
  int COLOR = 1;
  int TENS = 1;
  int MOJIS = 1;       // text kind
  double MOJI_W = 0.0; // width, height, spacing and colour of text kind 0
  double MOJI_H = 0.0;
  double MOJI_D = 0.0;
  int MOJI_C = 0;

  // Initial attributes: the first value of each seen in the exchange file,
  // written back at the end so that the host gets its attributes back. Each
  // holds its mark (kNotSeen, or -20.0 and 20.0 for the text size) until then.
  int GROUPi = kNotSeen;
  int LAYERi = kNotSeen;
  int TYPEi = kNotSeen;
  int COLORi = kNotSeen;
  int TENSi = kNotSeen;
  int MOJISi = kNotSeen;
  double MOJIWi = -20.0;
  double MOJIHi = 20.0;
  double MOJIDi = 20.0;
  int MOJICi = kNotSeen;

  // Reader progress, shown only in traces: 1 after "hq", 2 after "hh..1",
  // 3 after a line record with two different end points.
  int stepcnt = 0;
  double ILINEx1 = 0.0;  // end points of the latest line record
  double ILINEy1 = 0.0;
  double ILINEx2 = 0.0;
  double ILINEy2 = 0.0;
  double KYlengTotal = 0.0;  // shown in the level-2 trailer; nothing adds to it

  TextFile fp;   // the exchange file "JWC_TEMP.TXT", while the reader runs
  TextFile fpw;  // the work file "JWC_TEMP.$$$", from staging to the end
};

// The run state of this run: it holds the initial values above when the
// program starts.
extern RunState run;

// The test levels (/t), which are not cumulative:
//
//   level  | chamfer's input and  | option and staging notes, the  | trace of every | option | result left in
//          | its refusal reason   | Ccnt line, the trailer written | line and point | trace  | the work file,
//          |                      | into the result                | read, end lines|        | not put back
//   -------+----------------------+--------------------------------+----------------+--------+---------------
//   0      |                      |                                |                |        |
//   1      | yes                  |                                |                |        | yes
//   2      | yes                  | yes                            |                |        | yes
//   3      | yes                  |                                | yes            | yes    | yes
//   4 to 6 | yes                  |                                |                | yes    | yes
//
// One writer that no run calls reads the level too: SL4out writes two
// decimals at level 1 (exchange/other_records.cpp).
inline bool traces_input() { return run.isTest > 0; }
inline bool traces_run() { return run.isTest == 2; }
inline bool traces_records() { return run.isTest == 3; }
inline bool traces_options() { return run.isTest > 2; }
inline bool keeps_work_file() { return run.isTest != 0; }

// Gives every variable of the run state its initial value again, for another
// run in the same process.
void init_run_state();
