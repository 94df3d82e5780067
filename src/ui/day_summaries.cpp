#include "ui/day_summaries.h"

#include "days/day_summary.h"

namespace sorvel::ui {

void DaySummaries::Update(std::span<const dates::DateTime> days) {
  auto stamps = storage::StampDayFiles(days);
  if (!stamps) return;
  for (size_t i = 0; i < days.size(); ++i) {
    const std::string key = days[i].DayText();
    const std::optional<storage::DayFileStamp>& stamp = (*stamps)[i];
    if (!stamp) {
      byDay_.erase(key);
      continue;
    }
    auto known = byDay_.find(key);
    if (known != byDay_.end() && known->second.Stamp == *stamp) continue;
    // Stamped before reading: a file that changes meanwhile is read again next time.
    // What an unreadable file holds is unknown, so it may well be work.
    byDay_[key] = {*stamp, days::SummarizeDay(days[i]).value_or(storage::DaySummary{.HoldsWork = true})};
  }
}

const storage::DaySummary* DaySummaries::Find(const dates::DateTime& day) const {
  auto known = byDay_.find(day.DayText());
  return known == byDay_.end() ? nullptr : &known->second.Summary;
}

}  // namespace sorvel::ui
