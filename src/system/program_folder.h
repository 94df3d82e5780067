// The folder the running program's file is in, where what ships beside it is found.
#pragma once

#include <string>

namespace sorvel::system {

// Empty when the system does not say.
std::string ProgramFolder();

}  // namespace sorvel::system
