// The rasterizer's pool ends at once however its threads' wake-ups and its stop fall together.
#include "toolkit/capsule_raster_pool.h"

#include <gtest/gtest.h>

#include <atomic>

namespace sorvel::toolkit {
namespace {

// A pool stopped while its threads are still waking from the job before, or already back asleep,
// is joined; one that loses a wake-up in its stop never returns and the test times out.
TEST(CapsuleRasterPoolStop, JoinsItsThreadsRightAfterAJob) {
  for (int round = 0; round < 500; ++round) {
    const unsigned threads = 1 + round % 3;
    std::atomic<unsigned> runs = 0;
    {
      capsule_pool::Pool pool(threads);
      pool.Run([&runs] { ++runs; });
    }
    ASSERT_EQ(runs, threads + 1) << "round " << round;
  }
}

TEST(CapsuleRasterPoolStop, JoinsThreadsThatNeverHadAJob) {
  for (int round = 0; round < 200; ++round) capsule_pool::Pool pool(2);
}

}  // namespace
}  // namespace sorvel::toolkit
