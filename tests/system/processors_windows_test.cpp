// The processors the process may use following its affinity and the hard cap of its job.
#include <windows.h>

#include <gtest/gtest.h>

#include <optional>

#include "system/processors.h"
#include "system/processors_windows.h"

namespace sorvel::system {
namespace {

// Checks the processor count against the affinity of this process, and the share that a cap on the
// rate leaves.
TEST(WindowsProcessors, TheCountFollowsTheAffinityOfTheProcess) {
  DWORD_PTR process = 0, system = 0;
  ASSERT_TRUE(::GetProcessAffinityMask(::GetCurrentProcess(), &process, &system));
  EXPECT_LE(UsableProcessors(), ::GetActiveProcessorCount(ALL_PROCESSOR_GROUPS));
  EXPECT_GE(UsableProcessors(), 1u);
  // Keeps only the lowest set bit: 1100 in binary becomes 0100.
  const DWORD_PTR lowest = process & (~process + 1);
  ASSERT_TRUE(::SetProcessAffinityMask(::GetCurrentProcess(), lowest));
  EXPECT_EQ(UsableProcessors(), 1u);
  // The mask holds for the whole process, so later tests need the old one back.
  ASSERT_TRUE(::SetProcessAffinityMask(::GetCurrentProcess(), process));
}

TEST(WindowsProcessors, AHardCapAllowsItsShareOfTheProcessorsRoundedUp) {
  struct Case {
    unsigned rate, processors;
    std::optional<unsigned> allowed;
  };
  // Rates are in ten-thousandths: 5001 of 8 processors is 4.0008, rounded up to 5.
  const Case cases[] = {
      {5000, 8, 4u}, {5001, 8, 5u}, {100, 8, 1u}, {2500, 2, 1u}, {10000, 8, std::nullopt}, {0, 8, std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(ProcessorsOfRate(c.rate, c.processors), c.allowed) << c.rate << " of " << c.processors;
}

}  // namespace
}  // namespace sorvel::system
