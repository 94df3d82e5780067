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

// The handle that owns a timer: the last one to go takes the timer, and what its action holds, along.
class EventLoop::Handle : public Timer {
 public:
  explicit Handle(std::shared_ptr<Entry> entry) : entry_(std::move(entry)) {}
  ~Handle() override { Stop(); }  // a pass of the loop that is running the action still holds the entry
  void Stop() override { entry_->active = false; }
  bool Active() const override { return entry_->active; }

 private:
  std::shared_ptr<Entry> entry_;
};

EventLoop::EventLoop(Clock& clock, std::function<void()> wake) : clock_(clock), wake_(std::move(wake)) {}

std::shared_ptr<EventLoop::Entry> EventLoop::Arm(Duration firstDelay, Duration period,
                                                 std::function<void()> action) {
  auto e = std::make_shared<Entry>();
  e->start = clock_.Now();
  e->deadline = e->start + firstDelay;
  e->period = period;
  e->action = std::move(action);
  e->sequence = sequence_++;
  timers_.push_back(e);
  return e;
}

std::shared_ptr<Timer> EventLoop::After(Duration delay, std::function<void()> action) {
  return std::make_shared<Handle>(Arm(std::max(delay, Duration::zero()), {}, std::move(action)));
}

std::shared_ptr<Timer> EventLoop::Every(Duration period, std::function<void()> action) {
  // A zero period would fire on every pass of the loop; one tick of the clock is the least.
  period = std::max(period, Duration(1));
  return std::make_shared<Handle>(Arm(period, period, std::move(action)));
}

void EventLoop::AfterDetached(Duration delay, std::function<void()> action) {
  detached_.push_back(Arm(std::max(delay, Duration::zero()), {}, std::move(action)));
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
  for (const auto& ref : timers_) {
    auto e = ref.lock();
    if (e && e->active && (!next || e->deadline < *next)) next = e->deadline;
  }
  return next;
}

// The earliest active timer due at `now` among those armed before `limit`; ties go to the older.
std::shared_ptr<EventLoop::Entry> EventLoop::NextDue(TimePoint now, uint64_t limit) const {
  std::shared_ptr<Entry> due;
  for (const auto& ref : timers_) {
    auto e = ref.lock();
    if (!e || !e->active || e->sequence >= limit || e->deadline > now) continue;
    if (!due || e->deadline < due->deadline || (e->deadline == due->deadline && e->sequence < due->sequence))
      due = std::move(e);
  }
  return due;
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
  // `due` keeps the entry alive while its action runs, so the action may drop its own handle.
  while (std::shared_ptr<Entry> due = NextDue(now, limit)) {
    if (due->period == Duration::zero()) {
      due->active = false;
    } else {
      // Ticks stay on start + k·period; ticks the loop was too late for are skipped.
      auto k = (now - due->start) / due->period + 1;
      due->deadline = due->start + k * due->period;
    }
    if (due->action) due->action();
  }
  std::erase_if(detached_, [](const auto& e) { return !e->active; });
  std::erase_if(timers_, [](const auto& ref) {
    auto e = ref.lock();
    return !e || !e->active;
  });
}

}  // namespace sorvel::toolkit
