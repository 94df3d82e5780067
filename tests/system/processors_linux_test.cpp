// The processors the process may use following its affinity and its control group's quota.
#include <sched.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

#include "on_processors.h"
#include "system/processors.h"
#include "system/processors_linux.h"

namespace sorvel::system {
namespace {

TEST(Processors, TheCountFollowsTheAffinityOfTheProcess) {
  EXPECT_EQ(test_support::OnProcessors(1, [] { return int(UsableProcessors()); }), 1);
  if (const auto two = test_support::OnProcessors(2, [] { return int(UsableProcessors()); })) {
    // A quota of the control group may allow fewer.
    EXPECT_EQ(*two, int(std::min(2u, UsableProcessors())));
  }
  cpu_set_t allowed;
  ASSERT_EQ(::sched_getaffinity(0, sizeof allowed, &allowed), 0);
  EXPECT_LE(UsableProcessors(), unsigned(CPU_COUNT(&allowed)));
  EXPECT_GE(UsableProcessors(), 1u);
}

TEST(Processors, AQuotaAllowsItsShareOfPeriodsRoundedUp) {
  struct Case {
    const char* cpuMax;
    std::optional<unsigned> processors;
  };
  const Case cases[] = {
      {"max 100000", std::nullopt}, {"200000 100000", 2u}, {"150000 100000", 2u}, {"50000 100000", 1u},
      {"100000", std::nullopt},     {"", std::nullopt},    {"0 100000", std::nullopt}, {"x 100000", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(ProcessorsOfQuota(c.cpuMax), c.processors) << c.cpuMax;
}

}  // namespace
}  // namespace sorvel::system
