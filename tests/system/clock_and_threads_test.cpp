// The wall clock that tests set and the thread that stops when asked.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <vector>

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
    Thread worker([&](StopToken stop) {
      while (!stop.StopRequested()) {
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
  once = Thread([&](StopToken stop) {
    while (!stop.StopRequested()) std::this_thread::sleep_for(1ms);
  });
  once.RequestStop();
  once.Join();
}

// A waiter woken by its stop callback leaves and destroys the callback while the stop may still be
// running it; the standard library's callbacks lose that wake-up on Windows now and then, and the
// join never returns.
TEST(Thread, ThreadsWokenByTheirStopCallbacksEndWhenStoppedRightAfterTheyStart) {
  for (int round = 0; round < 500; ++round) {
    std::mutex lock;
    std::condition_variable wake;
    std::vector<Thread> waiters;
    for (int i = 0; i < 4; ++i) {
      waiters.emplace_back([&](StopToken stop) {
        const StopCallback wakeOnStop(stop, [&] {
          { const std::lock_guard held(lock); }
          wake.notify_all();
        });
        std::unique_lock held(lock);
        wake.wait(held, [&] { return stop.StopRequested(); });
      });
    }
    for (Thread& waiter : waiters) waiter.RequestStop();
    for (Thread& waiter : waiters) waiter.Join();
  }
}

TEST(StopCallback, RunsAtOnceWhenTheStopCameFirstAndNeverOnceGone) {
  StopSource source;
  int runs = 0;
  { const StopCallback gone(source.Token(), [&] { ++runs; }); }
  source.RequestStop();
  EXPECT_EQ(runs, 0);
  const StopCallback late(source.Token(), [&] { ++runs; });
  EXPECT_EQ(runs, 1);
  source.RequestStop();
  EXPECT_EQ(runs, 1) << "a stop is asked for once";
  EXPECT_FALSE(StopToken().StopRequested());
}

}  // namespace
}  // namespace sorvel::system
