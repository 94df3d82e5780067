// The loop's timers and the queue of work for the user-interface thread. Drivers call
// RunDue() between waits; Wake() is how other threads interrupt a wait.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "toolkit/app.h"
#include "toolkit/clock.h"

namespace sorvel::toolkit {

class EventLoop {
 public:
  EventLoop(Clock& clock, std::function<void()> wake);

  std::shared_ptr<Timer> After(Duration delay, std::function<void()> action);
  std::shared_ptr<Timer> Every(Duration period, std::function<void()> action);
  void Post(std::function<void()> work);  // thread-safe

  // Runs queued work, then every timer due at the clock's current time, in deadline order.
  void RunDue();
  // The earliest pending timer deadline, if any.
  std::optional<TimePoint> NextDeadline() const;
  bool HasQueuedWork() const;

 private:
  struct Entry;
  Clock& clock_;
  std::function<void()> wake_;
  mutable std::mutex queueMutex_;
  std::vector<std::function<void()>> queue_;
  std::vector<std::shared_ptr<Entry>> timers_;
  uint64_t sequence_ = 0;
};

}  // namespace sorvel::toolkit
