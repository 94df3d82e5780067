// How many processors this process may run on at once: the ones it may be scheduled on, less any
// share of processor time its control group (on Windows its job) is held to. At least 1.
#pragma once

namespace sorvel::system {

unsigned UsableProcessors();

}  // namespace sorvel::system
