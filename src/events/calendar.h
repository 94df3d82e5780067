// Calendar events read from iCalendar (.ics) text: each event's title, start and end, its
// occurrences as its recurrence rule, extra dates, excluded dates and changed occurrences say, its
// times in the time zones it names (all-day events on their dates, floating times on the local
// clock). Read-only: nothing here writes a calendar.
#pragma once

#include <expected>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "dates/date_time.h"

namespace sorvel::events {

struct Event {
  std::string Title;
  dates::DateTime Start;  // local
  dates::DateTime End;    // local; the day after the last for all-day events
  bool AllDay = false;

  friend bool operator==(const Event&, const Event&) = default;
};

// Every occurrence of every event of the texts, by the local days they touch.
class EventDays {
 public:
  // The events of a day ("YYYY-MM-DD"), all-day ones first, then by start.
  std::vector<Event> On(const std::string& day) const;
  size_t Occurrences() const { return count_; }

  // Adds the occurrences of `ics` that touch [from, until); a text that is not iCalendar is an
  // error and adds nothing.
  std::expected<void, std::string> Add(std::string_view ics, const dates::DateTime& from, const dates::DateTime& until);

 private:
  void add(Event event);

  std::map<std::string, std::vector<Event>> byDay_;
  size_t count_ = 0;
};

}  // namespace sorvel::events
