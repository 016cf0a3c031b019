#include <gtest/gtest.h>

#include <vector>

#include "platform/lock.h"

namespace {

// The stand-in try finds what `answers` says in turn, then kLockTaken.
std::vector<int> answers;
int tries;

int stand_in_try(const char* name) {
  EXPECT_STREQ(name, "chamfer.lock");
  int found = static_cast<std::size_t>(tries) < answers.size() ? answers[tries] : kLockTaken;
  ++tries;
  return found;
}

struct TryCase {
  const char* name;
  std::vector<int> answers;
  int found;  // what pf_lock_trying gives
  int tries;
};

// A lock file that keeps losing its name is one that cannot be opened, on
// every platform, past the last try; anything else a try finds is the answer.
TEST(LockTries, TriesAgainOnlyWhileTheFileLosesItsName) {
  const std::vector<int> lost_always(kLockTries, kLockLost);
  std::vector<int> lost_but_once(kLockTries - 1, kLockLost);
  lost_but_once.push_back(kLockHeld);
  const TryCase cases[] = {
      {"taken at once", {}, kLockTaken, 1},
      {"held at once", {kLockHeld}, kLockHeld, 1},
      {"failed at once", {kLockFailed}, kLockFailed, 1},
      {"lost twice, then taken", {kLockLost, kLockLost}, kLockTaken, 3},
      {"lost, then held", {kLockLost, kLockHeld}, kLockHeld, 2},
      {"lost on every try but the last", lost_but_once, kLockHeld, kLockTries},
      {"lost on every try", lost_always, kLockFailed, kLockTries},
  };
  for (const TryCase& c : cases) {
    answers = c.answers;
    tries = 0;
    EXPECT_EQ(pf_lock_trying("chamfer.lock", stand_in_try), c.found) << c.name;
    EXPECT_EQ(tries, c.tries) << c.name;
  }
}

}  // namespace
