#include "events/calendar.h"

namespace sorvel::events {

// Built where libical is not (the Windows cross-build so far): every calendar says so, as a file
// that cannot be read.
std::expected<void, std::string> EventDays::Add(std::string_view, const dates::DateTime&, const dates::DateTime&) {
  return std::unexpected("this build of Sorvel reads no calendars (it was made without libical)");
}

}  // namespace sorvel::events
