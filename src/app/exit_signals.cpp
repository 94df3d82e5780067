#include "app/exit_signals.h"

#include <pthread.h>
#include <signal.h>

namespace sorvel::app {
namespace {

sigset_t exitSignals() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGINT);
  sigaddset(&set, SIGTERM);
  sigaddset(&set, SIGHUP);
  return set;
}

}  // namespace

ExitSignals::ExitSignals(std::function<void()> onSignal) {
  const sigset_t set = exitSignals();
  pthread_sigmask(SIG_BLOCK, &set, nullptr);
  watcher_ = std::thread([this, set, onSignal = std::move(onSignal)] {
    for (;;) {
      int received = 0;
      if (sigwait(&set, &received) != 0) continue;
      if (stopping_) return;
      onSignal();
    }
  });
}

ExitSignals::~ExitSignals() {
  stopping_ = true;
  pthread_kill(watcher_.native_handle(), SIGTERM);
  watcher_.join();
  // From now on the signals end the program at once, as they do by default.
  const sigset_t set = exitSignals();
  pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
}

}  // namespace sorvel::app
