// The signals that ask a program to end (SIGINT, SIGTERM and SIGHUP, the terminal or session going
// away) heard on a thread of their own, so the program can end the way closing its window does.
// Built first in main, before any other thread exists, so every later thread inherits the blocked
// signals and only the watcher hears them. On Windows the same are the session ending (logging
// off, shutting down), "taskkill" closing the program's windows, and the console's Ctrl+C, Ctrl+Break
// and closing; once the session ends the process is held until it ends on its own, after its save.
#pragma once

#include <functional>
#include <memory>

namespace sorvel::system {

class ExitSignals {
 public:
  // `onSignal` runs on the watcher thread, once per signal; it must only hand work on.
  explicit ExitSignals(std::function<void()> onSignal);
  // Stops watching; the calling thread (the one that built it) takes the default actions back.
  ~ExitSignals();
  ExitSignals(const ExitSignals&) = delete;
  ExitSignals& operator=(const ExitSignals&) = delete;

 private:
  struct Watching;  // what the platform tells through, and the thread that listens
  std::unique_ptr<Watching> watching_;
};

}  // namespace sorvel::system
