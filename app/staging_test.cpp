#include "app/staging.h"

#include <gtest/gtest.h>

namespace {

// Which file of the host's a run takes: the newest, a tie kept as it stood
// (to the host's name over "JWC_TEMP.TXT", to "JWC_TEMP.TXT" over a
// left-over); the last result is no file of the host's, and the host's name
// wins over a left-over however their times stand.
TEST(Staging, TakesTheNewestFileOfTheHosts) {
  constexpr bool host = true, exchange = true, last = true, left = true, e_after_h = true, l_after_e = true;
  const struct {
    HostFiles found;
    Take take;
    const char* what;
  } rows[] = {
      {{}, Take::kNone, "nothing there"},
      {{host}, Take::kHostFile, "the host's file alone"},
      {{host, exchange, last}, Take::kHostFile, "a new file beside the last result"},
      {{host, exchange, !last, !left, !e_after_h}, Take::kHostFile, "an input that came first, or as it came"},
      {{host, exchange, !last, !left, e_after_h}, Take::kInPlace, "an input that came after the host's file"},
      {{host, exchange, last, !left, e_after_h}, Take::kHostFile, "the last result is no input, however new"},
      {{host, !exchange, !last, left}, Take::kHostFile, "the host's file over a left-over"},
      {{!host, !exchange, !last, left}, Take::kLeftOver, "a left-over alone"},
      {{!host, exchange, last, left, !e_after_h, !l_after_e}, Take::kLeftOver,
       "a left-over older than the last result"},
      {{!host, exchange, !last, left, !e_after_h, l_after_e}, Take::kLeftOver, "a left-over newer than an input"},
      {{!host, exchange, !last, left, !e_after_h, !l_after_e}, Take::kInPlace, "an input newer, or as new"},
      {{!host, exchange}, Take::kInPlace, "an input alone"},
      {{!host, exchange, last}, Take::kInPlace, "the last result alone, refused there"},
      {{host, exchange, !last, left, e_after_h, l_after_e}, Take::kLeftOver, "the newest of all three"},
  };
  for (const auto& r : rows) EXPECT_EQ(take(r.found), r.take) << r.what;
}

}  // namespace
