#include "toolkit/capsule_raster_pool.h"

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <vector>

#include "system/processors.h"
#include "system/thread.h"

namespace sorvel::toolkit::capsule_pool {
namespace {

class Pool {
 public:
  Pool() {
    // One thread per processor this process may use besides the caller's; more would only take
    // turns on the same processors.
    const unsigned processors = system::UsableProcessors();
    for (unsigned i = 1; i < processors; ++i) workers_.emplace_back([this](std::stop_token stop) { Serve(stop); });
  }

  ~Pool() {
    for (auto& w : workers_) w.RequestStop();
    wake_.notify_all();
  }

  void Run(const std::function<void()>& job) {
    std::unique_lock caller(callers_, std::try_to_lock);
    if (!caller.owns_lock() || workers_.empty()) {
      job();
      return;
    }
    {
      std::lock_guard lock(state_);
      job_ = &job;
      running_ = static_cast<int>(workers_.size());
      ++generation_;
    }
    wake_.notify_all();
    job();
    std::unique_lock lock(state_);
    done_.wait(lock, [this] { return running_ == 0; });
    job_ = nullptr;
  }

 private:
  void Serve(std::stop_token stop) {
    uint64_t seen = 0;
    for (;;) {
      const std::function<void()>* job;
      {
        std::unique_lock lock(state_);
        if (!wake_.wait(lock, stop, [&] { return generation_ != seen; })) return;
        seen = generation_;
        job = job_;
      }
      (*job)();
      std::lock_guard lock(state_);
      if (--running_ == 0) done_.notify_one();
    }
  }

  std::mutex callers_;
  std::mutex state_;
  std::condition_variable_any wake_;
  std::condition_variable done_;
  const std::function<void()>* job_ = nullptr;
  int running_ = 0;
  uint64_t generation_ = 0;
  std::vector<system::Thread> workers_;  // last, so they stop before the state they use is destroyed
};

}  // namespace

void RunShared(const std::function<void()>& job) {
  static Pool pool;
  pool.Run(job);
}

}  // namespace sorvel::toolkit::capsule_pool
