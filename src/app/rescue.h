// Rescue files: where a day goes when its own file cannot be written as the program ends, so that
// what was typed last is never lost.
#pragma once

#include <expected>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "dates/date_time.h"

namespace sorvel::app {

// The folders tried in turn: "sorvel/rescue" in each choice of the user's state folder
// ($XDG_STATE_HOME, ~/.local/state), else the system's temporary folder.
std::vector<std::filesystem::path> RescueFolders();

// Whether a rescue file could be written now: one of RescueFolders takes a file.
bool CanWriteRescueFile();

struct RescueFile {
  dates::DateTime Day;  // midnight UTC, as days are named
  std::filesystem::path Path;
};

// The rescue files left in RescueFolders, oldest name first.
std::vector<RescueFile> ListRescueFiles();

// Writes `document` to "<day>-<YYYYMMDDTHHMMSS of now>.sorvel" in the first of RescueFolders that
// takes it, "-2", "-3", ... added to the name when it is taken. The file appears whole or not at
// all and never replaces another. Returns its path, or the last folder's cause of failure.
std::expected<std::filesystem::path, std::string> WriteRescueFile(const dates::DateTime& day, const dates::DateTime& now,
                                                                 std::string_view document);

}  // namespace sorvel::app
