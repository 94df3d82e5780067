// Day and month moves in the local zone, across month, year and daylight-saving boundaries, in a
// zone given as a POSIX TZ rule.
#include "dates/date_time.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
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

}  // namespace
}  // namespace sorvel::dates
