// DateTime: the point in time used throughout Sorvel — when a card was made, the day the canvas
// shows, the name of a day file, the stamp of a log line and the month the calendar shows.
//
// A DateTime is an instant (seconds since the Unix epoch plus nanoseconds) together with the UTC
// offset it was taken or read in. Its wall-clock fields (Year() ... Second(), GetWeekday()) are the
// instant seen in that offset. A time taken from the local zone remembers so, and its calendar moves
// follow the local zone's rules at the new date (a move across a daylight-saving change keeps the
// clock time); any other time moves with its fixed offset.
//
// The default value is the zero time, 0001-01-01T00:00:00Z.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace sorvel::dates {

enum class Weekday { Sunday, Monday, Tuesday, Wednesday, Thursday, Friday, Saturday };

class DateTime {
 public:
  DateTime() = default;

  // An instant of the wall clock (system/wall_clock.h reads it), in the local zone.
  static DateTime At(std::chrono::system_clock::time_point time);
  // A wall-clock time in the local zone. Fields out of their range roll over (month 13 is January
  // of the next year, day 0 the last day of the previous month). A clock time that the local zone
  // skips (a daylight-saving gap) comes out shifted by the size of the gap.
  static DateTime Local(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
                        int nanosecond = 0);
  // A wall-clock time at a fixed offset east of UTC (0 for UTC); fields roll over as in Local.
  static DateTime WithOffset(int year, int month, int day, int hour, int minute, int second,
                             int nanosecond, int offsetSeconds);
  // An instant given as Unix time, seen at a fixed offset.
  static DateTime FromUnix(int64_t seconds, int nanosecond = 0, int offsetSeconds = 0);

  int Year() const;
  int Month() const;  // 1 to 12
  int Day() const;    // 1 to 31
  int Hour() const;
  int Minute() const;
  int Second() const;
  int Nanosecond() const { return nanos_; }
  Weekday GetWeekday() const;

  int OffsetSeconds() const { return offset_; }
  bool IsLocal() const { return local_; }
  bool IsZero() const { return seconds_ == kZeroUnixSeconds && nanos_ == 0; }
  int64_t UnixSeconds() const { return seconds_; }

  // The same instant seen in the local zone.
  DateTime ToLocal() const;
  // Another wall-clock time in this time's zone (local or fixed offset); fields roll over.
  DateTime At(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
              int nanosecond = 0) const;
  // Whole calendar days forward (or back when negative), keeping the clock time.
  DateTime AddDays(int days) const;
  // Whole calendar months, keeping the day and clock time; a day the target month lacks rolls over
  // into the month after it (31 January + 1 month = 3 March, or 2 March in a leap year).
  DateTime AddMonths(int months) const;

  // "YYYY-MM-DD", the day in this time's own offset.
  std::string DayText() const;
  // RFC 3339 with the fraction trimmed of trailing zeros and the offset as Z or ±hh:mm. Empty when
  // the time cannot be written so: a year outside 0 to 9999, or an offset of a day or more.
  std::optional<std::string> FormatRfc3339() const;
  // Reads exactly YYYY-MM-DDThh:mm:ss[.fraction](Z|±hh:mm); fraction digits past the ninth are
  // dropped. The offset is kept; it counts as local when the local zone has that offset then.
  static std::optional<DateTime> ParseRfc3339(std::string_view text);
  // Reads exactly "YYYY-MM-DD" (a day that exists) as midnight UTC.
  static std::optional<DateTime> ParseDay(std::string_view text);

  // Same instant, same nanosecond and same offset: what the RFC 3339 text shows.
  friend bool operator==(const DateTime& a, const DateTime& b) {
    return a.seconds_ == b.seconds_ && a.nanos_ == b.nanos_ && a.offset_ == b.offset_;
  }
  bool Before(const DateTime& other) const {
    return seconds_ != other.seconds_ ? seconds_ < other.seconds_ : nanos_ < other.nanos_;
  }
  bool After(const DateTime& other) const { return other.Before(*this); }

 private:
  static constexpr int64_t kZeroUnixSeconds = -62135596800;  // 0001-01-01T00:00:00Z

  DateTime(int64_t seconds, int nanos, int offset, bool local)
      : seconds_(seconds), nanos_(nanos), offset_(offset), local_(local) {}

  int64_t wallSeconds() const { return seconds_ + offset_; }

  int64_t seconds_ = kZeroUnixSeconds;
  int nanos_ = 0;
  int offset_ = 0;
  bool local_ = false;
};

// English names: "Sunday" ... "Saturday", "January" ... "December", "Jan" ... "Dec".
std::string_view WeekdayName(Weekday weekday);
std::string_view MonthName(int month);
std::string_view MonthAbbreviation(int month);

// Days in a month of the proleptic Gregorian calendar.
int DaysInMonth(int year, int month);

}  // namespace sorvel::dates
