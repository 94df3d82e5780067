// A glance at day files without loading them into a canvas: a stamp that tells whether a file
// changed since it was last read, and the summary a read of the file gives (days::SummarizeDay).
#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <vector>

#include "dates/date_time.h"
#include "storage/workspace.h"
#include "system/files.h"

namespace sorvel::storage {

// Identity, size and modification time of a day's file (the file a symlink leads to). A save
// renames a new file over the old one, so every save changes the identity as well.
using DayFileStamp = system::FileStamp;

// What a day holds, at a glance.
struct DaySummary {
  int UntickedItems = 0;  // checklist items not yet ticked, over all cards
  bool HoldsWork = false;  // at least one card or stroke
};

// The stamps of the days' files, in the order given; none for a day without a regular file.
std::expected<std::vector<std::optional<DayFileStamp>>, Error> StampDayFiles(std::span<const dates::DateTime> days);

}  // namespace sorvel::storage
