// Calendar events from iCalendar text: a weekly meeting in another time zone with an excluded and
// a moved occurrence, an all-day event over two days, a floating time, zones named without their
// rules, text that is not a calendar, a folder of calendar files with a damaged one, and the list
// of calendars in this computer's settings. The local zone is fixed so the expected clock times
// hold anywhere; libical's zones are read from the zone files beside the program, as it reads them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "events/calendar.h"
#include "events/calendar_files.h"
#include "events/zones.h"
#include "scoped_env.h"
#include "system/user_folders.h"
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
  EventDaysTest() { ReadZonesFrom(std::string(SORVEL_PROGRAM_FOLDER) + "/" + std::string(ZoneFolderName)); }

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

// Each at noon UTC, so on the same date in the local zone wherever the test runs. A zone not found
// would be read as the local clock, which cannot be both Berlin's and Tokyo's.
TEST_F(EventDaysTest, ZonesNamedWithoutTheirRulesAreLibicalsOwn) {
  constexpr std::string_view NamedZones = R"(BEGIN:VCALENDAR
VERSION:2.0
PRODID:-//test//EN
BEGIN:VEVENT
UID:winter@test
DTSTART;TZID=Europe/Berlin:20250107T130000
SUMMARY:Berlin in winter
END:VEVENT
BEGIN:VEVENT
UID:summer@test
DTSTART;TZID=Europe/Berlin:20250708T140000
SUMMARY:Berlin in summer
END:VEVENT
BEGIN:VEVENT
UID:tokyo@test
DTSTART;TZID=Asia/Tokyo:20250707T210000
SUMMARY:Tokyo
END:VEVENT
END:VCALENDAR
)";
  ASSERT_TRUE(days.Add(NamedZones, DateTime::Local(2025, 1, 1), DateTime::Local(2025, 12, 31)));
  const struct {
    const char* day;
    const char* title;
    int64_t unixSeconds;
  } cases[] = {
      {"2025-01-07", "Berlin in winter", 1736251200},  // 12:00 UTC
      {"2025-07-08", "Berlin in summer", 1751976000},
      {"2025-07-07", "Tokyo", 1751889600},
  };
  for (const auto& c : cases) {
    const std::vector<Event> on = days.On(c.day);
    ASSERT_EQ(on.size(), 1u) << c.day;
    EXPECT_EQ(on[0].Title, c.title);
    EXPECT_EQ(on[0].Start.UnixSeconds(), c.unixSeconds) << c.title;
  }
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

// The list names this computer's files, so it is kept in its settings folder (on Windows the local
// one, apart from the days); a list kept in the configuration folder before is taken over.
TEST(CalendarList, IsKeptInThisComputersSettingsAndAnEarlierListIsTakenOver) {
  const test_support::TempFolder root("sorvel-calendar-list-");
  // Where the two are one variable (Linux's configuration folder), the second is both.
  const test_support::ScopedEnv settingsVariable{test_support::VariableOf(system::UserFolder::LocalSettings),
                                                 (root / "settings").string()};
  const test_support::ScopedEnv configurationVariable{test_support::VariableOf(system::UserFolder::Configuration),
                                                      (root / "configuration").string()};
  const auto placeIn = [](system::UserFolder folder) {
    return std::filesystem::path(system::FindUserFolder(folder).value()) / system::ProgramFolderName / "calendars";
  };
  const std::filesystem::path earlier = placeIn(system::UserFolder::Configuration);
  const std::filesystem::path list = placeIn(system::UserFolder::LocalSettings);
  const std::string work = (root / "work.ics").string(), home = (root / "home.ics").string();
  std::ofstream(work) << "";
  std::ofstream(home) << "";
  std::filesystem::create_directories(earlier.parent_path());
  std::ofstream(earlier) << work << "\n";

  ASSERT_EQ(ListedCalendars().value_or(std::vector<std::string>{}), std::vector<std::string>{work});
  ASSERT_TRUE(AddCalendar(home).value_or(false));
  std::ifstream in(list);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), work + "\n" + home + "\n");
  EXPECT_EQ(std::filesystem::exists(earlier), earlier == list);
  EXPECT_EQ(ListedCalendars().value_or(std::vector<std::string>{}), (std::vector<std::string>{work, home}));
}


}  // namespace
}  // namespace sorvel::events
