// Where weeks begin: the month calendar's rows and the week view start on the same weekday.
#pragma once

#include "dates/date_time.h"

namespace sorvel::ui {

inline constexpr dates::Weekday FirstWeekday = dates::Weekday::Sunday;

// Days from the start of its week to a day on `weekday`.
inline int DaysIntoWeek(dates::Weekday weekday) {
  return (static_cast<int>(weekday) - static_cast<int>(FirstWeekday) + 7) % 7;
}

// The first day of the week that holds `date`, at the same clock time.
inline dates::DateTime WeekStartOf(const dates::DateTime& date) { return date.AddDays(-DaysIntoWeek(date.GetWeekday())); }

}  // namespace sorvel::ui
