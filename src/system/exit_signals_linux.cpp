#include "system/exit_signals.h"

#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

namespace sorvel::system {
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
  signals_ = ::signalfd(-1, &set, SFD_CLOEXEC);
  wake_ = ::eventfd(0, EFD_CLOEXEC);
  watcher_ = Thread([this, onSignal = std::move(onSignal)](std::stop_token stop) {
    const std::stop_callback wakeOnStop(stop, [this] {
      const uint64_t one = 1;
      [[maybe_unused]] const ssize_t written = ::write(wake_, &one, sizeof one);
    });
    pollfd fds[2] = {{signals_, POLLIN, 0}, {wake_, POLLIN, 0}};
    for (;;) {
      if (::poll(fds, 2, -1) < 0) {
        if (errno == EINTR) continue;
        return;
      }
      if (fds[1].revents != 0) return;
      signalfd_siginfo received{};
      if (::read(signals_, &received, sizeof received) == ssize_t(sizeof received)) onSignal();
    }
  });
}

ExitSignals::~ExitSignals() {
  watcher_.RequestStop();
  watcher_.Join();
  ::close(signals_);
  ::close(wake_);
  // From now on the signals end the program at once, as they do by default.
  const sigset_t set = exitSignals();
  pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
}

}  // namespace sorvel::system
