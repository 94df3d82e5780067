/*
 * Collects a stamp for each requested day from what the file system says about its path.
 */
#include "storage/day_summary.h"

#include <string>

#include <fmt/format.h>

#include "storage/storage.h"

namespace sorvel::storage {

std::expected<std::vector<std::optional<DayFileStamp>>, Error> StampDayFiles(std::span<const dates::DateTime> days) {
  // A missing folder holds no files; looking must not make it.
  auto folder = FindStoragePath();
  if (!folder) return std::unexpected(folder.error());
  std::vector<std::optional<DayFileStamp>> stamps;
  stamps.reserve(days.size());
  for (const dates::DateTime& day : days) {
    const std::string path = fmt::format("{}/{}.sorvel", *folder, day.DayText());
    const auto info = system::Stat(path);
    const bool regular = info && info->Kind == system::FileKind::Regular;
    // A day without a regular file still gets an empty entry, so stamps[i] belongs to days[i];
    // skipping it would shift all later ones.
    stamps.push_back(regular ? std::optional(info->Stamp) : std::nullopt);
  }
  return stamps;
}

}  // namespace sorvel::storage
