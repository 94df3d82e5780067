// The few threads that large capsule rasterizing jobs share, started once and kept for the life of
// the program, since starting a thread costs as much as drawing a few hundred segments.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

#include "system/thread.h"

namespace sorvel::toolkit::capsule_pool {

// Threads that run each job alongside the caller. The threads are told to stop under the pool's own
// lock rather than through their stop tokens: a stop callback that the stopping thread is still
// running when the woken thread leaves its wait makes that thread wait on a semaphore, which the C++
// runtime for Windows can fail to wake.
class Pool {
 public:
  explicit Pool(unsigned threads);
  ~Pool();
  Pool(const Pool&) = delete;
  Pool& operator=(const Pool&) = delete;

  // Runs `job` on the calling thread and, when no other caller holds them, at once on every pooled
  // thread; returns once every run has finished. Each run must therefore pull its share of work
  // from state the runs share (an atomic counter), never assume how many runs there are.
  void Run(const std::function<void()>& job);

 private:
  void serve();

  std::mutex callers_;
  std::mutex state_;
  std::condition_variable wake_;
  std::condition_variable done_;
  const std::function<void()>* job_ = nullptr;
  int running_ = 0;
  uint64_t generation_ = 0;
  bool stopping_ = false;
  std::vector<system::Thread> workers_;  // last, so they stop before the state they use is destroyed
};

// Pool::Run on the program's pool, one thread per processor the process may use.
void RunShared(const std::function<void()>& job);

}  // namespace sorvel::toolkit::capsule_pool
