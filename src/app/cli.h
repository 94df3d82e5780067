// The command line: the day to open, --help, --version, the export command and the versions and
// restore commands for a day's earlier versions. Usage errors exit with 2 after a one-line message
// and the usage on standard error; a failed export, listing or restore exits with 1.
#pragma once

#include <string>
#include <variant>
#include <vector>

#include "app/handover.h"

namespace sorvel::app {

// Runs what the arguments (UTF-8, the program's name first) ask for and returns the exit status,
// or the day the planner window is to open on (none for today) when the arguments name one or are
// none.
std::variant<int, Handover> runCommandLine(const std::vector<std::string>& arguments);

}  // namespace sorvel::app
