/*
 * Runs one job on the caller and on parked threads at once. Run publishes the job under state_ and
 * raises generation_; each worker sees the new number, runs the job and counts running_ down, and
 * zero releases the caller.
 */
#include "toolkit/capsule_raster_pool.h"

#include "system/processors.h"

namespace sorvel::toolkit::capsule_pool {

Pool::Pool(unsigned threads) {
  workers_.reserve(threads);
  for (unsigned i = 0; i < threads; ++i) workers_.emplace_back([this] { serve(); });
}

Pool::~Pool() {
  {
    std::lock_guard lock(state_);
    stopping_ = true;
  }
  wake_.notify_all();
}

void Pool::Run(const std::function<void()>& job) {
  std::unique_lock caller(callers_, std::try_to_lock);
  // A caller that finds the threads taken does its whole job alone instead of queueing.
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
  // Workers hold only a pointer to the caller's job, so it must outlive the last run.
  done_.wait(lock, [this] { return running_ == 0; });
  job_ = nullptr;
}

void Pool::serve() {
  uint64_t seen = 0;
  for (;;) {
    const std::function<void()>* job;
    {
      std::unique_lock lock(state_);
      // Comparing generations lets a worker that starts late still find the job, and keeps one
      // from running it twice.
      wake_.wait(lock, [&] { return stopping_ || generation_ != seen; });
      if (stopping_) return;
      seen = generation_;
      job = job_;
    }
    (*job)();
    std::lock_guard lock(state_);
    if (--running_ == 0) done_.notify_one();
  }
}

void RunShared(const std::function<void()>& job) {
  // One thread per processor this process may use besides the caller's; more would only take turns
  // on the same processors.
  static Pool pool(system::UsableProcessors() - 1);
  pool.Run(job);
}

}  // namespace sorvel::toolkit::capsule_pool
