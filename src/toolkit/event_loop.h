// The loop's timers and the queue of work for the user-interface thread. Drivers call
// RunDue() between waits; Wake() is how other threads interrupt a wait. A timer lives as long as
// its handle: the loop only watches it, so dropping the last handle stops it.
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

  [[nodiscard]] std::shared_ptr<Timer> After(Duration delay, std::function<void()> action);
  [[nodiscard]] std::shared_ptr<Timer> Every(Duration period, std::function<void()> action);
  // A one-shot that no handle owns: it fires once and cannot be stopped.
  void AfterDetached(Duration delay, std::function<void()> action);
  void Post(std::function<void()> work);  // thread-safe

  // Runs queued work, then every timer due at the clock's current time, in deadline order.
  void RunDue();
  // The earliest pending timer deadline, if any.
  std::optional<TimePoint> NextDeadline() const;
  bool HasQueuedWork() const;

 private:
  struct Entry;
  class Handle;
  std::shared_ptr<Entry> Arm(Duration firstDelay, Duration period, std::function<void()> action);
  std::shared_ptr<Entry> NextDue(TimePoint now, uint64_t limit) const;

  Clock& clock_;
  std::function<void()> wake_;
  mutable std::mutex queueMutex_;
  std::vector<std::function<void()>> queue_;
  std::vector<std::weak_ptr<Entry>> timers_;      // owned by their handles
  std::vector<std::shared_ptr<Entry>> detached_;  // owned by the loop until they fire
  uint64_t sequence_ = 0;
};

}  // namespace sorvel::toolkit
