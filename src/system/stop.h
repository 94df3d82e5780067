// Asking a thread to stop and waking it when asked. The program's own rather than the standard
// library's: on Windows, a thread that leaves while its standard stop callback still runs can wait
// for that callback's end for ever. Header-only, as the thread type that uses it.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace sorvel::system {

namespace stop_detail {
// A callback and the stop exclude each other by the lock alone: the thread leaving and the one
// stopping it never wait on a wake-up that could be lost.
struct State {
  std::mutex Lock;
  std::atomic<bool> Stopped = false;
  std::vector<const std::function<void()>*> Callbacks;
};
}  // namespace stop_detail

// Tells whether a stop was asked for; a default one never is.
class StopToken {
 public:
  StopToken() = default;
  bool StopRequested() const { return state_ && state_->Stopped.load(); }

 private:
  friend class StopSource;
  friend class StopCallback;
  explicit StopToken(std::shared_ptr<stop_detail::State> state) : state_(std::move(state)) {}

  std::shared_ptr<stop_detail::State> state_;
};

// Asks for a stop, once, for every token it gave.
class StopSource {
 public:
  StopSource() : state_(std::make_shared<stop_detail::State>()) {}

  // Runs every callback registered by then, and returns once they all ran.
  void RequestStop() {
    if (!state_) return;
    const std::lock_guard lock(state_->Lock);
    if (state_->Stopped.exchange(true)) return;
    for (const auto* wake : state_->Callbacks) (*wake)();
    state_->Callbacks.clear();
  }
  StopToken Token() const { return StopToken(state_); }

 private:
  std::shared_ptr<stop_detail::State> state_;  // none once moved from
};

// Runs `wake` when a stop is asked for through the token, or at once when one was asked already.
// Going, it waits for a run under way, so `wake` never runs on what is gone. `wake` runs under the
// token's lock: it wakes a thread and no more (no callbacks made or destroyed, no stop asked).
class StopCallback {
 public:
  StopCallback(const StopToken& token, std::function<void()> wake) : state_(token.state_), wake_(std::move(wake)) {
    if (!state_) return;
    const std::lock_guard lock(state_->Lock);
    if (state_->Stopped)
      wake_();
    else
      state_->Callbacks.push_back(&wake_);
  }
  ~StopCallback() {
    if (!state_) return;
    const std::lock_guard lock(state_->Lock);
    std::erase(state_->Callbacks, &wake_);
  }
  StopCallback(const StopCallback&) = delete;
  StopCallback& operator=(const StopCallback&) = delete;

 private:
  std::shared_ptr<stop_detail::State> state_;
  std::function<void()> wake_;
};

}  // namespace sorvel::system
