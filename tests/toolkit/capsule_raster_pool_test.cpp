// The rasterizer's shared threads follow the processors the process may use, not the machine's.
#include "toolkit/capsule_raster_pool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <optional>

#include "on_processors.h"
#include "system/processors.h"

namespace sorvel::toolkit {
namespace {

// How many runs one shared job gets in a child process limited to `processors` processors (the pool
// starts there, with the first job).
std::optional<int> runsOn(int processors) {
  return test_support::OnProcessors(processors, [] {
    std::atomic<int> runs = 0;
    capsule_pool::RunShared([&runs] { ++runs; });
    return runs.load();
  });
}

TEST(CapsuleRasterPool, StartsOneThreadPerProcessorTheProcessMayUse) {
  EXPECT_EQ(runsOn(1), 1) << "on one processor the caller works alone";
  if (const auto two = runsOn(2)) {
    EXPECT_EQ(*two, int(std::min(2u, system::UsableProcessors())));
  }
}

}  // namespace
}  // namespace sorvel::toolkit
