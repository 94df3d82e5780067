/*
 * Recognises sync tools' conflict copies by name and lists those in the storage folder.
 * ConflictCopyDay cuts a name into day, middle and extension, and parses the day only once one of
 * three mark checks accepts the middle. ListConflictCopies puts every entry that is not a folder
 * through it.
 */
#include "storage/conflict_copies.h"

#include <algorithm>

#include "storage/storage.h"
#include "system/files.h"

namespace sorvel::storage {
namespace {

constexpr std::string_view kExtension = ".sorvel";
constexpr size_t kDayLength = 10;  // YYYY-MM-DD

bool digits(std::string_view text) {
  return !text.empty() && std::ranges::all_of(text, [](char c) { return c >= '0' && c <= '9'; });
}

// ".sync-conflict-YYYYMMDD-HHMMSS-<device>", as one tool marks its copies; a copy of a copy has
// the mark twice.
bool syncthingMark(std::string_view rest) {
  constexpr std::string_view mark = ".sync-conflict-";
  if (!rest.starts_with(mark)) return false;
  rest.remove_prefix(mark.size());
  // Date, time and two dashes take 16 characters, so the device needs at least one more. Testing
  // the size first keeps the subscripts in range; what follows the second dash goes unchecked,
  // which lets a repeated mark through.
  return rest.size() > 16 && digits(rest.substr(0, 8)) && rest[8] == '-' && digits(rest.substr(9, 6)) && rest[15] == '-';
}

// " (conflicted copy ...)" or " (<someone>'s conflicted copy ...)", and whatever follows.
bool conflictedCopyMark(std::string_view rest) {
  return rest.starts_with(" (") && rest.find("conflicted copy") != std::string_view::npos &&
         rest.find(')') != std::string_view::npos;
}

// "_conflict-YYYYMMDD-HHMMSS", as older clients of another tool mark theirs.
bool underscoreConflictMark(std::string_view rest) {
  constexpr std::string_view mark = "_conflict-";
  if (!rest.starts_with(mark)) return false;
  rest.remove_prefix(mark.size());
  return rest.size() >= 15 && digits(rest.substr(0, 8)) && rest[8] == '-' && digits(rest.substr(9, 6));
}

}  // namespace

std::optional<dates::DateTime> ConflictCopyDay(std::string_view name) {
  // The day's own file, "2025-03-07.sorvel", is exactly 10 + 7 characters and stops here; a copy
  // needs something in between. This also keeps the length computed below from wrapping around.
  if (!name.ends_with(kExtension) || name.size() <= kDayLength + kExtension.size()) return std::nullopt;
  const std::string_view rest = name.substr(kDayLength, name.size() - kDayLength - kExtension.size());
  if (!syncthingMark(rest) && !conflictedCopyMark(rest) && !underscoreConflictMark(rest)) return std::nullopt;
  return dates::DateTime::ParseDay(name.substr(0, kDayLength));
}

std::expected<std::vector<ConflictCopy>, Error> ListConflictCopies() {
  auto folder = FindStoragePath();
  if (!folder) return std::unexpected(folder.error());
  auto entries = system::ListFolder(*folder);
  // Has to come before the general error check, or a folder not yet made would be reported as a
  // failure.
  if (!entries && entries.error().Cause == std::errc::no_such_file_or_directory) return std::vector<ConflictCopy>();
  if (!entries) {
    return std::unexpected(Error{"failed to read storage directory: " +
                                 system::Describe(entries.error().Step, *folder, entries.error().Cause)});
  }
  std::vector<ConflictCopy> copies;
  for (const system::FolderEntry& entry : *entries) {
    if (entry.IsFolder) continue;
    if (auto day = ConflictCopyDay(entry.Name)) copies.push_back({*day, *folder + "/" + entry.Name});
  }
  // Paths share the folder and names begin year first, so this is also day order.
  std::ranges::sort(copies, {}, &ConflictCopy::Path);
  return copies;
}

}  // namespace sorvel::storage
