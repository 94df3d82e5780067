// The summaries of the day files the calendar has shown, kept in memory, each valid for the stamp
// its file had when it was read, so rebuilding the calendar reads only files that changed.
#pragma once

#include <span>
#include <string>
#include <unordered_map>

#include "dates/date_time.h"
#include "storage/day_summary.h"

namespace sorvel::ui {

class DaySummaries {
 public:
  // Brings the summaries of `days` up to date: a day whose file has a new stamp is read again, a
  // day whose file is gone is forgotten. A file that cannot be read summarises as holding work but
  // no unticked item until it changes. Without a storage folder nothing changes.
  void Update(std::span<const dates::DateTime> days);
  // The summary of a day given to Update, or null when it has no file.
  const storage::DaySummary* Find(const dates::DateTime& day) const;

 private:
  struct Entry {
    storage::DayFileStamp Stamp;
    storage::DaySummary Summary;
  };
  std::unordered_map<std::string, Entry> byDay_;  // keyed by "YYYY-MM-DD"
};

}  // namespace sorvel::ui
