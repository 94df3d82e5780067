// Protects the calendar arithmetic and texts every module relies on: day and month moves in the
// local zone (across month, year and daylight-saving boundaries), the day text of file names and
// the exact RFC 3339 form of the day file.
#include "dates/date_time.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <chrono>
#include <ctime>
#include <string>

namespace sorvel::dates {
namespace {

// Runs a test in a fixed local zone given as a POSIX TZ rule, so no zone database is needed.
class LocalZone {
 public:
  explicit LocalZone(const char* rule) {
    if (const char* old = std::getenv("TZ")) saved_ = old;
    had_ = std::getenv("TZ") != nullptr;
    setenv("TZ", rule, 1);
    tzset();
  }
  ~LocalZone() {
    if (had_) {
      setenv("TZ", saved_.c_str(), 1);
    } else {
      unsetenv("TZ");
    }
    tzset();
  }

 private:
  std::string saved_;
  bool had_ = false;
};

// Central Europe: +1, +2 in summer from the last Sunday of March 02:00 to the last Sunday of
// October 03:00.
constexpr const char* kBerlin = "CET-1CEST,M3.5.0,M10.5.0/3";

std::string rfc(const DateTime& t) { return t.FormatRfc3339().value_or("<unwritable>"); }

TEST(DateTime, ZeroValueIsYearOneUtc) {
  const DateTime zero;
  EXPECT_TRUE(zero.IsZero());
  EXPECT_EQ(rfc(zero), "0001-01-01T00:00:00Z");
  EXPECT_EQ(zero.GetWeekday(), Weekday::Monday);
  EXPECT_EQ(DateTime::ParseRfc3339("0001-01-01T00:00:00Z"), zero);
}

TEST(DateTime, WallClockFieldsFollowTheOffset) {
  // 2025-03-07 23:30 at -05:00 is already the 8th in UTC; the fields stay in the time's offset.
  const DateTime t = DateTime::WithOffset(2025, 3, 7, 23, 30, 15, 5, -5 * 3600);
  EXPECT_EQ(t.Year(), 2025);
  EXPECT_EQ(t.Month(), 3);
  EXPECT_EQ(t.Day(), 7);
  EXPECT_EQ(t.Hour(), 23);
  EXPECT_EQ(t.Minute(), 30);
  EXPECT_EQ(t.Second(), 15);
  EXPECT_EQ(t.Nanosecond(), 5);
  EXPECT_EQ(t.GetWeekday(), Weekday::Friday);
  EXPECT_EQ(t.DayText(), "2025-03-07");
  EXPECT_EQ(DateTime::FromUnix(t.UnixSeconds()).DayText(), "2025-03-08");
}

TEST(DateTime, LocalTimesTakeTheZoneOffsetOfTheirDate) {
  LocalZone zone(kBerlin);
  EXPECT_EQ(DateTime::Local(2025, 1, 15, 12).OffsetSeconds(), 3600);
  EXPECT_EQ(DateTime::Local(2025, 7, 15, 12).OffsetSeconds(), 7200);
  const DateTime now = DateTime::At(std::chrono::system_clock::time_point(std::chrono::seconds(1'752'577'200)));
  EXPECT_TRUE(now.IsLocal());
  EXPECT_EQ(now.ToLocal(), now);
  EXPECT_EQ(now.FormatRfc3339(), "2025-07-15T13:00:00+02:00");
}

TEST(DateTime, DayMovesRollOverMonthAndYearEnds) {
  LocalZone zone(kBerlin);
  struct Case {
    DateTime from;
    int days;
    const char* expected;
  };
  const Case cases[] = {
      {DateTime::Local(2025, 3, 1, 9, 15), -1, "2025-02-28T09:15:00+01:00"},
      {DateTime::Local(2024, 3, 1, 9, 15), -1, "2024-02-29T09:15:00+01:00"},
      {DateTime::Local(2025, 12, 31, 23, 59, 59), 1, "2026-01-01T23:59:59+01:00"},
      {DateTime::Local(2026, 1, 1, 0, 0), -1, "2025-12-31T00:00:00+01:00"},
      {DateTime::Local(2025, 1, 31, 8), 30, "2025-03-02T08:00:00+01:00"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(rfc(c.from.AddDays(c.days)), c.expected) << rfc(c.from) << " + " << c.days;
  }
}

TEST(DateTime, DayMovesKeepTheClockAcrossDaylightSaving) {
  LocalZone zone(kBerlin);
  // 2025-03-30 is 23 hours long and 2025-10-26 is 25 hours long in this zone.
  const DateTime beforeSpring = DateTime::Local(2025, 3, 29, 14, 3, 22, 500'000'000);
  const DateTime spring = beforeSpring.AddDays(1);
  EXPECT_EQ(rfc(spring), "2025-03-30T14:03:22.5+02:00");
  EXPECT_EQ(spring.UnixSeconds() - beforeSpring.UnixSeconds(), 23 * 3600);
  EXPECT_EQ(rfc(spring.AddDays(-1)), "2025-03-29T14:03:22.5+01:00");

  const DateTime beforeAutumn = DateTime::Local(2025, 10, 25, 0, 30);
  const DateTime autumn = beforeAutumn.AddDays(1);
  EXPECT_EQ(rfc(autumn), "2025-10-26T00:30:00+02:00");
  EXPECT_EQ(rfc(autumn.AddDays(1)), "2025-10-27T00:30:00+01:00");
  EXPECT_EQ(autumn.AddDays(1).UnixSeconds() - autumn.UnixSeconds(), 25 * 3600);

  // 02:30 does not exist on the spring day; the gap pushes it an hour on.
  EXPECT_EQ(rfc(DateTime::Local(2025, 3, 29, 2, 30).AddDays(1)), "2025-03-30T03:30:00+02:00");
}

TEST(DateTime, FixedOffsetTimesMoveWithTheirOffset) {
  LocalZone zone(kBerlin);
  const DateTime t = DateTime::WithOffset(2025, 3, 29, 14, 0, 0, 0, -7 * 3600);
  EXPECT_EQ(rfc(t.AddDays(1)), "2025-03-30T14:00:00-07:00");
  EXPECT_EQ(rfc(t.AddMonths(1)), "2025-04-29T14:00:00-07:00");
}

TEST(DateTime, MonthMovesKeepDayAndClockWithOverflow) {
  LocalZone zone(kBerlin);
  struct Case {
    DateTime from;
    int months;
    const char* expected;
  };
  const Case cases[] = {
      {DateTime::Local(2025, 1, 31, 10, 45), 1, "2025-03-03T10:45:00+01:00"},
      {DateTime::Local(2024, 1, 31, 10, 45), 1, "2024-03-02T10:45:00+01:00"},
      {DateTime::Local(2025, 3, 31, 10, 45), -1, "2025-03-03T10:45:00+01:00"},
      {DateTime::Local(2024, 3, 31, 10, 45), -1, "2024-03-02T10:45:00+01:00"},
      {DateTime::Local(2025, 12, 15), 1, "2026-01-15T00:00:00+01:00"},
      {DateTime::Local(2025, 1, 15), -1, "2024-12-15T00:00:00+01:00"},
      {DateTime::Local(2025, 2, 15, 12), 1, "2025-03-15T12:00:00+01:00"},
      {DateTime::Local(2025, 3, 15, 12), 1, "2025-04-15T12:00:00+02:00"},
      {DateTime::Local(2025, 5, 10), -25, "2023-04-10T00:00:00+02:00"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(rfc(c.from.AddMonths(c.months)), c.expected) << rfc(c.from) << " + " << c.months;
  }
}

TEST(DateTime, AtBuildsDatesInTheSameZone) {
  LocalZone zone(kBerlin);
  const DateTime summer = DateTime::Local(2025, 7, 20, 18);
  // The first of the month and the last day of it, as a month view needs them.
  const DateTime first = summer.At(summer.Year(), summer.Month(), 1);
  EXPECT_EQ(rfc(first), "2025-07-01T00:00:00+02:00");
  EXPECT_EQ(first.GetWeekday(), Weekday::Tuesday);
  EXPECT_EQ(first.AddMonths(1).AddDays(-1).Day(), 31);
  EXPECT_EQ(DaysInMonth(2024, 2), 29);
  EXPECT_EQ(DaysInMonth(2100, 2), 28);
  EXPECT_EQ(DaysInMonth(2000, 2), 29);
}

TEST(DateTime, WritesRfc3339) {
  struct Case {
    DateTime time;
    const char* expected;
  };
  const Case cases[] = {
      {DateTime::WithOffset(2025, 3, 7, 14, 3, 22, 0, 0), "2025-03-07T14:03:22Z"},
      {DateTime::WithOffset(2025, 3, 7, 14, 3, 22, 500'000'000, 3600), "2025-03-07T14:03:22.5+01:00"},
      {DateTime::WithOffset(2025, 3, 7, 14, 3, 22, 120'000, -(9 * 3600 + 30 * 60)),
       "2025-03-07T14:03:22.00012-09:30"},
      {DateTime::WithOffset(2025, 3, 7, 14, 3, 22, 1, 14 * 3600), "2025-03-07T14:03:22.000000001+14:00"},
      {DateTime::WithOffset(0, 1, 1, 0, 0, 0, 0, 0), "0000-01-01T00:00:00Z"},
      {DateTime::WithOffset(9999, 12, 31, 23, 59, 59, 999'999'999, 0), "9999-12-31T23:59:59.999999999Z"},
      // An offset with seconds (old local mean times) is written at whole minutes, same instant.
      {DateTime::FromUnix(0, 0, 3600 + 30), "1970-01-01T01:00:00+01:00"},
  };
  for (const Case& c : cases) EXPECT_EQ(rfc(c.time), c.expected);

  EXPECT_FALSE(DateTime::WithOffset(10000, 1, 1, 0, 0, 0, 0, 0).FormatRfc3339());
  EXPECT_FALSE(DateTime::WithOffset(-1, 12, 31, 0, 0, 0, 0, 0).FormatRfc3339());
  // Year 0 in UTC, but year -1 at the offset it would be written with.
  EXPECT_FALSE(DateTime::WithOffset(-1, 12, 31, 23, 30, 0, 0, -3600).FormatRfc3339());
  EXPECT_FALSE(DateTime::FromUnix(0, 0, 24 * 3600).FormatRfc3339());
}

TEST(DateTime, ReadsRfc3339KeepingTheOffset) {
  const auto t = DateTime::ParseRfc3339("2025-03-07T14:03:22.123456789123-09:30");
  ASSERT_TRUE(t);
  EXPECT_EQ(t->OffsetSeconds(), -(9 * 3600 + 30 * 60));
  EXPECT_EQ(t->Nanosecond(), 123456789);
  EXPECT_EQ(t->Hour(), 14);
  EXPECT_EQ(rfc(*t), "2025-03-07T14:03:22.123456789-09:30");
  EXPECT_EQ(t->UnixSeconds(), DateTime::WithOffset(2025, 3, 7, 23, 33, 22, 0, 0).UnixSeconds());

  for (const char* text : {"2025-03-07T14:03:22Z", "2025-03-07T14:03:22.5+01:00",
                           "2024-02-29T00:00:00.000001-00:30", "0000-01-01T00:00:00Z"}) {
    const auto parsed = DateTime::ParseRfc3339(text);
    ASSERT_TRUE(parsed) << text;
    EXPECT_EQ(rfc(*parsed), text);
  }
}

TEST(DateTime, RefusesMalformedRfc3339) {
  for (const char* text : {
           "", "2025-03-07", "2025-03-07 14:03:22Z", "2025-03-07t14:03:22Z",
           "2025-03-07T14:03:22z", "2025-03-07T14:03:22", "2025-03-07T14:03:22+0100",
           "2025-03-07T14:03:22+01", "2025-03-07T14:03:22.Z", "2025-03-07T14:03:22,5Z",
           "2025-02-29T14:03:22Z", "2025-13-07T14:03:22Z", "2025-00-07T14:03:22Z",
           "2025-03-07T24:00:00Z", "2025-03-07T14:60:22Z", "2025-03-07T14:03:60Z",
           "2025-03-07T14:03:22+24:00", "2025-03-07T14:03:22+01:60", "+2025-03-07T14:03:22Z",
           "2025-3-07T14:03:22Z", "2025-03-07T14:03:22Z ", "2025-03-07T1a:03:22Z"}) {
    EXPECT_FALSE(DateTime::ParseRfc3339(text)) << text;
  }
}

TEST(DateTime, ParsesDayNamesStrictly) {
  const auto day = DateTime::ParseDay("2024-02-29");
  ASSERT_TRUE(day);
  EXPECT_EQ(rfc(*day), "2024-02-29T00:00:00Z");
  for (const char* text : {"2025-02-29", "2025-3-08", "2025-13-01", "2025-00-10", "2025-03-00",
                           "2025-03-7", "25-03-07", "2025_03_07", "2025-03-07x", ""}) {
    EXPECT_FALSE(DateTime::ParseDay(text)) << text;
  }
}

TEST(DateTime, EnglishNames) {
  EXPECT_EQ(WeekdayName(Weekday::Sunday), "Sunday");
  EXPECT_EQ(WeekdayName(Weekday::Friday), "Friday");
  EXPECT_EQ(MonthName(3), "March");
  EXPECT_EQ(MonthAbbreviation(3), "Mar");
  EXPECT_EQ(MonthAbbreviation(12), "Dec");
  EXPECT_EQ(DateTime::WithOffset(2025, 3, 7, 0, 0, 0, 0, 0).GetWeekday(), Weekday::Friday);
  EXPECT_EQ(DateTime::WithOffset(1969, 12, 31, 0, 0, 0, 0, 0).GetWeekday(), Weekday::Wednesday);
}

}  // namespace
}  // namespace sorvel::dates
