// The text of the program's per-machine state files: one "name value" per line, so that an older
// version skips the names a newer one adds, and a file edited by hand on Windows reads the same.
#pragma once

#include <string_view>
#include <utility>
#include <vector>

namespace sorvel::app {

// The text's lines, each split at its first space; a line without one is skipped.
std::vector<std::pair<std::string_view, std::string_view>> nameValueLines(std::string_view text);

}  // namespace sorvel::app
