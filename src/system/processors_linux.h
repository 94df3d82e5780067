// How Linux holds a process to a share of processor time.
#pragma once

#include <optional>
#include <string_view>

namespace sorvel::system {

// The processors a cgroup v2 "cpu.max" line ("<quota> <period>", or "max <period>") allows,
// rounded up; none for no limit or a line that is not one.
std::optional<unsigned> ProcessorsOfQuota(std::string_view cpuMax);

}  // namespace sorvel::system
