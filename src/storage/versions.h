// Earlier versions of day files: before a save replaces a day's file, the old file is kept as
// "<storage folder>/.versions/YYYY-MM-DD/<YYYYMMDDTHHMMSS>.sorvel" (the moment it was replaced, in
// local time; "-2", "-3", ... after the stamp when that name is taken), at most one every 10 minutes.
// Each day keeps every version of the last 24 hours, the newest of each hour for a week and the
// newest of each day for 60 days; older ones are removed.
#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dates/date_time.h"
#include "storage/workspace.h"

namespace sorvel::storage {

// "YYYYMMDDTHHMMSS" of `time` in local time, as names of versions and set-aside files carry it.
std::string TimeStamp(const dates::DateTime& time);

enum class KeepWhen {
  Due,     // when the day's newest version is more than 10 minutes older than `now`, or there is none
  Always,
};

// Keeps `dayFile`, the file of `date` about to be replaced, as a version made at `now`, and then
// prunes the day's versions. A hard link of the file where the file system allows one, else a copy.
// Best effort: a version that cannot be kept is skipped. Returns whether one was kept.
bool KeepVersion(const std::string& storageFolder, const std::string& dayFile, const dates::DateTime& date,
                 const dates::DateTime& now, KeepWhen when);

// Keeps `state` as a version of `date` made at `now`, written as SaveWorkspace writes a day, for a
// day that has no file to keep. Returns its path. Errors begin with "failed to keep workspace
// version: ".
std::expected<std::string, Error> KeepStateAsVersion(const dates::DateTime& date, WorkspaceState state,
                                                     const dates::DateTime& now);

// Moves `file`, another version of `date` found beside the days, in among the day's versions as
// one made at `now`, never replacing one. Returns its new path. Errors begin with "failed to keep
// workspace version: " and leave the file where it was.
std::expected<std::string, Error> MoveIntoVersions(const std::string& file, const dates::DateTime& date,
                                                   const dates::DateTime& now);

struct DayVersion {
  std::string Name;  // "2025-03-07T14:03:22", with the name's "-2", ... when it has one
  std::string Path;
  int64_t Size = 0;
};

// The day's versions, newest first; none for a day without any.
std::expected<std::vector<DayVersion>, Error> ListVersions(const dates::DateTime& date);

// Puts back the version named `name` (as ListVersions names it, or its file stem
// "20250307T140322"): the day's current file is first kept as a version, then the chosen version's
// document becomes the day's file, written as SaveWorkspace writes it. Errors begin with
// "failed to restore workspace version: ".
std::expected<void, Error> RestoreVersion(const dates::DateTime& date, std::string_view name, const dates::DateTime& now);

}  // namespace sorvel::storage
