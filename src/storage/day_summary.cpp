#include "storage/day_summary.h"

#include <sys/stat.h>

#include <algorithm>
#include <string>

#include <fmt/format.h>

#include "storage/storage.h"
#include "unicode/utf8.h"

namespace sorvel::storage {

namespace {

std::string_view withoutLeadingSpace(std::string_view line) {
  size_t at = 0;
  while (at < line.size()) {
    const unicode::Decoded d = unicode::Decode(line, at);
    if (!d.Valid || !unicode::IsSpace(d.CodePoint)) break;
    at += d.Length;
  }
  return line.substr(at);
}

bool isUntickedItem(std::string_view line) {
  const std::string_view lead = withoutLeadingSpace(line);
  return lead.starts_with("[] ") || lead.starts_with("[ ] ");
}

DayFileStamp stampOf(const struct stat& st) {
  return {static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino), static_cast<int64_t>(st.st_size),
          static_cast<int64_t>(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec};
}

}  // namespace

std::expected<std::vector<std::optional<DayFileStamp>>, Error> StampDayFiles(std::span<const dates::DateTime> days) {
  auto folder = GetStoragePath();
  if (!folder) return std::unexpected(folder.error());
  std::vector<std::optional<DayFileStamp>> stamps;
  stamps.reserve(days.size());
  for (const dates::DateTime& day : days) {
    const std::string path = fmt::format("{}/{}.sorvel", *folder, day.DayText());
    struct stat st {};
    const bool regular = ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
    stamps.push_back(regular ? std::optional(stampOf(st)) : std::nullopt);
  }
  return stamps;
}

std::expected<DaySummary, Error> SummarizeDay(const dates::DateTime& day) {
  auto state = LoadWorkspace(day);
  if (!state) return std::unexpected(state.error());
  DaySummary summary;
  for (const SorvData& card : state->Cards) summary.UntickedItems += CountUntickedItems(card.Content);
  return summary;
}

int CountUntickedItems(std::string_view cardText) {
  int count = 0;
  for (size_t start = 0; start <= cardText.size();) {
    const size_t end = std::min(cardText.find('\n', start), cardText.size());
    count += isUntickedItem(cardText.substr(start, end - start));
    start = end + 1;
  }
  return count;
}

}  // namespace sorvel::storage
