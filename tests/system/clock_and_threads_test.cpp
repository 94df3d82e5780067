// The wall clock that tests set and the thread that stops when asked.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>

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

}  // namespace
}  // namespace sorvel::system
