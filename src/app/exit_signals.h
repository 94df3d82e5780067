// ExitSignals: SIGINT, SIGTERM and SIGHUP (the terminal or session going away) end the program the
// way closing its window does, so the day is saved on the way out. Built first in main, before any
// other thread exists, so every later thread inherits the blocked signals and only the watcher
// receives them.
#pragma once

#include <atomic>
#include <functional>
#include <thread>

namespace sorvel::app {

class ExitSignals {
 public:
  // `onSignal` runs on the watcher thread, once per signal; it must only hand work to the
  // user-interface thread.
  explicit ExitSignals(std::function<void()> onSignal);
  // Stops watching; the calling thread (the one that built it) takes the default actions back.
  ~ExitSignals();
  ExitSignals(const ExitSignals&) = delete;
  ExitSignals& operator=(const ExitSignals&) = delete;

 private:
  std::atomic<bool> stopping_{false};
  std::thread watcher_;
};

}  // namespace sorvel::app
