/*
 * Copies the argument strings unchanged into a vector, in order.
 */
#include "system/command_line.h"

namespace sorvel::system {

std::vector<std::string> CommandLineArguments(int argc, char** argv) { return {argv, argv + argc}; }

}  // namespace sorvel::system
