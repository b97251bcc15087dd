// Trying again for a while, on a simulated clock: how many tries, how far apart,
// and where it stops.
#include "platform/base/retry.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/unit/simulated_clock.h"

namespace {

TEST(RetryFor, TriesEveryIntervalUntilSuccessOrTheLimitAndNeverPastIt) {
  struct Case {
    const char* what;
    std::uint32_t start;        // the clock at the first try
    int succeedsAtTry;          // 0: never
    std::uint32_t tryCostMs;    // what each try itself takes
    std::uint32_t oversleepMs;  // how much longer than asked each wait takes
    bool succeeds;
    int tries;
    std::uint32_t lastTryAtMs;  // after the first one
  } cases[] = {
      {"free at once: one try, no wait", 1000, 1, 0, 0, true, 1, 0},
      {"free on the fourth try: three waits of 10 ms", 1000, 4, 0, 0, true, 4, 30},
      {"free on the last try, at 500 ms", 1000, 51, 0, 0, true, 51, 500},
      {"never free: tries at 0, 10, ... 500 ms, 51 in all", 1000, 0, 0, 0, false, 51, 500},
      {"waits that take 16 ms, as on a coarse system timer: one try just past the limit", 1000, 0, 0, 6, false, 33,
       506},
      {"a try that takes 200 ms: three tries, the last past 400 ms", 1000, 0, 200, 0, false, 3, 420},
      {"the millisecond count wraps around during the retries", 0xFFFFFF00u, 0, 0, 0, false, 51, 500},
  };
  for (const Case& c : cases) {
    SimulatedClock clock(c.start, c.oversleepMs);
    std::vector<std::uint32_t> triedAt;
    const bool succeeded = RetryFor(
        [&] {
          triedAt.push_back(clock.NowMs() - c.start);
          clock.Spend(c.tryCostMs);
          return static_cast<int>(triedAt.size()) == c.succeedsAtTry;
        },
        10, 500, clock);
    EXPECT_EQ(succeeded, c.succeeds) << c.what;
    ASSERT_EQ(static_cast<int>(triedAt.size()), c.tries) << c.what;
    EXPECT_EQ(triedAt.front(), 0u) << c.what << ": the first try does not wait";
    EXPECT_EQ(triedAt.back(), c.lastTryAtMs) << c.what;
    for (std::uint32_t wait : clock.waits) {
      EXPECT_LE(wait, 10u) << c.what << ": never a wait longer than the interval";
      EXPECT_GT(wait, 0u) << c.what;
    }
    EXPECT_EQ(clock.waits.size(), triedAt.size() - 1) << c.what << ": a wait between tries, none after the last";
  }
}

TEST(RetryFor, TheLastWaitIsCutShortToEndAtTheLimit) {
  // 10 ms apart, 25 ms in all: tries at 0, 10, 20 and 25.
  SimulatedClock clock(0, 0);
  std::vector<std::uint32_t> triedAt;
  EXPECT_FALSE(RetryFor([&] { return triedAt.push_back(clock.NowMs()), false; }, 10, 25, clock));
  EXPECT_EQ(triedAt, (std::vector<std::uint32_t>{0, 10, 20, 25}));
  EXPECT_EQ(clock.waits, (std::vector<std::uint32_t>{10, 10, 5}));
}

}  // namespace
