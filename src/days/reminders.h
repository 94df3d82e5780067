// Reminders: the unticked checklist items of a day whose labels start with a time (model/due_time.h)
// are due at that time of that day; ticked and carried items never are.
#pragma once

#include <string>
#include <vector>

#include "dates/date_time.h"
#include "model/day.h"

namespace sorvel::days {

struct Reminder {
  dates::DateTime At;  // local time
  std::string CardID;
  std::string Label;  // the item's label, time included

  friend bool operator==(const Reminder&, const Reminder&) = default;
};

// The day's reminders in the order they are due (cards bottom to top for the same time).
std::vector<Reminder> RemindersOf(const model::Day& day, const dates::DateTime& date);

// Those due after `after` and no later than `until`.
std::vector<Reminder> DueBetween(const std::vector<Reminder>& reminders, const dates::DateTime& after,
                                 const dates::DateTime& until);

}  // namespace sorvel::days
