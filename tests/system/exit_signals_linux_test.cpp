// The signals that ask the program to end reach the watcher, once each, and end the program at
// once again after it goes.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "system/exit_signals.h"

namespace sorvel::system {
namespace {

using namespace std::chrono_literals;

// In a child of its own, since the signals are blocked for the whole process while watched.
TEST(ExitSignals, EachSignalIsHeardOnceAndTheDefaultComesBackAfter) {
  const pid_t child = ::fork();
  if (child == 0) {
    std::atomic<int> heard = 0;
    {
      ExitSignals signals([&heard] { ++heard; });
      for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        const int before = heard;
        ::kill(::getpid(), signal);
        for (int wait = 0; heard == before && wait < 500; ++wait) std::this_thread::sleep_for(10ms);
      }
    }
    if (heard != 3) ::_exit(heard);
    ::kill(::getpid(), SIGTERM);  // ends the child
    std::this_thread::sleep_for(5s);
    ::_exit(100);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_FALSE(WIFEXITED(status)) << "heard " << WEXITSTATUS(status) << " of 3 signals, or lived on";
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM);
}

}  // namespace
}  // namespace sorvel::system
