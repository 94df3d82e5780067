// The wall clock that tests set, the thread that stops when asked, and the processors the process
// may use following its affinity.
#include <sched.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <optional>

#include "on_processors.h"
#include "system/processors.h"
#include "system/thread.h"
#include "system/wall_clock.h"

namespace sorvel::system {
namespace {

using namespace std::chrono_literals;

TEST(WallClock, ReadsTheSetTimeWhileASetClockLivesAndTheRealOneAfter) {
  const WallTime at{std::chrono::seconds(1'741'356'202)};
  {
    ScopedWallClock clock(at);
    EXPECT_EQ(Now(), at);
    clock.Advance(90s);
    EXPECT_EQ(Now(), at + 90s);
  }
  const auto before = std::chrono::system_clock::now();
  const WallTime now = Now();
  EXPECT_GE(now, before);
  EXPECT_LE(now, std::chrono::system_clock::now());
}

TEST(Thread, StopsWhenAskedAndIsJoinedWhenItGoes) {
  std::atomic<int> laps = 0;
  std::atomic<bool> ended = false;
  {
    Thread worker([&](std::stop_token stop) {
      while (!stop.stop_requested()) {
        ++laps;
        std::this_thread::sleep_for(1ms);
      }
      ended = true;
    });
    while (laps == 0) std::this_thread::yield();
    EXPECT_FALSE(ended);
  }
  EXPECT_TRUE(ended) << "going asks the body to stop and waits for it";

  Thread once([&] { laps = -1; });
  once.Join();
  EXPECT_EQ(laps, -1);
  once.Join();  // nothing left to wait for
  once = Thread([&](std::stop_token stop) {
    while (!stop.stop_requested()) std::this_thread::sleep_for(1ms);
  });
  once.RequestStop();
  once.Join();
}

TEST(Processors, TheCountFollowsTheAffinityOfTheProcess) {
  EXPECT_EQ(test_support::OnProcessors(1, [] { return int(UsableProcessors()); }), 1);
  if (const auto two = test_support::OnProcessors(2, [] { return int(UsableProcessors()); })) {
    // A quota of the control group may allow fewer.
    EXPECT_EQ(*two, int(std::min(2u, UsableProcessors())));
  }
  cpu_set_t allowed;
  ASSERT_EQ(::sched_getaffinity(0, sizeof allowed, &allowed), 0);
  EXPECT_LE(UsableProcessors(), unsigned(CPU_COUNT(&allowed)));
  EXPECT_GE(UsableProcessors(), 1u);
}

TEST(Processors, AQuotaAllowsItsShareOfPeriodsRoundedUp) {
  struct Case {
    const char* cpuMax;
    std::optional<unsigned> processors;
  };
  const Case cases[] = {
      {"max 100000", std::nullopt}, {"200000 100000", 2u}, {"150000 100000", 2u}, {"50000 100000", 1u},
      {"100000", std::nullopt},     {"", std::nullopt},    {"0 100000", std::nullopt}, {"x 100000", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(ProcessorsOfQuota(c.cpuMax), c.processors) << c.cpuMax;
}

}  // namespace
}  // namespace sorvel::system
