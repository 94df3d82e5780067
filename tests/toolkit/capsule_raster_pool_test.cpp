// The rasterizer's shared threads follow the processors the process may use, not the machine's.
#include "toolkit/capsule_raster_pool.h"

#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <optional>

#include "system/processors.h"

namespace sorvel::toolkit {
namespace {

// How many runs one shared job gets in a child process limited to `processors` of this process's
// processors (the pool starts there, with the first job); none when fewer are allowed here.
std::optional<int> runsOn(int processors) {
  cpu_set_t allowed;
  if (::sched_getaffinity(0, sizeof allowed, &allowed) != 0 || CPU_COUNT(&allowed) < processors) return std::nullopt;
  const pid_t child = ::fork();
  if (child == 0) {
    cpu_set_t some;
    CPU_ZERO(&some);
    for (int cpu = 0, taken = 0; taken < processors; ++cpu) {
      if (CPU_ISSET(cpu, &allowed)) {
        CPU_SET(cpu, &some);
        ++taken;
      }
    }
    if (::sched_setaffinity(0, sizeof some, &some) != 0) ::_exit(255);
    std::atomic<int> runs = 0;
    capsule_pool::RunShared([&runs] { ++runs; });
    ::_exit(runs);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  return WIFEXITED(status) ? std::optional(WEXITSTATUS(status)) : std::nullopt;
}

TEST(CapsuleRasterPool, StartsOneThreadPerProcessorTheProcessMayUse) {
  EXPECT_EQ(runsOn(1), 1) << "on one processor the caller works alone";
  if (const auto two = runsOn(2)) {
    EXPECT_EQ(*two, int(std::min(2u, system::UsableProcessors())));
  }
}

}  // namespace
}  // namespace sorvel::toolkit
