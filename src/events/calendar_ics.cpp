#include "events/calendar.h"

#include <libical/ical.h>

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <utility>
#include <vector>

namespace sorvel::events {
namespace {

constexpr int64_t SecondsPerDay = 86'400;

struct ComponentDeleter {
  void operator()(icalcomponent* component) const { icalcomponent_free(component); }
};
using Component = std::unique_ptr<icalcomponent, ComponentDeleter>;

icaltimetype toIcal(const dates::DateTime& time) {
  return icaltime_from_timet_with_zone(static_cast<time_t>(time.UnixSeconds()), 0, icaltimezone_get_utc_timezone());
}

// Dates and floating times are read on the local clock; others are instants in their zone.
bool onWallClock(const icaltimetype& time) { return time.is_date || !time.zone; }

// A time as the file gives it, as a local time.
dates::DateTime instantOf(const icaltimetype& time) {
  if (onWallClock(time)) return dates::DateTime::Local(time.year, time.month, time.day, time.hour, time.minute, time.second);
  return dates::DateTime::FromUnix(icaltime_as_timet_with_zone(time, time.zone)).ToLocal();
}

// The seconds libical's spans give the time as: wall-clock times as if they were UTC.
int64_t spanSeconds(const icaltimetype& time) {
  return icaltime_as_timet_with_zone(time, onWallClock(time) ? icaltimezone_get_utc_timezone() : time.zone);
}

// libical leaves the zone of a RECURRENCE-ID unresolved: found here as for a start, in the
// calendar's own time zones first, else among those libical knows.
icaltimetype recurrenceId(icalcomponent* root, icalcomponent* event) {
  icaltimetype id = icalcomponent_get_recurrenceid(event);
  icalproperty* property = icalcomponent_get_first_property(event, ICAL_RECURRENCEID_PROPERTY);
  icalparameter* tzid = property ? icalproperty_get_first_parameter(property, ICAL_TZID_PARAMETER) : nullptr;
  if (!tzid || id.zone) return id;
  const char* name = icalparameter_get_tzid(tzid);
  icaltimezone* zone = icalcomponent_get_timezone(root, name);
  if (!zone) zone = icaltimezone_get_builtin_timezone(name);
  if (zone) id.zone = zone;
  return id;
}

// How long each occurrence lasts, in the seconds of libical's spans: from DTEND, else DURATION,
// else nothing for a timed event and a day for an all-day one. (libical's own span end of an
// all-day event takes in the whole of its last date.)
int64_t lengthOf(icalcomponent* event, const icaltimetype& first) {
  const icaltimetype last = icalcomponent_get_dtend(event);
  if (!icaltime_is_null_time(last)) return std::max<int64_t>(0, spanSeconds(last) - spanSeconds(first));
  return first.is_date ? SecondsPerDay : 0;
}

// The occurrence a span of libical's stands for, in the terms of the event's own start.
struct Expansion {
  const icaltimetype* FirstStart;
  int64_t Length;
  std::set<int64_t>* Replaced;  // starts (span seconds) of occurrences that changed ones replace
  std::vector<std::pair<dates::DateTime, dates::DateTime>>* Found;
};

void collect(icalcomponent*, icaltime_span* span, void* data) {
  auto& expansion = *static_cast<Expansion*>(data);
  const icaltimetype& first = *expansion.FirstStart;
  // libical spans floating and all-day times as if they were UTC: their wall clock is kept.
  const bool wallClock = onWallClock(first);
  auto at = [&](time_t seconds) {
    if (!wallClock) return dates::DateTime::FromUnix(seconds).ToLocal();
    const dates::DateTime utc = dates::DateTime::FromUnix(seconds);
    return dates::DateTime::Local(utc.Year(), utc.Month(), utc.Day(), utc.Hour(), utc.Minute(), utc.Second());
  };
  if (expansion.Replaced->contains(span->start)) return;
  expansion.Found->emplace_back(at(span->start), at(span->start + expansion.Length));
}

}  // namespace

std::expected<void, std::string> EventDays::Add(std::string_view ics, const dates::DateTime& from,
                                                const dates::DateTime& until) {
  Component root(icalparser_parse_string(std::string(ics).c_str()));
  if (!root || icalcomponent_isa(root.get()) != ICAL_VCALENDAR_COMPONENT) {
    return std::unexpected("not an iCalendar file (no VCALENDAR)");
  }
  std::vector<icalcomponent*> masters, changed;
  for (icalcomponent* event = icalcomponent_get_first_component(root.get(), ICAL_VEVENT_COMPONENT); event;
       event = icalcomponent_get_next_component(root.get(), ICAL_VEVENT_COMPONENT)) {
    if (icaltime_is_null_time(icalcomponent_get_dtstart(event))) return std::unexpected("an event without a start");
    const bool isChange = !icaltime_is_null_time(icalcomponent_get_recurrenceid(event));
    (isChange ? changed : masters).push_back(event);
  }
  // Occurrences that a changed one of the same event stands in for.
  std::map<std::string, std::set<int64_t>> replaced;
  for (icalcomponent* event : changed) {
    const char* uid = icalcomponent_get_uid(event);
    replaced[uid ? uid : ""].insert(spanSeconds(recurrenceId(root.get(), event)));
  }
  const icaltimetype start = toIcal(from), end = toIcal(until);
  auto title = [](icalcomponent* event) {
    const char* summary = icalcomponent_get_summary(event);
    return std::string(summary ? summary : "");
  };
  for (icalcomponent* event : masters) {
    const icaltimetype first = icalcomponent_get_dtstart(event);
    const char* uid = icalcomponent_get_uid(event);
    std::set<int64_t> none;
    auto skipped = replaced.find(uid ? uid : "");
    const int64_t length = lengthOf(event, first);
    // Most events happen once: those need no expansion.
    const bool repeats = icalcomponent_get_first_property(event, ICAL_RRULE_PROPERTY) ||
                         icalcomponent_get_first_property(event, ICAL_RDATE_PROPERTY);
    if (!repeats) {
      const dates::DateTime at = instantOf(first);
      const dates::DateTime to = dates::DateTime::FromUnix(at.UnixSeconds() + length).ToLocal();
      if (!to.Before(from) && at.Before(until)) add({title(event), at, to, first.is_date == 1});
      continue;
    }
    std::vector<std::pair<dates::DateTime, dates::DateTime>> found;
    Expansion expansion{&first, length, skipped == replaced.end() ? &none : &skipped->second, &found};
    icalcomponent_foreach_recurrence(event, start, end, collect, &expansion);
    for (auto& [at, to] : found) add({title(event), at, to, first.is_date == 1});
  }
  for (icalcomponent* event : changed) {
    const icaltimetype first = icalcomponent_get_dtstart(event);
    const dates::DateTime at = instantOf(first);
    const dates::DateTime to = dates::DateTime::FromUnix(at.UnixSeconds() + lengthOf(event, first)).ToLocal();
    if (to.Before(from) || !at.Before(until)) continue;
    add({title(event), at, to, first.is_date == 1});
  }
  return {};
}

}  // namespace sorvel::events
