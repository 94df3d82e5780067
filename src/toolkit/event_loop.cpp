#include "toolkit/event_loop.h"

#include <algorithm>
#include <atomic>

namespace sorvel::toolkit {

struct EventLoop::Entry {
  TimePoint deadline;
  TimePoint start;
  Duration period{};  // zero for a one-shot
  std::function<void()> action;
  std::atomic<bool> active{true};
  uint64_t sequence = 0;
};

namespace {

class LoopTimer : public Timer {
 public:
  explicit LoopTimer(std::shared_ptr<void> entry, std::atomic<bool>& active)
      : entry_(std::move(entry)), active_(active) {}
  void Stop() override { active_ = false; }
  bool Active() const override { return active_; }

 private:
  std::shared_ptr<void> entry_;  // keeps the flag alive
  std::atomic<bool>& active_;
};

}  // namespace

EventLoop::EventLoop(Clock& clock, std::function<void()> wake) : clock_(clock), wake_(std::move(wake)) {}

std::shared_ptr<Timer> EventLoop::After(Duration delay, std::function<void()> action) {
  auto e = std::make_shared<Entry>();
  e->start = clock_.Now();
  e->deadline = e->start + std::max(delay, Duration::zero());
  e->action = std::move(action);
  e->sequence = sequence_++;
  timers_.push_back(e);
  return std::make_shared<LoopTimer>(e, e->active);
}

std::shared_ptr<Timer> EventLoop::Every(Duration period, std::function<void()> action) {
  auto e = std::make_shared<Entry>();
  e->start = clock_.Now();
  // A zero period would fire on every pass of the loop; one tick of the clock is the least.
  e->period = std::max(period, Duration(1));
  e->deadline = e->start + e->period;
  e->action = std::move(action);
  e->sequence = sequence_++;
  timers_.push_back(e);
  return std::make_shared<LoopTimer>(e, e->active);
}

void EventLoop::Post(std::function<void()> work) {
  {
    std::lock_guard lock(queueMutex_);
    queue_.push_back(std::move(work));
  }
  if (wake_) wake_();
}

bool EventLoop::HasQueuedWork() const {
  std::lock_guard lock(queueMutex_);
  return !queue_.empty();
}

std::optional<TimePoint> EventLoop::NextDeadline() const {
  std::optional<TimePoint> next;
  for (const auto& e : timers_) {
    if (e->active && (!next || e->deadline < *next)) next = e->deadline;
  }
  return next;
}

void EventLoop::RunDue() {
  std::vector<std::function<void()>> work;
  {
    std::lock_guard lock(queueMutex_);
    work.swap(queue_);
  }
  for (auto& w : work) {
    if (w) w();
  }

  TimePoint now = clock_.Now();
  // Timers made by these actions wait for the next pass, so a timer that re-arms itself
  // with no delay cannot hold the loop forever.
  uint64_t limit = sequence_;
  for (;;) {
    std::shared_ptr<Entry> due;
    for (const auto& e : timers_) {
      if (!e->active || e->sequence >= limit || e->deadline > now) continue;
      if (!due || e->deadline < due->deadline || (e->deadline == due->deadline && e->sequence < due->sequence))
        due = e;
    }
    if (!due) break;
    if (due->period == Duration::zero()) {
      due->active = false;
    } else {
      // Ticks stay on start + k·period; ticks the loop was too late for are skipped.
      auto k = (now - due->start) / due->period + 1;
      due->deadline = due->start + k * due->period;
    }
    auto action = due->action;  // the action may stop or drop its own timer
    if (action) action();
  }
  std::erase_if(timers_, [](const auto& e) { return !e->active; });
}

}  // namespace sorvel::toolkit
