// How many processors this process may run on at once: the ones it may be scheduled on, less any
// share of processor time its control group is held to. At least 1.
#pragma once

#include <optional>
#include <string_view>

namespace sorvel::system {

unsigned UsableProcessors();

// The processors a cgroup v2 "cpu.max" line ("<quota> <period>", or "max <period>") allows,
// rounded up; none for no limit or a line that is not one.
std::optional<unsigned> ProcessorsOfQuota(std::string_view cpuMax);

}  // namespace sorvel::system
