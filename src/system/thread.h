// The one way the program starts a thread: asked to stop and joined when it goes, so no thread
// outlives what it works on.
#pragma once

#include <thread>
#include <type_traits>
#include <utility>

#include "system/stop.h"

namespace sorvel::system {

// Names the calling thread for debuggers and process viewers; where the platform keeps names short
// (15 bytes on Linux) the rest is cut. Nothing happens where names are not kept.
void NameCurrentThread(const char* name);

class Thread {
 public:
  Thread() = default;
  // Runs `body` on a new thread; a body that takes a StopToken is told when a stop is asked.
  template <class Body>
    requires(!std::is_same_v<std::remove_cvref_t<Body>, Thread>)
  explicit Thread(Body&& body) {
    if constexpr (std::is_invocable_v<std::decay_t<Body>, StopToken>)
      thread_ = std::thread(std::forward<Body>(body), stop_.Token());
    else
      thread_ = std::thread(std::forward<Body>(body));
  }
  Thread(Thread&&) noexcept = default;
  // Stops and joins the thread it held first.
  Thread& operator=(Thread&& other) noexcept {
    if (this != &other) {
      stopAndJoin();
      thread_ = std::move(other.thread_);
      stop_ = std::move(other.stop_);
    }
    return *this;
  }
  ~Thread() { stopAndJoin(); }

  void RequestStop() { stop_.RequestStop(); }
  // Waits for the body to end; nothing to wait for on an empty or joined thread.
  void Join() {
    if (thread_.joinable()) thread_.join();
  }

 private:
  void stopAndJoin() {
    RequestStop();
    Join();
  }

  StopSource stop_;
  std::thread thread_;
};

}  // namespace sorvel::system
