/*
 * Stamps each requested day from a single stat call without opening its file, so that two stamps
 * taken at different times can be compared to tell whether the file changed.
 */
#include "storage/day_summary.h"

#include <sys/stat.h>

#include <string>

#include <fmt/format.h>

#include "storage/storage.h"

namespace sorvel::storage {

namespace {

DayFileStamp stampOf(const struct stat& st) {
  return {static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino), static_cast<int64_t>(st.st_size),
          static_cast<int64_t>(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec};
}

}  // namespace

std::expected<std::vector<std::optional<DayFileStamp>>, Error> StampDayFiles(std::span<const dates::DateTime> days) {
  // A missing folder holds no files; looking must not make it.
  auto folder = FindStoragePath();
  if (!folder) return std::unexpected(folder.error());
  std::vector<std::optional<DayFileStamp>> stamps;
  stamps.reserve(days.size());
  for (const dates::DateTime& day : days) {
    const std::string path = fmt::format("{}/{}.sorvel", *folder, day.DayText());
    struct stat st {};
    const bool regular = ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
    // Any stat failure, a refused folder as much as a missing file, gives an empty entry, so
    // result i stays matched to days[i].
    stamps.push_back(regular ? std::optional(stampOf(st)) : std::nullopt);
  }
  return stamps;
}

}  // namespace sorvel::storage
