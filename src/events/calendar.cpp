#include "events/calendar.h"

#include <algorithm>
#include <utility>

namespace sorvel::events {

void EventDays::add(Event event) {
  // An event touches each day from its start's to its end's, but not a day it ends at midnight of;
  // its end's own offset gives that day without asking the local zone again.
  const std::string first = event.Start.DayText();
  const std::string last = event.End.After(event.Start)
                               ? dates::DateTime::FromUnix(event.End.UnixSeconds() - 1, 0, event.End.OffsetSeconds()).DayText()
                               : first;
  if (last == first) {
    byDay_[first].push_back(std::move(event));
  } else {
    for (dates::DateTime day = event.Start; day.DayText() <= last; day = day.AddDays(1)) byDay_[day.DayText()].push_back(event);
  }
  ++count_;
}

std::vector<Event> EventDays::On(const std::string& day) const {
  const auto found = byDay_.find(day);
  if (found == byDay_.end()) return {};
  std::vector<Event> events = found->second;
  std::ranges::stable_sort(events, [](const Event& a, const Event& b) {
    if (a.AllDay != b.AllDay) return a.AllDay;
    return a.Start.Before(b.Start);
  });
  return events;
}

}  // namespace sorvel::events
