/*
 * Keeps earlier states of a day as files in a folder per day under ".versions", lists them and
 * restores them. A version's time exists only in its file name, so TimeStamp, parseStem, stemOf
 * and listedName must agree on the format. A save calls KeepVersion before the old file is
 * replaced; it links or copies that file, then prunes the day's folder by age. RestoreVersion goes
 * the other way: it reads a version, keeps the current file as one and saves the state as the
 * day's file.
 */
#include "storage/versions.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <memory>
#include <utility>

#include <fmt/format.h>

#include "storage/storage.h"
#include "storage/workspace_json.h"
#include "system/files.h"
#include "system/replacing_file.h"

namespace sorvel::storage {
namespace {

// The version of a day kept at 14:03:22 lies at ".versions/2025-03-07/20250307T140322.sorvel" in
// the storage folder.
constexpr std::string_view kVersionsFolder = ".versions";
constexpr std::string_view kExtension = ".sorvel";
constexpr std::string_view kKeepFailed = "failed to keep workspace version: ";
constexpr std::string_view kRestoreFailed = "failed to restore workspace version: ";
constexpr int64_t kVersionInterval = 10 * 60;
constexpr int64_t kHour = 60 * 60;
constexpr int64_t kDay = 24 * kHour;
// The three limits are ages and must rise in this order, because prune tests them one after
// another.
constexpr int64_t kEveryVersionFor = kDay;
constexpr int64_t kHourlyFor = 7 * kDay;
constexpr int64_t kDailyFor = 60 * kDay;
constexpr size_t kStampLength = 15;  // YYYYMMDDTHHMMSS
constexpr size_t kCopyChunk = 1 << 20;

// One version as its file name tells it. Wall and Number give the order; Stem stays exactly as
// read so that pathOf leads back to the same file.
struct Stored {
  std::string Stem;  // "<stamp>" or "<stamp>-<n>"
  int64_t Wall = 0;  // the stamp's local clock time as seconds since 1970-01-01T00:00:00
  int Number = 1;    // n, 1 without one
};

// Ages are told apart by local clock times, so that reading a name needs no time zone lookup; across
// a daylight-saving change an age is off by the change, which only moves a version between tiers.
int64_t wallSeconds(int year, int month, int day, int hour, int minute, int second) {
  // Days from the civil date, counting years from March so that leap days come last.
  const int y = year - (month <= 2);
  // Division rounds toward zero in C++, so 399 is taken off negative years to round down: for y =
  // -1 this gives era -1 and a yearOfEra of 399.
  const int era = (y >= 0 ? y : y - 399) / 400;
  const int yearOfEra = y - era * 400;
  // Months count from March as 0 to 11, and (153 * m + 2) / 5 is the number of days before month
  // m. January is 10, and 1532 / 5 gives the 306 days from 1 March to 1 January.
  const int dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const int dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  // 146097 is the number of days in 400 years, and 719468 moves the start to 1970. For 1970-01-01
  // the era is 4 and dayOfEra 135080: 584388 + 135080 - 719468 = 0.
  const int64_t days = int64_t{era} * 146097 + dayOfEra - 719468;
  return days * kDay + hour * kHour + minute * 60 + second;
}

int64_t wallSeconds(const dates::DateTime& time) {
  // The same conversion as in TimeStamp, so a time and the stamp made from it give equal seconds,
  // which the age checks rely on.
  const dates::DateTime t = time.ToLocal();
  return wallSeconds(t.Year(), t.Month(), t.Day(), t.Hour(), t.Minute(), t.Second());
}

std::string versionsFolderOf(const std::string& storageFolder, const dates::DateTime& date) {
  return storageFolder + "/" + std::string(kVersionsFolder) + "/" + date.DayText();
}

// Digits only; -1 for anything else.
int number(std::string_view digits) {
  int n = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
  // from_chars stops at the first character it cannot use without calling that an error, so "12a"
  // is caught by comparing the end. Empty and overflowing texts come back as errors.
  return error == std::errc() && end == digits.data() + digits.size() ? n : -1;
}

// A stem "<YYYYMMDDTHHMMSS>[-<n>]" as a version's name has it; nullopt for anything else.
std::optional<Stored> parseStem(std::string_view stem) {
  // The length is checked first, so the fixed positions read below exist.
  if (stem.size() < kStampLength || stem[8] != 'T') return std::nullopt;
  const auto field = [&](size_t at, size_t length) { return number(stem.substr(at, length)); };
  const int year = field(0, 4), month = field(4, 2), day = field(6, 2);
  const int hour = field(9, 2), minute = field(11, 2), second = field(13, 2);
  // The month is tested before DaysInMonth is asked about it. Dates such as 30 February are
  // refused here.
  if (year < 0 || month < 1 || month > 12 || day < 1 || day > dates::DaysInMonth(year, month) || hour < 0 ||
      hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59) {
    return std::nullopt;
  }
  Stored stored{std::string(stem), wallSeconds(year, month, day, hour, minute, second), 1};
  if (stem.size() > kStampLength) {
    if (stem[kStampLength] != '-') return std::nullopt;
    stored.Number = number(stem.substr(kStampLength + 1));
    // Numbers start at 2, since the first version of a second has none: "20250307T140322-2" is
    // valid, "-1" at its end is not.
    if (stored.Number < 2) return std::nullopt;
  }
  return stored;
}

// The versions in `dir`, newest first; none for a missing folder.
std::vector<Stored> storedVersions(const std::string& dir) {
  std::vector<Stored> versions;
  auto entries = system::ListFolder(dir);
  // A folder that cannot be listed counts as empty, whatever the cause.
  if (!entries) return versions;
  for (const system::FolderEntry& entry : *entries) {
    const std::string_view name = entry.Name;
    if (!name.ends_with(kExtension)) continue;
    // Files whose names do not parse are left out, and so prune never removes them.
    if (auto stored = parseStem(name.substr(0, name.size() - kExtension.size()))) versions.push_back(std::move(*stored));
  }
  std::sort(versions.begin(), versions.end(), [](const Stored& a, const Stored& b) {
    // Versions of the same second are ordered by number and not by text, which would put "-10"
    // before "-9".
    return a.Wall != b.Wall ? a.Wall > b.Wall : a.Number > b.Number;
  });
  return versions;
}

std::string pathOf(const std::string& dir, const Stored& version) {
  return dir + "/" + version.Stem + std::string(kExtension);
}

// Rounds down for negative values too: -1 / 3600 is 0 in C++, while this gives -1. Otherwise the
// hours on both sides of 1970 would share a bucket.
int64_t floorDiv(int64_t a, int64_t b) { return a / b - (a % b != 0 && (a < 0) != (b < 0)); }

// Every version of the last day, the newest of each hour for a week, of each day for 60 days.
void prune(const std::string& dir, const std::vector<Stored>& newestFirst, const dates::DateTime& now) {
  int64_t lastHour = std::numeric_limits<int64_t>::min();
  int64_t lastDay = std::numeric_limits<int64_t>::min();
  // exchange stores the new bucket and returns the one before, so this is true when the bucket
  // changes. The smallest int64_t as a start makes the first version count as a change.
  const auto firstIn = [](int64_t bucket, int64_t& last) { return std::exchange(last, bucket) != bucket; };
  const int64_t nowWall = wallSeconds(now);
  for (const Stored& version : newestFirst) {
    const int64_t age = nowWall - version.Wall;
    bool keep = false;
    // A stamp later than `now`, after the clock was set back, has a negative age and is kept.
    if (age < kEveryVersionFor) {
      keep = true;
    } else if (age < kHourlyFor) {
      keep = firstIn(floorDiv(version.Wall, kHour), lastHour);
    } else if (age < kDailyFor) {
      keep = firstIn(floorDiv(version.Wall, kDay), lastDay);
    }
    // From 60 days on no branch sets `keep`, so those versions go.
    if (!keep) system::Remove(pathOf(dir, version));
  }
}

// Makes one level only, so the parent has to be there first. A folder that already exists is
// success.
bool makeFolder(const std::string& path) {
  const std::error_code made = system::MakeFolder(path, 0755);
  return !made || made == std::errc::file_exists;
}

// For file systems without hard links: the old file's bytes, written as atomically as a save.
bool copyVersion(const std::string& from, const std::string& to) {
  auto file = system::File::OpenForReading(from);
  if (!file) return false;
  system::ReplacingFile copy(to);
  const auto buffer = std::make_unique_for_overwrite<char[]>(kCopyChunk);
  for (;;) {
    const auto n = file->Read({buffer.get(), kCopyChunk});
    if (!n) return false;
    // An empty read is the end of the file. Leaving the function earlier, on a failed read or
    // write, places no version.
    if (*n == 0) break;
    if (!copy.Write({buffer.get(), *n})) return false;
  }
  return copy.PlaceUnderFreeName(kExtension).has_value();
}

// "2025-03-07T14:03:22[-n]" as the listing shows a version, back to its stem.
std::string stemOf(std::string_view name) {
  constexpr size_t kListedLength = 19;
  // Text without a dash after the year is returned unchanged, so RestoreVersion also takes a bare
  // stem like "20250307T140322".
  if (name.size() < kListedLength || name[4] != '-') return std::string(name);
  std::string stem;
  for (const char c : name.substr(0, kListedLength)) {
    // Only the first 19 characters lose their separators; the dash of a number after them stays,
    // as parseStem expects.
    if (c != '-' && c != ':') stem += c;
  }
  return stem + std::string(name.substr(kListedLength));
}

std::string listedName(const Stored& version) {
  const std::string_view s = version.Stem;
  // The pieces sit at the fixed places parseStem has checked; position 8 is the 'T'.
  // "20250307T140322-2" becomes "2025-03-07T14:03:22-2".
  return fmt::format("{}-{}-{}T{}:{}:{}{}", s.substr(0, 4), s.substr(4, 2), s.substr(6, 2), s.substr(9, 2),
                     s.substr(11, 2), s.substr(13, 2), s.substr(kStampLength));
}

}  // namespace

std::string TimeStamp(const dates::DateTime& time) {
  const dates::DateTime t = time.ToLocal();
  // The zero padding keeps the fields at the positions where parseStem reads them.
  return fmt::format("{:04}{:02}{:02}T{:02}{:02}{:02}", t.Year(), t.Month(), t.Day(), t.Hour(), t.Minute(), t.Second());
}

// True only when a version was made. False covers a day without a regular file, a version not yet
// due and a failure alike.
bool KeepVersion(const std::string& storageFolder, const std::string& dayFile, const dates::DateTime& date,
                 const dates::DateTime& now, KeepWhen when) {
  if (auto info = system::Stat(dayFile); !info || info->Kind != system::FileKind::Regular) return false;
  const std::string dir = versionsFolderOf(storageFolder, date);
  const std::vector<Stored> versions = storedVersions(dir);
  // With the newest version from 14:00:00 a save at 14:10:00 is 600 seconds later and keeps none;
  // one at 14:10:01 does.
  if (when == KeepWhen::Due && !versions.empty() && wallSeconds(now) - versions.front().Wall <= kVersionInterval) {
    return false;
  }
  if (!makeFolder(storageFolder + "/" + std::string(kVersionsFolder)) || !makeFolder(dir)) return false;
  const std::string base = dir + "/" + TimeStamp(now);
  // A link of the old inode: the save renames a new file over the day, so this one never changes.
  auto linked = system::PlaceUnderFreeName(base, kExtension, "link", [&](const std::string& name) {
    return system::Link(dayFile, name, system::Links::Follow);
  });
  // A failed link, whatever its cause, is followed by a try at copying.
  if (!linked && !copyVersion(dayFile, base + std::string(kExtension))) return false;
  // Listed again, so that the version just made takes part in the thinning.
  prune(dir, storedVersions(dir), now);
  return true;
}

// The day's versions folder, made when missing.
std::expected<std::string, Error> versionsFolderMade(const dates::DateTime& date) {
  auto folder = GetStoragePath();
  if (!folder) return std::unexpected(folder.error());
  const std::string dir = versionsFolderOf(*folder, date);
  if (!makeFolder(*folder + "/" + std::string(kVersionsFolder)) || !makeFolder(dir)) {
    return std::unexpected(Error{std::string(kKeepFailed) + "cannot make " + dir});
  }
  return dir;
}

std::expected<std::string, Error> KeepStateAsVersion(const dates::DateTime& date, WorkspaceState state,
                                                     const dates::DateTime& now) {
  state.Date = date.DayText();
  std::string document;
  // Encoded before the folder is made, so a state that cannot be written leaves nothing behind.
  // Neither the ten-minute interval nor prune applies to versions made here.
  if (auto error = EncodeWorkspace(state, document)) return std::unexpected(*error);
  auto dir = versionsFolderMade(date);
  if (!dir) return std::unexpected(dir.error());
  system::ReplacingFile file(*dir + "/" + TimeStamp(now) + std::string(kExtension));
  if (!file.Write(document)) return std::unexpected(Error{std::string(kKeepFailed) + "cannot write in " + *dir});
  auto placed = file.PlaceUnderFreeName(kExtension);
  if (!placed) return std::unexpected(Error{std::string(kKeepFailed) + placed.error()});
  return *placed;
}

std::expected<std::string, Error> MoveIntoVersions(const std::string& file, const dates::DateTime& date,
                                                   const dates::DateTime& now) {
  auto dir = versionsFolderMade(date);
  if (!dir) return std::unexpected(dir.error());
  // The version is named after `now`, not after the file's own time, and its contents are not
  // looked at. A rename works only within one file system.
  auto moved = system::PlaceUnderFreeName(*dir + "/" + TimeStamp(now), kExtension, "rename " + file + " to",
                                          [&](const std::string& name) { return system::RenameWithoutReplacing(file, name); });
  if (!moved) return std::unexpected(Error{std::string(kKeepFailed) + moved.error()});
  return *moved;
}

std::expected<std::vector<DayVersion>, Error> ListVersions(const dates::DateTime& date) {
  auto folder = FindStoragePath();
  if (!folder) return std::unexpected(folder.error());
  const std::string dir = versionsFolderOf(*folder, date);
  std::vector<DayVersion> listed;
  for (const Stored& version : storedVersions(dir)) {
    const std::string path = pathOf(dir, version);
    const auto info = system::Stat(path);
    // Leaves out versions that vanished since the listing and folders that bear a version's name.
    if (!info || info->Kind != system::FileKind::Regular) continue;
    listed.push_back({listedName(version), path, info->Stamp.Size});
  }
  return listed;
}

std::expected<void, Error> RestoreVersion(const dates::DateTime& date, std::string_view name, const dates::DateTime& now) {
  auto folder = GetStoragePath();
  if (!folder) return std::unexpected(folder.error());
  const auto version = parseStem(stemOf(name));
  const std::string dir = versionsFolderOf(*folder, date);
  if (!version || !system::Stat(pathOf(dir, *version))) {
    return std::unexpected(Error{fmt::format("{}no version '{}' of {}", kRestoreFailed, name, date.DayText())});
  }
  // Read into memory before the current file is kept, because KeepVersion prunes and could remove
  // the very version being restored.
  auto state = ReadWorkspaceFile(pathOf(dir, *version));
  if (!state) return std::unexpected(Error{std::string(kRestoreFailed) + state.error().Message});
  const std::string dayFile = *folder + "/" + date.DayText() + std::string(kExtension);
  const bool current = system::Stat(dayFile).has_value();
  // Always skips the interval check, so the state about to be replaced is kept however new the
  // last version is. If that fails the restore stops with the day's file untouched.
  if (current && !KeepVersion(*folder, dayFile, date, now, KeepWhen::Always)) {
    return std::unexpected(Error{std::string(kRestoreFailed) + "could not keep the current " + dayFile + " as a version"});
  }
  // The save asks KeepVersion again, but the version just kept bears the stamp of the same `now`;
  // its age is 0, so no second one is made.
  return SaveWorkspace(date, std::move(*state), now);
}

}  // namespace sorvel::storage
