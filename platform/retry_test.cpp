#include "platform/retry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Codes = std::vector<unsigned long>;
using Pauses = std::vector<unsigned>;

// The stand-in rename fails with the given errors in turn, then succeeds.
Codes answers;
std::size_t tries;
Pauses pauses;

unsigned long stand_in_rename(const char* from, const char* to) {
  EXPECT_STREQ(from, "JWC_TEMP.$$$");
  EXPECT_STREQ(to, "JWC_TEMP.TXT");
  return tries < answers.size() ? answers[tries++] : (++tries, 0);
}

void stand_in_pause(unsigned ms) { pauses.push_back(ms); }

struct RetryCase {
  const char* name;
  Codes answers;   // what the tries before the first success fail with
  bool done;       // the rename is reported done
  std::size_t tries;
  Pauses pauses;
};

class RenameRetry : public testing::TestWithParam<RetryCase> {};

TEST_P(RenameRetry, TriesAgainOnlyWhileHeld) {
  const RetryCase& c = GetParam();
  answers = c.answers;
  tries = 0;
  pauses.clear();
  EXPECT_EQ(pf_rename_retrying("JWC_TEMP.$$$", "JWC_TEMP.TXT", stand_in_rename, stand_in_pause), c.done);
  EXPECT_EQ(tries, c.tries);
  EXPECT_EQ(pauses, c.pauses);
}

// Pauses of 10 ms doubling: 10 20 40 80 160 320 add up to 630, and the last
// one is cut to the 370 ms left of the second; no pause follows.
const Pauses kAllPauses = {10, 20, 40, 80, 160, 320, 370};
const Codes kHeldPastBound(8, 5);

INSTANTIATE_TEST_SUITE_P(
    Cases, RenameRetry,
    testing::Values(
        RetryCase{"free", {}, true, 1, {}},
        RetryCase{"access_denied_once", {5}, true, 2, {10}},
        RetryCase{"sharing_violation_once", {32}, true, 2, {10}},
        RetryCase{"both_errors_in_turn", {32, 5, 32}, true, 4, {10, 20, 40}},
        RetryCase{"held_through_the_last_pause", Codes(7, 32), true, 8, kAllPauses},
        RetryCase{"held_one_try_past_the_bound", kHeldPastBound, false, 8, kAllPauses},
        RetryCase{"held_for_good", Codes(100, 32), false, 8, kAllPauses},
        RetryCase{"file_not_found_is_final", {2}, false, 1, {}},
        RetryCase{"error_4_is_final", {4}, false, 1, {}},
        RetryCase{"error_6_is_final", {6}, false, 1, {}},
        RetryCase{"error_31_is_final", {31}, false, 1, {}},
        RetryCase{"lock_violation_33_is_final", {33}, false, 1, {}},
        RetryCase{"held_then_not_found", {5, 5, 2}, false, 3, {10, 20}}),
    [](const testing::TestParamInfo<RetryCase>& info) { return std::string(info.param.name); });

}  // namespace
