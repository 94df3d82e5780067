// Calendar events from iCalendar text: a weekly meeting in another time zone with an excluded and
// a moved occurrence, an all-day event over two days, a floating time, text that is not a
// calendar, and a folder of calendar files with a damaged one. The local zone is fixed so the expected clock times hold anywhere.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "events/calendar.h"
#include "events/calendar_files.h"
#include "scoped_env.h"
#include "temp_folder.h"

namespace sorvel::events {
namespace {

using dates::DateTime;

// Weekly on Tuesdays at 09:00 in New York from 7 January 2025, not on the 14th, and on the 21st
// moved to 11:30 and renamed.
constexpr std::string_view Weekly = R"(BEGIN:VCALENDAR
VERSION:2.0
PRODID:-//test//EN
BEGIN:VEVENT
UID:standup@test
DTSTART;TZID=America/New_York:20250107T090000
DTEND;TZID=America/New_York:20250107T093000
RRULE:FREQ=WEEKLY;BYDAY=TU
EXDATE;TZID=America/New_York:20250114T090000
SUMMARY:Standup
END:VEVENT
BEGIN:VEVENT
UID:standup@test
RECURRENCE-ID;TZID=America/New_York:20250121T090000
DTSTART;TZID=America/New_York:20250121T113000
DTEND;TZID=America/New_York:20250121T120000
SUMMARY:Standup (late)
END:VEVENT
BEGIN:VEVENT
UID:trip@test
DTSTART;VALUE=DATE:20250109
DTEND;VALUE=DATE:20250111
SUMMARY:Trip
END:VEVENT
BEGIN:VEVENT
UID:lunch@test
DTSTART:20250109T123000
DTEND:20250109T133000
SUMMARY:Lunch
END:VEVENT
END:VCALENDAR
)";

std::string shown(const EventDays& days, const std::string& day) {
  std::string text;
  for (const Event& event : days.On(day)) {
    text += (text.empty() ? "" : ", ") + event.Title +
            (event.AllDay ? "" : " " + std::to_string(event.Start.Hour()) + ":" + std::to_string(event.Start.Minute()));
  }
  return text;
}

class EventDaysTest : public ::testing::Test {
 protected:
  test_support::ScopedEnv zone{"TZ", "Europe/Berlin"};
  EventDays days;
};

TEST_F(EventDaysTest, OccurrencesFollowTheirRulesExceptionsZonesAndDates) {
  ASSERT_TRUE(days.Add(Weekly, DateTime::Local(2025, 1, 1), DateTime::Local(2025, 3, 1)));
  const struct {
    const char* day;
    const char* events;
  } cases[] = {
      {"2025-01-07", "Standup 15:0"},         // 09:00 in New York is 15:00 in Berlin
      {"2025-01-09", "Trip, Lunch 12:30"},    // the all-day event first; the floating lunch at its clock time
      {"2025-01-10", "Trip"},                 // its second day
      {"2025-01-11", ""},                     // it ends at midnight before this one
      {"2025-01-14", ""},                     // excluded
      {"2025-01-21", "Standup (late) 17:30"}, // moved, and only once
      {"2025-01-28", "Standup 15:0"},
      {"2025-02-25", "Standup 15:0"},
      {"2025-03-04", ""},                     // past the range read
  };
  for (const auto& c : cases) EXPECT_EQ(shown(days, c.day), c.events) << c.day;
}

TEST_F(EventDaysTest, AcrossTheDaylightSavingChangeTheMeetingKeepsItsOwnZonesClock) {
  // New York moves its clocks on 9 March, Berlin on 30 March: between them the meeting is an
  // hour earlier here.
  ASSERT_TRUE(days.Add(Weekly, DateTime::Local(2025, 3, 1), DateTime::Local(2025, 4, 10)));
  EXPECT_EQ(shown(days, "2025-03-04"), "Standup 15:0");
  EXPECT_EQ(shown(days, "2025-03-11"), "Standup 14:0");
  EXPECT_EQ(shown(days, "2025-04-01"), "Standup 15:0");
}

TEST_F(EventDaysTest, TextThatIsNoCalendarIsAnErrorAndAddsNothing) {
  for (std::string_view text : {std::string_view("BEGIN:VCARD\nEND:VCARD\n"), std::string_view("garbage"),
                                std::string_view("BEGIN:VCALENDAR\nBEGIN:VEVENT\nSUMMARY:x\nEND:VEVENT\nEND:VCALENDAR\n")}) {
    EXPECT_FALSE(days.Add(text, DateTime::Local(2025, 1, 1), DateTime::Local(2025, 3, 1))) << text;
  }
  EXPECT_EQ(days.Occurrences(), 0u);
}

TEST_F(EventDaysTest, AFolderOfCalendarsIsReadWithItsFoldersAndADamagedFileIsSkipped) {
  const test_support::TempFolder calendars("sorvel-calendars-");
  const std::filesystem::path& root = calendars.Path();
  std::filesystem::create_directories(root / "work");
  std::ofstream(root / "work" / "standup.ics") << Weekly;
  std::ofstream(root / "broken.ics") << "BEGIN:VCALENDAR\nBEGIN:VEVENT\nSUMMARY:no start\nEND:VEVENT\nEND:VCALENDAR\n";
  std::ofstream(root / "notes.txt") << "not a calendar, not read";

  const CalendarsRead read = ReadCalendars({root.string(), "/no/such/calendar"}, DateTime::Local(2025, 1, 1),
                                           DateTime::Local(2025, 2, 1));
  EXPECT_EQ(shown(read.Days, "2025-01-07"), "Standup 15:0");
  ASSERT_EQ(read.Damaged.size(), 2u);
  EXPECT_EQ(read.Damaged[0].first, "/no/such/calendar");
  EXPECT_EQ(read.Damaged[1], std::pair((root / "broken.ics").string(), std::string("an event without a start")));
  EXPECT_EQ(read.Folders, (std::vector<std::string>{root.string(), (root / "work").string()}));
  std::filesystem::remove_all(root);
}


}  // namespace
}  // namespace sorvel::events
