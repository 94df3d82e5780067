// The command line: --help, --version, the export command and the versions and restore commands
// for a day's earlier versions. Usage errors exit with 2 after a one-line message and the usage on
// standard error; a failed export, listing or restore exits with 1.
#pragma once

#include <optional>

namespace sorvel::app {

// Runs what the arguments ask for and returns the exit status; nullopt when there are none and
// the planner window is to open.
std::optional<int> runCommandLine(int argc, char** argv);

}  // namespace sorvel::app
