// The time of day an item's label starts with, which makes the item due then: "15:00" and "9:30"
// always, and where the clock is read in 12 hours also "3pm", "3 pm", "3:30pm" and "3:30 PM". The
// time stands alone: a space or the label's end follows it.
#pragma once

#include <optional>
#include <string_view>

namespace sorvel::model {

// Whether the clock is read in 12 hours where the program runs: set once at start from the
// locale, so the rows that show a clock and the reminders agree.
void UseTwelveHourClock(bool twelveHour);
bool TwelveHourClock();

// Minutes after midnight; none when the label starts with no time.
std::optional<int> DueTime(std::string_view label, bool twelveHourClock = TwelveHourClock());

}  // namespace sorvel::model
