/*
 * Places a day's document under a free name in the first folder that takes it, and finds such
 * files again later. RescueFolders gives the folders for writing, probing and listing alike, and
 * writeInto does the placing for both the real document and the probe. The name built in
 * WriteRescueFile and the pattern in ListRescueFiles must change together, or files written will
 * no longer be listed.
 */
#include "app/rescue.h"

#include <fmt/format.h>

#include <algorithm>
#include <regex>

#include "system/replacing_file.h"
#include "system/user_folders.h"

namespace sorvel::app {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kExtension = ".sorvel";

// The file appears whole under a name nothing had, so a rescue never replaces another.
std::expected<fs::path, std::string> writeInto(const fs::path& folder, const std::string& stem,
                                               std::string_view document) {
  std::error_code error;
  fs::create_directories(folder, error);
  if (error) return std::unexpected(fmt::format("create {}: {}", folder.string(), error.message()));
  system::ReplacingFile file((folder / (stem + std::string(kExtension))).string());
  file.Write(document);
  auto kept = file.PlaceUnderFreeName(kExtension);
  if (!kept) return std::unexpected(kept.error());
  return fs::path(*kept);
}

}  // namespace

std::vector<fs::path> RescueFolders() {
  std::vector<fs::path> folders;
  for (const std::string& state : system::UserFolderChoices(system::UserFolder::State)) {
    folders.push_back(fs::path(state) / system::ProgramFolderName / "rescue");
  }
  std::error_code error;
  // The error_code form reports a missing temporary folder without throwing; that folder is then
  // left out of the list.
  const fs::path temporary = fs::temp_directory_path(error);
  if (!error) folders.push_back(temporary);
  return folders;
}

bool CanWriteRescueFile() {
  for (const fs::path& folder : RescueFolders()) {
    // A file placed whole, as a rescue would be: a full disk fails it as it would fail the rescue.
    if (auto probe = writeInto(folder, ".sorvel-probe", "{}")) {
      // The answer is already yes, so a failed removal does not change it. The probe's name does
      // not fit the pattern of ListRescueFiles, so one left behind is not listed as a rescue.
      std::error_code ignored;
      fs::remove(*probe, ignored);
      return true;
    }
  }
  return false;
}

std::vector<RescueFile> ListRescueFiles() {
  // "<YYYY-MM-DD>-<YYYYMMDDTHHMMSS>[-n].sorvel", as WriteRescueFile names them.
  static const std::regex name(R"((\d{4}-\d{2}-\d{2})-\d{8}T\d{6}(-\d+)?\.sorvel)");
  std::vector<RescueFile> found;
  for (const fs::path& folder : RescueFolders()) {
    std::error_code error;
    // A folder that does not exist sets `error` and is passed over. increment is used in place of
    // ++ because it reports a failure through `error` and does not throw.
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
      std::smatch match;
      const std::string file = it->path().filename().string();
      if (!it->is_regular_file(error) || !std::regex_match(file, match, name)) continue;
      // The first group is the day alone: "2025-03-07-20250308T001500-2.sorvel" gives
      // "2025-03-07".
      if (auto day = dates::DateTime::ParseDay(match[1].str())) found.push_back({*day, it->path()});
    }
  }
  std::ranges::sort(found, {}, &RescueFile::Path);
  return found;
}

std::expected<fs::path, std::string> WriteRescueFile(const dates::DateTime& day, const dates::DateTime& now,
                                                    std::string_view document) {
  // The day 2025-03-07 written at 00:15:00 on the 8th gives "2025-03-07-20250308T001500". The zero
  // padding keeps the digit counts the listing pattern expects.
  const std::string stem = fmt::format("{}-{:04}{:02}{:02}T{:02}{:02}{:02}", day.DayText(), now.Year(), now.Month(),
                                       now.Day(), now.Hour(), now.Minute(), now.Second());
  // This cause is returned only when there are no folders at all; otherwise each attempt
  // overwrites it.
  std::expected<fs::path, std::string> kept = std::unexpected(std::string("no folder to write to"));
  for (const fs::path& folder : RescueFolders()) {
    kept = writeInto(folder, stem, document);
    if (kept) break;
  }
  return kept;
}

}  // namespace sorvel::app
