// Timers on the headless driver's virtual clock: one-shots fire once at their deadline and can be
// restarted by stopping and re-arming; tickers keep their cadence without drift, skip ticks the
// loop was too late for and stop from their own action; a timer lives as long as its last handle
// (dropped early it never fires, dropped from its own action it fires no more) unless made detached;
// work from other threads runs on the loop's thread, in order, once the test has joined the thread
// and flushed the queue.
#include <chrono>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "toolkit/app.h"
#include "toolkit/event_loop.h"
#include "toolkit/headless_driver.h"

namespace sorvel::toolkit {
namespace {

using namespace std::chrono_literals;
using std::chrono::milliseconds;

class EventLoopTest : public ::testing::Test {
 protected:
  App app{"test.loop", std::make_unique<HeadlessDriver>()};
  HeadlessDriver& driver = static_cast<HeadlessDriver&>(app.GetDriver());
  TimePoint start = driver.GetClock().Now();

  long Ms() const {
    return static_cast<long>(std::chrono::duration_cast<milliseconds>(driver.GetClock().Now() - start).count());
  }
};

TEST_F(EventLoopTest, OneShotFiresOnceAtItsDeadlineAndRestartsByRearming) {
  std::vector<long> fired;
  auto save = [&] { fired.push_back(Ms()); };
  auto timer = After(2000ms, save);
  driver.Advance(1999ms);
  EXPECT_TRUE(fired.empty());
  EXPECT_TRUE(timer->Active());

  // A change at 1999 ms restarts the two seconds.
  timer->Stop();
  timer = After(2000ms, save);
  driver.Advance(1000ms);
  EXPECT_TRUE(fired.empty());
  driver.Advance(5000ms);
  EXPECT_EQ(fired, (std::vector<long>{3999}));
  EXPECT_FALSE(timer->Active());
  timer->Stop();  // harmless after firing
}

TEST_F(EventLoopTest, TickerKeepsItsCadenceAndStopsFromItsOwnAction) {
  std::vector<long> ticks;
  std::shared_ptr<Timer> ticker;
  ticker = Every(500ms, [&] {
    ticks.push_back(Ms());
    if (ticks.size() == 5) ticker->Stop();
  });
  driver.Advance(1600ms);  // one call, three deadlines: each fires at its own time
  EXPECT_EQ(ticks, (std::vector<long>{500, 1000, 1500}));

  // The loop was busy for 1.2 s: the missed ticks are skipped, the rhythm is kept.
  driver.GetClock().Advance(1200ms);  // now 2800
  app.Loop().RunDue();
  EXPECT_EQ(ticks, (std::vector<long>{500, 1000, 1500, 2800}));
  driver.Advance(700ms);  // to 3500: the next tick is at 3000, then the ticker stops itself
  EXPECT_EQ(ticks, (std::vector<long>{500, 1000, 1500, 2800, 3000}));
  EXPECT_FALSE(ticker->Active());
  driver.Advance(5000ms);
  EXPECT_EQ(ticks.size(), 5u);
}

TEST_F(EventLoopTest, TimersFireInDeadlineOrderAndSeeTheirOwnTime) {
  std::vector<std::pair<char, long>> order;
  std::shared_ptr<Timer> b;
  auto c = After(300ms, [&] { order.push_back({'c', Ms()}); });
  auto a = After(100ms, [&] {
    order.push_back({'a', Ms()});
    // Work handed over from an action runs before later timers.
    RunOnUiThread([&] { order.push_back({'w', Ms()}); });
    b = After(50ms, [&] { order.push_back({'b', Ms()}); });
  });
  driver.Advance(1s);
  EXPECT_EQ(order, (std::vector<std::pair<char, long>>{{'a', 100}, {'w', 100}, {'b', 150}, {'c', 300}}));
}

TEST_F(EventLoopTest, DroppingTheLastHandleStopsTheTimerAndReleasesItsAction) {
  const struct {
    const char* name;
    std::function<std::shared_ptr<Timer>(std::function<void()>)> arm;
    Duration runBeforeDrop;
    size_t firesBeforeDrop;
  } cases[] = {
      {"one-shot before its deadline", [](auto a) { return After(100ms, a); }, 99ms, 0},
      {"ticker before its first tick", [](auto a) { return Every(100ms, a); }, 50ms, 0},
      {"ticker after two ticks", [](auto a) { return Every(100ms, a); }, 250ms, 2},
  };
  for (const auto& c : cases) {
    size_t fired = 0;
    auto held = std::make_shared<int>();  // stands for what an action keeps alive
    std::weak_ptr<int> watch = held;
    auto timer = c.arm([&fired, held = std::move(held)] { ++fired; });
    auto copy = timer;
    driver.Advance(c.runBeforeDrop);
    timer.reset();  // another handle still owns it
    EXPECT_TRUE(copy->Active()) << c.name;
    copy.reset();
    EXPECT_TRUE(watch.expired()) << c.name;
    driver.Advance(1s);
    EXPECT_EQ(fired, c.firesBeforeDrop) << c.name;
  }
}

TEST_F(EventLoopTest, ATimerMayDropItsOwnHandleFromItsAction) {
  std::vector<long> fired;
  std::shared_ptr<Timer> oneShot, ticker;
  oneShot = After(100ms, [&] {
    oneShot.reset();
    fired.push_back(Ms());
  });
  ticker = Every(150ms, [&] {
    fired.push_back(Ms());
    if (fired.size() == 3) ticker.reset();
  });
  driver.Advance(1s);
  EXPECT_EQ(fired, (std::vector<long>{100, 150, 300}));
  EXPECT_EQ(oneShot, nullptr);
  EXPECT_EQ(ticker, nullptr);
}

TEST_F(EventLoopTest, ADetachedTimerFiresOnceWithoutAHandle) {
  std::vector<long> fired;
  AfterDetached(200ms, [&] { fired.push_back(Ms()); });
  app.AfterDetached(300ms, [&] { fired.push_back(Ms()); });
  driver.Advance(199ms);
  EXPECT_TRUE(fired.empty());
  driver.Advance(5s);
  EXPECT_EQ(fired, (std::vector<long>{200, 300}));
  EXPECT_EQ(app.Loop().NextDeadline(), std::nullopt);
}

TEST_F(EventLoopTest, WorkFromAnotherThreadRunsOnTheLoopThreadInOrder) {
  std::vector<int> done;
  std::vector<std::thread::id> threads;
  std::thread worker([&] {
    for (int i = 0; i < 100; ++i) {
      RunOnUiThread([&, i] {
        done.push_back(i);
        threads.push_back(std::this_thread::get_id());
      });
    }
  });
  worker.join();  // everything is queued now; Flush runs it here
  EXPECT_TRUE(done.empty());
  driver.Flush();
  ASSERT_EQ(done.size(), 100u);
  for (int i = 0; i < 100; ++i) EXPECT_EQ(done[i], i);
  for (auto id : threads) EXPECT_EQ(id, std::this_thread::get_id());
}

TEST(EventLoopNoAppTest, TimersWithoutAnAppNeverFire) {
  ASSERT_EQ(App::Current(), nullptr);
  auto t = Every(10ms, [] { FAIL(); });
  EXPECT_FALSE(t->Active());
  AfterDetached(10ms, [] { FAIL(); });
  RunOnUiThread([] { FAIL(); });
}

TEST(EventLoopNoAppTest, ASecondAppEndedInTheFirstsLifeLeavesItsTimersRunning) {
  App first("org.sorvel.first", std::make_unique<HeadlessDriver>());
  { App second("org.sorvel.second", std::make_unique<HeadlessDriver>()); }
  EXPECT_EQ(App::Current(), &first);
  int fired = 0;
  auto t = After(10ms, [&] { ++fired; });
  static_cast<HeadlessDriver&>(first.GetDriver()).Advance(10ms);
  EXPECT_EQ(fired, 1);
}

}  // namespace
}  // namespace sorvel::toolkit
