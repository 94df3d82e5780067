// The one way the program starts a thread: asked to stop and joined when it goes, so no thread
// outlives what it works on.
#pragma once

#include <stop_token>
#include <thread>
#include <type_traits>
#include <utility>

namespace sorvel::system {

// Names the calling thread for debuggers and process viewers; where the platform keeps names short
// (15 bytes on Linux) the rest is cut. Nothing happens where names are not kept.
void NameCurrentThread(const char* name);

class Thread {
 public:
  Thread() = default;
  // Runs `body` on a new thread; a body that takes a std::stop_token is told when a stop is asked.
  template <class Body>
    requires(!std::is_same_v<std::remove_cvref_t<Body>, Thread>)
  explicit Thread(Body&& body) : thread_(std::forward<Body>(body)) {}
  Thread(Thread&&) noexcept = default;
  // Stops and joins the thread it held first.
  Thread& operator=(Thread&&) noexcept = default;
  ~Thread() = default;

  void RequestStop() { thread_.request_stop(); }
  // Waits for the body to end; nothing to wait for on an empty or joined thread.
  void Join() {
    if (thread_.joinable()) thread_.join();
  }
  std::stop_token StopToken() const { return thread_.get_stop_token(); }

 private:
  std::jthread thread_;
};

}  // namespace sorvel::system
