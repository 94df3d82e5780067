#include "system/processors.h"
#include "system/processors_windows.h"

#include <windows.h>

#include <algorithm>
#include <bit>
#include <cstdint>

namespace sorvel::system {
namespace {

constexpr unsigned kWholeRate = 10'000;

// The processors of the groups the process may be scheduled on, narrowed by its affinity.
unsigned affinityCount() {
  DWORD_PTR process = 0, system = 0;
  const unsigned all = ::GetActiveProcessorCount(ALL_PROCESSOR_GROUPS);
  // A mask covers one group of 64; a process with the whole of it may have more groups.
  if (!::GetProcessAffinityMask(::GetCurrentProcess(), &process, &system) || process == system) return all;
  return unsigned(std::popcount(process));
}

// The hard cap of the job the process is in, if it has one.
std::optional<unsigned> rateCount(unsigned processors) {
  JOBOBJECT_CPU_RATE_CONTROL_INFORMATION rate{};
  if (!::QueryInformationJobObject(nullptr, JobObjectCpuRateControlInformation, &rate, sizeof rate, nullptr)) {
    return std::nullopt;
  }
  constexpr DWORD capped = JOB_OBJECT_CPU_RATE_CONTROL_ENABLE | JOB_OBJECT_CPU_RATE_CONTROL_HARD_CAP;
  if ((rate.ControlFlags & capped) != capped) return std::nullopt;
  return ProcessorsOfRate(rate.CpuRate, processors);
}

}  // namespace

std::optional<unsigned> ProcessorsOfRate(unsigned rate, unsigned processors) {
  if (rate == 0 || rate >= kWholeRate) return std::nullopt;
  return std::max(1u, unsigned((uint64_t{rate} * processors + kWholeRate - 1) / kWholeRate));
}

unsigned UsableProcessors() {
  const unsigned total = ::GetActiveProcessorCount(ALL_PROCESSOR_GROUPS);
  unsigned count = affinityCount();
  if (auto capped = rateCount(total)) count = std::min(count, *capped);
  return std::max(count, 1u);
}

}  // namespace sorvel::system
