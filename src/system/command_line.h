// The arguments the program was started with, as UTF-8 text, its own name first.
#pragma once

#include <string>
#include <vector>

namespace sorvel::system {

// From main's own: on Linux they are the bytes given already; on Windows main's are in the ANSI
// code page, so the UTF-16 command line is split again, as the C runtime splits it.
std::vector<std::string> CommandLineArguments(int argc, char** argv);

}  // namespace sorvel::system
