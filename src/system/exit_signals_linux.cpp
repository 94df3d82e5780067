/*
 * Turns SIGINT, SIGTERM and SIGHUP into calls of a callback on a thread of its own, where it runs
 * as ordinary code rather than inside a signal handler. The constructor blocks the signals and
 * starts the thread, which polls a signalfd beside an eventfd. The destructor wakes the thread
 * through the eventfd and joins it before closing either descriptor.
 */
#include "system/exit_signals.h"

#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

#include "system/thread.h"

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

struct ExitSignals::Watching {
  int Signals;
  int Wake;
  Thread Watcher;
};

ExitSignals::ExitSignals(std::function<void()> onSignal) {
  const sigset_t set = exitSignals();
  // A signalfd receives only signals that are blocked, and a new thread inherits its creator's
  // mask, so this must come before the thread starts.
  pthread_sigmask(SIG_BLOCK, &set, nullptr);
  watching_ = std::make_unique<Watching>(::signalfd(-1, &set, SFD_CLOEXEC), ::eventfd(0, EFD_CLOEXEC), Thread());
  watching_->Watcher = Thread([w = watching_.get(), onSignal = std::move(onSignal)](StopToken stop) {
    NameCurrentThread("exit signals");
    const StopCallback wakeOnStop(stop, [w] {
      const uint64_t one = 1;
      [[maybe_unused]] const ssize_t written = ::write(w->Wake, &one, sizeof one);
    });
    pollfd fds[2] = {{w->Signals, POLLIN, 0}, {w->Wake, POLLIN, 0}};
    for (;;) {
      if (::poll(fds, 2, -1) < 0) {
        if (errno == EINTR) continue;
        return;
      }
      // A stop wins over a signal that arrived with it, which then stays unread.
      if (fds[1].revents != 0) return;
      signalfd_siginfo received{};
      if (::read(w->Signals, &received, sizeof received) == ssize_t(sizeof received)) onSignal();
    }
  });
}

ExitSignals::~ExitSignals() {
  watching_->Watcher.RequestStop();
  watching_->Watcher.Join();
  ::close(watching_->Signals);
  ::close(watching_->Wake);
  // From now on the signals end the program at once, as they do by default.
  const sigset_t set = exitSignals();
  pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
}

}  // namespace sorvel::system
