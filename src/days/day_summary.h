// A summary of a day's file, read without loading the day: what the calendar marks a day with.
#pragma once

#include <expected>
#include <string_view>

#include "dates/date_time.h"
#include "storage/day_summary.h"
#include "storage/workspace.h"

namespace sorvel::days {

// Reads and decodes the day's file as storage::LoadWorkspace does; a day without a file holds nothing.
std::expected<storage::DaySummary, storage::Error> SummarizeDay(const dates::DateTime& day);

// The lines of a card's text that are unticked checklist items still to do here: carried ones
// went on to a later day.
int CountUntickedItems(std::string_view cardText);

}  // namespace sorvel::days
