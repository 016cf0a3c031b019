#include "exchange/reader.h"

#include <gtest/gtest.h>

#include <string>

#include "state/state.h"
#include "tests/support.h"

namespace {

using namespace std::string_literals;

class Reader : public testing::Test {
 protected:
  void SetUp() override { init_run_state(); }
};

TEST_F(Reader, PointForms) {
  read_exchange(
      "hp1 10 20\r\n"       // number, blank
      "hp2+ 30 40\r\n"      // number, '+'
      "hp3/ 50 60\r\n"      // number, '/'
      "hp4- 70 80\r\n"      // number, '-'
      "hp12- 90 100\r\n"    // two digits, '-'
      "hp12 1 1\r\n"        // two digits, blank: not a point
      "hp5x 1 1\r\n"        // not a point
      "hp25- 1 2\r\n"       // counted, not stored
      "hp-5- 3 4\r\n"       // counted, not stored
      "hp  4294967297 5 6\r\n"  // saturates, counted, not stored: would wrap to 1
      "hp6 7\r\n");         // y missing: keeps its value
  EXPECT_EQ(run.iPOINTcnt, 9);
  EXPECT_EQ(run.iPOINT, 6);
  const double x[] = {0, 10, 30, 50, 70, 0, 7};
  const double y[] = {0, 20, 40, 60, 80, 0, 0};
  for (int k = 0; k <= 6; ++k) {
    EXPECT_EQ(run.PX[k], x[k]) << k;
    EXPECT_EQ(run.PY[k], y[k]) << k;
  }
  EXPECT_EQ(run.PX[12], 90);
  EXPECT_EQ(run.PY[12], 100);
  EXPECT_EQ(run.PX[HPmax + 1], 0);
}

// A number that cannot be read leaves iPOINT as it was, and the point goes
// to that number.
TEST_F(Reader, UnreadablePointNumberKeepsTheLastOne) {
  read_exchange("hp3 1 1\r\nhpx 8 9\r\n");
  EXPECT_EQ(run.iPOINTcnt, 2);
  EXPECT_EQ(run.iPOINT, 3);
  EXPECT_EQ(run.PX[3], 8);
  EXPECT_EQ(run.PY[3], 9);
  read_exchange("hp25- 1 2\r\n");
  EXPECT_EQ(run.iPOINT, 25);
}

// Every point record is kept as read, in order, stored or not; a point number
// is marked as given only when a record stored it.
TEST_F(Reader, PointRecordsAsRead) {
  read_exchange(
      "hp1 10 20\r\n"
      "hpx 8 9\r\n"        // the number cannot be read: point 1 again
      "hp25- 1 2\r\n"      // not stored, but read
      "hp3 5\r\n"          // y cannot be read
      "hp4 z 6\r\n"        // nor x, and y is not read after it
      "hp12 1 1\r\n");     // no point record
  struct {
    int number;
    double x, y;
    bool has_number, has_x, has_y;
  } want[] = {
      {1, 10, 20, true, true, true},   {1, 8, 9, false, true, true},  {25, 1, 2, true, true, true},
      {3, 5, 0, true, true, false},    {4, 0, 0, true, false, false},
  };
  ASSERT_EQ(run.iPOINTcnt, 5);
  for (int k = 0; k < 5; ++k) {
    const PointRecord& r = run.records[k];
    EXPECT_EQ(r.has_number, want[k].has_number) << k;
    EXPECT_EQ(r.number, want[k].number) << k;
    EXPECT_EQ(r.has_x, want[k].has_x) << k;
    if (r.has_x) {
      EXPECT_EQ(r.x, want[k].x) << k;
    }
    EXPECT_EQ(r.has_y, want[k].has_y) << k;
    if (r.has_y) {
      EXPECT_EQ(r.y, want[k].y) << k;
    }
  }
  const bool given[] = {false, true, false, true, true, false};
  for (int k = 0; k <= 5; ++k) EXPECT_EQ(run.hasRecord[k], given[k]) << k;
  EXPECT_EQ(run.PX[1], 8);
  EXPECT_EQ(run.PX[3], 5);
}

// The first kRecordLog records are kept, and no more.
TEST_F(Reader, PointRecordsKeptUpToTheLog) {
  std::string in;
  for (int k = 0; k <= kRecordLog; ++k) in += "hp" + std::to_string(k % 10) + " " + std::to_string(k) + " 0\r\n";
  read_exchange(in);
  EXPECT_EQ(run.iPOINTcnt, kRecordLog + 1);
  EXPECT_EQ(run.records[kRecordLog - 1].x, kRecordLog - 1);
  EXPECT_EQ(run.records[kRecordLog - 1].number, (kRecordLog - 1) % 10);
}

TEST_F(Reader, PointTraceAtLevelThree) {
  run.isTest = 3;
  testing::internal::CaptureStdout();
  read_exchange("hp1 10 20\r\nhp3+ 5 6\r\nhp4/ 1.005 2\r\nhp5- -1 -2\r\nhp12- 1 1\r\nhp25- 1 2\r\n");
  std::string out = testing::internal::GetCapturedStdout();
  std::string points;
  for (std::size_t at = 0; (at = out.find("##  hp", at)) != std::string::npos; at = out.find('\n', at))
    points += out.substr(at, out.find('\n', at) + 1 - at);
  EXPECT_EQ(points,
            "##  hp1   10.00 20.00 \n"
            "##  hp4/  1.00 2.00 \n"
            "##  hp5-  -1.00 -2.00 \n");
}

// Each line read is traced with its number and its first piece, which ends
// at a NUL as a string does.
TEST_F(Reader, LineTraceAtLevelThree) {
  run.isTest = 3;
  testing::internal::CaptureStdout();
  read_exchange(std::string("lg1\r\n") + std::string(300, 'x') + "\r\nab" + '\0' + "cd\r\nend");
  std::string out = testing::internal::GetCapturedStdout();
  const std::string head = "## ---- JW_PATTERN()  jwc_temp.txt processing --------\n";
  EXPECT_EQ(out, head + "##  jd_x=0/0 : jd_x/jd_xmax  jd_limit=50000\n##  buf=(lg1\n)\n" +  //
                     head + "##  jd_x=1/0 : jd_x/jd_xmax  jd_limit=50000\n##  buf=(" + std::string(254, 'x') +
                     ")\n" +  //
                     head + "##  jd_x=3/0 : jd_x/jd_xmax  jd_limit=50000\n##  buf=(ab)\n" +  //
                     head + "##  jd_x=4/0 : jd_x/jd_xmax  jd_limit=50000\n##  buf=(end)\n");
}

TEST_F(Reader, ScalesAndAttributes) {
  read_exchange(
      "hs 2 0.5 50\r\n"
      "lga\r\nlg3\r\n"
      "ly1A\r\n"
      "lt20\r\nlt5\r\nlt6\r\n"  // a first 20 leaves the mark: 5 is taken
      "lcx\r\nlc7\r\n"          // unreadable: the current 1 is taken
      "pnb\r\n");
  EXPECT_EQ(run.G_SCALE[0], 2);
  EXPECT_EQ(run.G_SCALE[1], 0.5);
  EXPECT_EQ(run.G_SCALE[2], 50);
  EXPECT_EQ(run.G_SCALE[3], 1);
  EXPECT_EQ(run.G_SCALE[15], 1);
  EXPECT_EQ(run.GROUP, 3);
  EXPECT_EQ(run.GROUPi, 10);
  EXPECT_EQ(run.LAYER, 26);
  EXPECT_EQ(run.LAYERi, 26);
  EXPECT_EQ(run.TYPE, 6);
  EXPECT_EQ(run.TYPEi, 5);
  EXPECT_EQ(run.COLOR, 7);
  EXPECT_EQ(run.COLORi, 1);
  EXPECT_EQ(run.TENS, 11);
  EXPECT_EQ(run.TENSi, 11);
}

TEST_F(Reader, NoAttributeRecordsKeepTheMarks) {
  read_exchange("hp1 1 1\r\n");
  EXPECT_EQ(run.GROUP, 0);
  EXPECT_EQ(run.GROUPi, kNotSeen);
  EXPECT_EQ(run.COLORi, kNotSeen);
  EXPECT_EQ(run.MOJISi, kNotSeen);
}

TEST_F(Reader, TextKindFirstSizeRecord) {
  read_exchange("cn0 3.5 3.5 0.5 2\r\ncn4\r\ncn0 1 1 1 1\r\n");
  EXPECT_EQ(run.MOJIS, 0);
  EXPECT_EQ(run.MOJISi, 0);
  EXPECT_EQ(run.MOJIWi, 3.5);
  EXPECT_EQ(run.MOJIHi, 3.5);
  EXPECT_EQ(run.MOJIDi, 0.5);
  EXPECT_EQ(run.MOJICi, 2);
  EXPECT_EQ(run.MOJI_W, 1);
}

TEST_F(Reader, TextKindFirstNumberedRecord) {
  read_exchange("cn\"abc\r\ncn4\r\ncn0 1 2 3 4\r\ncn7\r\n");
  EXPECT_EQ(run.MOJIS, 7);
  EXPECT_EQ(run.MOJISi, 4);
  EXPECT_EQ(run.MOJIWi, -20.0);
  EXPECT_EQ(run.MOJICi, kNotSeen);
  EXPECT_EQ(run.MOJI_W, 1);
  EXPECT_EQ(run.MOJI_C, 4);
}

// Each row on a fresh run state: the progress its records leave.
TEST_F(Reader, Progress) {
  const struct {
    const char* input;
    int stepcnt;
  } rows[] = {
      {"hq\r\n", 1},
      {"hh 1\r\n", 2},
      {"hh1\r\n", 0},                  // the '1' must stand at position 3
      {"hh 2\r\n", 0},
      {" 0 0 1 1\r\n", 3},
      {" 1 1 1 1\r\n", 0},             // no length
      {" 0 0 0 1\r\n", 3},             // y alone differs
      {"hh 1\r\nhq\r\n", 1},           // the last record's progress counts
      {"hh 1\r\n 5 5 5 5\r\n", 2},      // a line without length changes nothing
      {" 0 0 1 1\r\nhq\r\n \r\n", 3},  // a bare blank keeps the last values
  };
  for (const auto& r : rows) {
    init_run_state();
    run.isTest = 2;  // line records are read only for the traces that show stepcnt
    read_exchange(r.input);
    EXPECT_EQ(run.stepcnt, r.stepcnt) << r.input;
  }
  init_run_state();
  run.isTest = 2;
  read_exchange(" 0 0 1 1\r\n \r\n");
  EXPECT_EQ(run.ILINEx2, 1);  // the bare blank read nothing
}

// stepcnt shows only in the traces of levels 2 and 3: the other levels do not
// read line records at all.
TEST_F(Reader, LineRecordsReadOnlyForTheTracesThatShowThem) {
  for (int level = 0; level <= 6; ++level) {
    init_run_state();
    run.isTest = level;
    testing::internal::CaptureStdout();  // the level 3 trace
    read_exchange(" 0 0 1 1\r\n");
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(run.stepcnt, level == 2 || level == 3 ? 3 : 0) << level;
    EXPECT_EQ(run.ILINEx2, level == 2 || level == 3 ? 1 : 0) << level;
  }
}

TEST_F(Reader, CopiesCommentAndBzLinesInOrder) {
  EXPECT_EQ(read_exchange("# one\r\nhp1 1 1\r\nbz 2\r\nb\r\n#\r\nlg1\r\n"), "# one\r\nbz 2\r\n#\r\n");
}

// A long line is one record: its first piece decides its kind, and it is
// copied whole, never cut into records of its own.
TEST_F(Reader, LongLineIsOneRecord) {
  std::string comment = std::string("#") + std::string(300, 'c') + "#";
  std::string point = std::string("hp1 1 2") + std::string(247, ' ') + "hp2 5 5";  // second piece looks like a point
  std::string skipped = std::string("xx") + std::string(252, ' ') + "# not a comment";
  EXPECT_EQ(read_exchange(comment + "\r\n" + point + "\r\n" + skipped + "\r\n"), comment + "\r\n");
  EXPECT_EQ(run.iPOINTcnt, 1);
  EXPECT_EQ(run.PX[1], 1);
  EXPECT_EQ(run.PX[2], 0);
  // exactly 254 characters: the line end arrives as a piece of its own
  std::string full = std::string("bz") + std::string(252, 'z');
  EXPECT_EQ(read_exchange(full + "\r\nbz\r\n"), full + "\r\nbz\r\n");
}

// A copied line always ends with a line end, also the last line of a file
// that has none, long or short.
TEST_F(Reader, CopiedLastLineGetsALineEnd) {
  EXPECT_EQ(read_exchange("# last"), "# last\r\n");
  std::string full = std::string("#") + std::string(253, 'z');
  EXPECT_EQ(read_exchange(full), full + "\r\n");
  std::string longer = std::string("#") + std::string(400, 'z');
  EXPECT_EQ(read_exchange(longer), longer + "\r\n");
}

TEST_F(Reader, CopiesEveryByte) {
  std::string line = "#\0a\rb\x1a\x83\x7C\xff"s;
  EXPECT_EQ(read_exchange(line + "\r\nbz\0\r\n"s), line + "\r\nbz\0\r\n"s);
}

// A UTF-8 byte order mark at the very start is skipped, and the file reads
// as it would without it; anywhere else it is a byte like any other.
TEST_F(Reader, ByteOrderMarkOnlyAtTheStartIsSkipped) {
  const std::string mark = "\xEF\xBB\xBF";
  EXPECT_EQ(read_exchange(mark + "hp1 10 20\r\n"), "");
  EXPECT_EQ(run.iPOINTcnt, 1);
  EXPECT_EQ(run.PX[1], 10);
  EXPECT_EQ(run.PY[1], 20);
  init_run_state();
  // Its first line of 253 characters after the mark is still one piece.
  std::string comment = std::string("#") + std::string(252, 'c');
  EXPECT_EQ(read_exchange(mark + comment + "\r\nhp1 1 1\r\n"), comment + "\r\n");
  EXPECT_EQ(run.iPOINTcnt, 1);
  init_run_state();
  EXPECT_EQ(read_exchange("# a\r\n" + mark + "hp1 10 20\r\n#" + mark + "\r\n"), "# a\r\n#" + mark + "\r\n");
  EXPECT_EQ(run.iPOINTcnt, 0);
  init_run_state();
  EXPECT_EQ(read_exchange("\xEF\xBB"), "");  // a mark cut short: two bytes of a line, no record
  EXPECT_EQ(read_exchange(mark), "");
}

// Reading stops after jd_limit lines, pieces counted.
TEST_F(Reader, StopsAtTheLimit) {
  std::string in = scratch_path("in");
  write_bytes(in, std::string("#1\r\n#") + std::string(300, '2') + "\r\n#3\r\n#4\r\n");
  begin_output();
  ASSERT_TRUE(tf_open_read(run.fp, in.c_str()));
  JW_PATTERN(5, 3);
  tf_close(run.fp);
  EXPECT_EQ(end_output(), std::string("#1\r\n#") + std::string(300, '2') + "\r\n");
}

}  // namespace
