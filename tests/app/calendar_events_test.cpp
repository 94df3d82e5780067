// Calendar events in the window: the listed calendars read in the background show in the strip of
// the day shown and in the week's columns, a damaged file is named in a notice and skipped, and a
// changed file is read again.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include <fmt/format.h>

#include "events/calendar_files.h"
#include "system/wall_clock.h"
#include "main_window.h"
#include "ui/week_start.h"

namespace sorvel::app {
namespace {

using namespace std::chrono_literals;
using dates::DateTime;

// Calendars are read some years each way of the real today, so the days are near it.
const DateTime Today = DateTime::At(system::Now());
const DateTime Tomorrow = Today.AddDays(1);

std::string icalDay(const DateTime& day) { return fmt::format("{:04}{:02}{:02}", day.Year(), day.Month(), day.Day()); }

std::string calendar(const std::string& events) {
  return "BEGIN:VCALENDAR\nVERSION:2.0\nPRODID:-//test//EN\n" + events + "END:VCALENDAR\n";
}
std::string event(const std::string& uid, const std::string& start, const std::string& title) {
  return "BEGIN:VEVENT\nUID:" + uid + "\nDTSTART:" + start + "\nDURATION:PT1H\nSUMMARY:" + title + "\nEND:VEVENT\n";
}

class CalendarEventsTest : public ::testing::Test, protected testing::MainWindowFixture {
 protected:
  CalendarEventsTest() {
    std::filesystem::create_directories(folder / "work");
    std::ofstream(folder / "work" / "team.ics") << calendar(event("a", icalDay(Today) + "T090000", "Standup") +
                                                            event("b", icalDay(Tomorrow) + "T140000", "Review"));
    std::ofstream(folder / "broken.ics") << "not a calendar";
    EXPECT_TRUE(events::AddCalendar(folder.string()));
    openMainWindow(Today);
  }
  void read() {
    ::testing::internal::CaptureStderr();
    content.Events->ReadInBackground();
    content.Events->WaitForRead();
    driver->Flush();
    ::testing::internal::GetCapturedStderr();
  }
  std::string strip() {
    std::string shown;
    for (const auto& item : content.Events->Strip()->Items()) shown += item.Time + " " + item.Title + ";";
    return shown;
  }

  const std::filesystem::path folder = config.Days().parent_path() / "calendars";
};

TEST_F(CalendarEventsTest, TheDayShownAndTheWeekShowTheirEvents) {
  read();
  EXPECT_EQ(strip(), "09:00 Standup;");
  ASSERT_TRUE(content.Days->SwitchTo(Tomorrow));
  EXPECT_EQ(strip(), "14:00 Review;") << "follows the day shown";
  ASSERT_TRUE(content.Days->SwitchTo(Today.AddDays(2)));
  EXPECT_EQ(strip(), "");

  ui::WeekPanel& week = *content.Week->Panel();
  week.Open(Today);
  const int column = ui::DaysIntoWeek(Today.GetWeekday());
  using Lines = std::vector<std::string>;
  EXPECT_EQ(week.EventLines(column), Lines{"09:00 Standup"});
  if (column + 1 < ui::WeekPanel::DaysShown) {
    EXPECT_EQ(week.EventLines(column + 1), Lines{"14:00 Review"});
  }
  if (column > 0) {
    EXPECT_EQ(week.EventLines(column - 1), Lines{});
  }
}

TEST_F(CalendarEventsTest, ADamagedFileIsNamedAndSkipped) {
  read();
  ASSERT_EQ(content.Days->GetNotices().Showing().size(), 1u);
  EXPECT_EQ(content.Days->GetNotices().Showing()[0].Text,
            "The calendar broken.ics cannot be read (not an iCalendar file (no VCALENDAR)); it is skipped");
  std::ofstream(folder / "broken.ics") << calendar(event("c", icalDay(Today) + "T180000", "Dinner"));
  read();
  EXPECT_TRUE(content.Days->GetNotices().Showing().empty()) << "mended, the notice goes";
  EXPECT_EQ(strip(), "09:00 Standup;18:00 Dinner;");
}

TEST_F(CalendarEventsTest, AChangedFileIsReadAgain) {
  read();
  std::ofstream(folder / "work" / "team.ics") << calendar(event("a", icalDay(Today) + "T100000", "Standup moved"));
  // The watch hears it on its own thread; the read follows a moment later.
  for (int i = 0; i < 100 && strip() != "10:00 Standup moved;"; ++i) {
    std::this_thread::sleep_for(20ms);
    driver->Advance(CalendarEvents::ReadAfterChange);
    content.Events->WaitForRead();
    driver->Flush();
  }
  EXPECT_EQ(strip(), "10:00 Standup moved;");
}

}  // namespace
}  // namespace sorvel::app
