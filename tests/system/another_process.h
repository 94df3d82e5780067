// Whether a process of its own (not this one, where a lock of the process's kind would be taken
// a second time) may take the one-copy lock at `path`.
#pragma once

#include <string>

namespace sorvel::system {

bool AnotherProcessTakesLock(const std::string& path);

}  // namespace sorvel::system
