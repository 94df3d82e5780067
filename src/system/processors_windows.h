// How Windows holds a process to a share of processor time.
#pragma once

#include <optional>

namespace sorvel::system {

// The processors a job's hard cap of `rate` (hundredths of a percent of all `processors`) allows,
// rounded up; none for a rate that caps nothing.
std::optional<unsigned> ProcessorsOfRate(unsigned rate, unsigned processors);

}  // namespace sorvel::system
