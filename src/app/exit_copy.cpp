/*
 * Converts snapshots of changed days into what their files hold, on a thread of its own. Keep and
 * Forget queue at most one entry per day and wake Convert, which stores or erases the result;
 * ForEach reads the results once the queue is empty and no conversion is running. One mutex guards
 * both maps and both flags.
 */
#include "app/exit_copy.h"

#include <utility>

#include "sheet/day_file.h"

namespace sorvel::app {

ExitCopy::ExitCopy() : converter_([this] { Convert(); }) {}

ExitCopy::~ExitCopy() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  handedOver_.notify_one();
  converter_.Join();
}

void ExitCopy::Keep(const dates::DateTime& date, sheet::DayRecords records, const geometry::ViewTransform& view) {
  {
    std::lock_guard lock(mutex_);
    pending_.insert_or_assign(date.DayText(), Snapshot{date, std::move(records), view});
  }
  handedOver_.notify_one();
}

void ExitCopy::Forget(const dates::DateTime& date) {
  {
    std::lock_guard lock(mutex_);
    // Queued rather than erased from kept_ here, because a conversion of the same day may be
    // running and would put it back.
    pending_.insert_or_assign(date.DayText(), std::nullopt);
  }
  handedOver_.notify_one();
}

void ExitCopy::ForEach(const std::function<void(const dates::DateTime&, const storage::WorkspaceState&)>& visit) {
  std::unique_lock lock(mutex_);
  // The lock stays held during the visits, so `visit` must not call back into this object.
  converted_.wait(lock, [this] { return pending_.empty() && !converting_; });
  for (const auto& [text, kept] : kept_) visit(kept.Date, kept.State);
}

void ExitCopy::Convert() {
  std::unique_lock lock(mutex_);
  for (;;) {
    handedOver_.wait(lock, [this] { return stopping_ || !pending_.empty(); });
    // Stopping comes before pending work: days still queued are dropped unconverted.
    if (stopping_) return;
    auto next = pending_.extract(pending_.begin());
    converting_ = true;
    // Unlocked so the window thread can hand over days meanwhile; converting_ covers the gap in
    // which this day is in neither map.
    lock.unlock();
    std::optional<Kept> state;
    if (const std::optional<Snapshot>& snapshot = next.mapped())
      state = Kept{snapshot->Date, sheet::ToWorkspaceState(snapshot->Records, snapshot->View, snapshot->Date.DayText())};
    lock.lock();
    // A newer snapshot of the day handed over meanwhile is converted next and replaces this one.
    if (state) kept_.insert_or_assign(next.key(), std::move(*state));
    else kept_.erase(next.key());
    converting_ = false;
    converted_.notify_all();
  }
}

}  // namespace sorvel::app
