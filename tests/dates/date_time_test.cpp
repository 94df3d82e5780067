// Protects the calendar arithmetic and texts every module relies on: fields at fixed offsets, the
// day text of file names and the exact RFC 3339 form of the day file.
#include "dates/date_time.h"

#include <gtest/gtest.h>

#include <string>

namespace sorvel::dates {
namespace {

// Checks DateTime purely by its results: values come from WithOffset, FromUnix or the two parsers
// and are compared by field, weekday, day text or RFC 3339 text. Most text checks go through rfc,
// which swaps a refused format for a placeholder, so a failure prints two differing strings
// instead of reading an empty result. The tests share no state and take no time from the local
// zone, so they give the same answer on any machine.
std::string rfc(const DateTime& t) { return t.FormatRfc3339().value_or("<unwritable>"); }

TEST(DateTime, ZeroValueIsYearOneUtc) {
  const DateTime zero;
  EXPECT_TRUE(zero.IsZero());
  EXPECT_EQ(rfc(zero), "0001-01-01T00:00:00Z");
  EXPECT_EQ(zero.GetWeekday(), Weekday::Monday);
  // An empty result never equals a value, so this also proves that the text was accepted.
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
  // The same instant read in UTC: 23:30:15 plus five hours is 04:30:15 on the 8th. The day text
  // therefore depends on the offset as well as on the instant.
  EXPECT_EQ(DateTime::FromUnix(t.UnixSeconds()).DayText(), "2025-03-08");
}

TEST(DateTime, WritesRfc3339) {
  struct Case {
    DateTime time;
    const char* expected;
  };
  // The fraction is written without trailing zeros and left out when it is zero: 120'000 ns is
  // .000120000 and becomes .00012, while 1 ns needs all nine digits. Offset zero is written as Z,
  // not +00:00.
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

  // The form has exactly four year digits, so years 0 to 9999 can be written and the neighbours on
  // both sides are refused.
  EXPECT_FALSE(DateTime::WithOffset(10000, 1, 1, 0, 0, 0, 0, 0).FormatRfc3339());
  EXPECT_FALSE(DateTime::WithOffset(-1, 12, 31, 0, 0, 0, 0, 0).FormatRfc3339());
  // Year 0 in UTC, but year -1 at the offset it would be written with.
  EXPECT_FALSE(DateTime::WithOffset(-1, 12, 31, 23, 30, 0, 0, -3600).FormatRfc3339());
  // The instant is ordinary, but an offset of 24 hours has no valid hh:mm form.
  EXPECT_FALSE(DateTime::FromUnix(0, 0, 24 * 3600).FormatRfc3339());
}

TEST(DateTime, ReadsRfc3339KeepingTheOffset) {
  // Twelve fraction digits are accepted, but nanoseconds hold only nine, so the final 123 is
  // dropped.
  const auto t = DateTime::ParseRfc3339("2025-03-07T14:03:22.123456789123-09:30");
  ASSERT_TRUE(t);
  EXPECT_EQ(t->OffsetSeconds(), -(9 * 3600 + 30 * 60));
  EXPECT_EQ(t->Nanosecond(), 123456789);
  EXPECT_EQ(t->Hour(), 14);
  EXPECT_EQ(rfc(*t), "2025-03-07T14:03:22.123456789-09:30");
  // 14:03:22 at -09:30 is 23:33:22 in UTC. The fraction plays no part, as UnixSeconds counts whole
  // seconds.
  EXPECT_EQ(t->UnixSeconds(), DateTime::WithOffset(2025, 3, 7, 23, 33, 22, 0, 0).UnixSeconds());

  // These texts are already in the form the writer produces, so reading and writing must return
  // them unchanged. In -00:30 the hour is zero, so the sign must not be taken from the hour alone.
  for (const char* text : {"2025-03-07T14:03:22Z", "2025-03-07T14:03:22.5+01:00",
                           "2024-02-29T00:00:00.000001-00:30", "0000-01-01T00:00:00Z"}) {
    const auto parsed = DateTime::ParseRfc3339(text);
    ASSERT_TRUE(parsed) << text;
    EXPECT_EQ(rfc(*parsed), text);
  }
}

TEST(DateTime, RefusesMalformedRfc3339) {
  // Each text breaks the form in some way: separator, missing or short zone, empty fraction, value
  // out of range, field width or stray character. The reader is stricter than RFC 3339, which
  // permits a lower-case t and z.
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
  // A day without a clock or zone is read as midnight UTC.
  EXPECT_EQ(rfc(*day), "2024-02-29T00:00:00Z");
  for (const char* text : {"2025-02-29", "2025-3-08", "2025-13-01", "2025-00-10", "2025-03-00",
                           "2025-03-7", "25-03-07", "2025_03_07", "2025-03-07x", ""}) {
    EXPECT_FALSE(DateTime::ParseDay(text)) << text;
  }
}

TEST(DateTime, EnglishNames) {
  EXPECT_EQ(WeekdayName(Weekday::Sunday), "Sunday");
  EXPECT_EQ(WeekdayName(Weekday::Friday), "Friday");
  // Months count from 1, so 3 is March.
  EXPECT_EQ(MonthName(3), "March");
  EXPECT_EQ(MonthAbbreviation(3), "Mar");
  EXPECT_EQ(MonthAbbreviation(12), "Dec");
  EXPECT_EQ(DateTime::WithOffset(2025, 3, 7, 0, 0, 0, 0, 0).GetWeekday(), Weekday::Friday);
  // One day before the epoch, a Thursday, the day count is negative; a weekday taken from a plain
  // C++ remainder would go wrong here.
  EXPECT_EQ(DateTime::WithOffset(1969, 12, 31, 0, 0, 0, 0, 0).GetWeekday(), Weekday::Wednesday);
}

}  // namespace
}  // namespace sorvel::dates
