// The calendars Sorvel shows: .ics files, and folders of them (one level of folders down too, as
// vdirsyncer keeps one folder per calendar), named in a list of paths kept in the user's
// settings folder for this computer, "sorvel/calendars", one absolute path a line.
#pragma once

#include <expected>
#include <string>
#include <utility>
#include <vector>

#include "dates/date_time.h"
#include "events/calendar.h"

namespace sorvel::events {

// The listed paths, in the order they were added; none without a list.
std::expected<std::vector<std::string>, std::string> ListedCalendars();
// Adds a file or folder that exists (made absolute); false when it was listed already.
std::expected<bool, std::string> AddCalendar(const std::string& path);
// False when it was not listed.
std::expected<bool, std::string> RemoveCalendar(const std::string& path);

struct CalendarsRead {
  EventDays Days;
  // Files that could not be read or are no calendars, each with the cause; they are skipped.
  std::vector<std::pair<std::string, std::string>> Damaged;
  // The folders the files were found in, to follow.
  std::vector<std::string> Folders;
};

// Every occurrence, from `from` until `until`, of every event of the files the paths name.
CalendarsRead ReadCalendars(const std::vector<std::string>& paths, const dates::DateTime& from,
                            const dates::DateTime& until);

}  // namespace sorvel::events
