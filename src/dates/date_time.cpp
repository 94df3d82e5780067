/*
 * Converts between instants and calendar fields by plain day arithmetic, asking the system only
 * for the local UTC offset. Field-based construction goes through wallFromFields, which rolls
 * out-of-range fields over; the offset is then subtracted to get the stored Unix seconds. Reading
 * goes the other way: seconds plus offset are split into a day number, which civilFromDays turns
 * into a date, and a clock time. Calendar moves take a time apart and rebuild it through the same
 * path, so they rely on that rollover, while the parsers check ranges first and refuse what would
 * roll.
 */
#include "dates/date_time.h"

#include <array>
#include <chrono>

#include "system/local_time.h"

namespace sorvel::dates {
namespace {

constexpr int64_t kSecondsPerDay = 86400;

// Rounds down where C++ division rounds toward zero, so times before 1970 fall in the right day:
// second -1 gives day -1, and floorMod gives clock second 86399.
int64_t floorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }
int64_t floorMod(int64_t a, int64_t b) { return a - floorDiv(a, b) * b; }

// Days since 1970-01-01 of a proleptic Gregorian date (H. Hinnant's algorithm).
int64_t daysFromCivil(int64_t y, int m, int d) {
  // Years are counted from March, which puts the leap day last and lets the month formula below
  // ignore it.
  y -= m <= 2;
  const int64_t era = floorDiv(y, 400);
  const int64_t yoe = y - era * 400;
  // Days before the month, counted from 1 March: for May, (153 * 2 + 2) / 5 = 61, which is March's
  // 31 plus April's 30.
  const int64_t doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // A 400-year era has 146097 days, and 719468 days lie between 0000-03-01 and 1970-01-01.
  return era * 146097 + doe - 719468;
}

struct Civil {
  int64_t year;
  int month;
  int day;
};

Civil civilFromDays(int64_t z) {
  z += 719468;
  const int64_t era = floorDiv(z, 146097);
  const int64_t doe = z - era * 146097;
  // Takes the leap days out before dividing by 365. The era's last day, 146096, becomes 146096 -
  // 100 + 4 - 1 = 145999 and so stays in year 399 instead of spilling into year 400.
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  const int day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  const int month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  // January and February close a March-based year, so they belong to the next civil year.
  return {yoe + era * 400 + (month <= 2), month, day};
}

bool isLeap(int64_t y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// Wall-clock fields, normalised, as seconds since 1970-01-01T00:00:00 of that wall clock, plus the
// nanoseconds left over.
struct Wall {
  int64_t seconds;
  int nanos;
};

Wall wallFromFields(int year, int month, int day, int hour, int minute, int second, int nanosecond) {
  // Zero-based months let floorDiv carry into the year: month 0 becomes -1, which is month 11,
  // December, of the year before.
  int64_t m0 = int64_t{month} - 1;
  const int64_t y = year + floorDiv(m0, 12);
  m0 = floorMod(m0, 12);
  // The day is added to the first of the month as a plain count, so day 0 or day 32 needs no
  // special case.
  const int64_t days = daysFromCivil(y, static_cast<int>(m0) + 1, 1) + (int64_t{day} - 1);
  int64_t seconds = days * kSecondsPerDay + int64_t{hour} * 3600 + int64_t{minute} * 60 + second;
  seconds += floorDiv(nanosecond, 1'000'000'000);
  return {seconds, static_cast<int>(floorMod(nanosecond, 1'000'000'000))};
}

// The instant at which the local wall clock reads `wall`. Looking the offset up at the wall time
// taken as UTC is right except near a transition; then the offset in force at the first guess is.
int64_t localInstant(int64_t wall) {
  // With the offset going from -5 h to -4 h at 07:00 UTC, wall 03:30 that day first guesses -5 h,
  // giving 08:30 UTC; -4 h is in force there, so the result is 07:30 UTC.
  const int guess = system::UtcOffsetAt(wall);
  const int64_t t = wall - guess;
  const int actual = system::UtcOffsetAt(t);
  return actual == guess ? t : wall - actual;
}

// Parses exactly `text.size()` decimal digits.
std::optional<int> digits(std::string_view text) {
  int value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return value;
}

void appendPadded(std::string& out, int64_t value, int width) {
  // The sign is not counted in the width: -5 at width 4 is written "-0005".
  if (value < 0) {
    out += '-';
    value = -value;
  }
  char buf[24];
  int n = 0;
  // Digits come out lowest first and are copied back in reverse; the loop runs at least once so
  // that 0 yields a digit.
  do {
    buf[n++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value > 0);
  for (int i = n; i < width; ++i) out += '0';
  while (n > 0) out += buf[--n];
}

// YYYY-MM-DD: a day file's name and the date part of an RFC 3339 stamp.
void appendDay(std::string& out, const Civil& c) {
  appendPadded(out, c.year, 4);
  out += '-';
  appendPadded(out, c.month, 2);
  out += '-';
  appendPadded(out, c.day, 2);
}

}  // namespace

DateTime DateTime::At(std::chrono::system_clock::time_point time) {
  const auto since = time.time_since_epoch();
  const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(since).count();
  const int64_t seconds = floorDiv(ns, 1'000'000'000);
  return DateTime(seconds, static_cast<int>(floorMod(ns, 1'000'000'000)), system::UtcOffsetAt(seconds),
                  true);
}

DateTime DateTime::Local(int year, int month, int day, int hour, int minute, int second,
                         int nanosecond) {
  const Wall wall = wallFromFields(year, month, day, hour, minute, second, nanosecond);
  const int64_t t = localInstant(wall.seconds);
  // The offset is looked up again at the final instant, so the fields read back describe that
  // instant even when the requested clock time does not exist.
  return DateTime(t, wall.nanos, system::UtcOffsetAt(t), true);
}

DateTime DateTime::WithOffset(int year, int month, int day, int hour, int minute, int second,
                              int nanosecond, int offsetSeconds) {
  const Wall wall = wallFromFields(year, month, day, hour, minute, second, nanosecond);
  return DateTime(wall.seconds - offsetSeconds, wall.nanos, offsetSeconds, false);
}

DateTime DateTime::FromUnix(int64_t seconds, int nanosecond, int offsetSeconds) {
  seconds += floorDiv(nanosecond, 1'000'000'000);
  return DateTime(seconds, static_cast<int>(floorMod(nanosecond, 1'000'000'000)), offsetSeconds,
                  false);
}

int DateTime::Year() const {
  return static_cast<int>(civilFromDays(floorDiv(wallSeconds(), kSecondsPerDay)).year);
}
int DateTime::Month() const { return civilFromDays(floorDiv(wallSeconds(), kSecondsPerDay)).month; }
int DateTime::Day() const { return civilFromDays(floorDiv(wallSeconds(), kSecondsPerDay)).day; }
int DateTime::Hour() const {
  return static_cast<int>(floorMod(wallSeconds(), kSecondsPerDay) / 3600);
}
int DateTime::Minute() const { return static_cast<int>(floorMod(wallSeconds(), 3600) / 60); }
int DateTime::Second() const { return static_cast<int>(floorMod(wallSeconds(), 60)); }

// The cast relies on Weekday counting from Sunday as 0. Day -5, 27 December 1969, gives
// floorMod(-1, 7) = 6, Saturday.
Weekday DateTime::GetWeekday() const {
  // 1970-01-01 was a Thursday.
  return static_cast<Weekday>(floorMod(floorDiv(wallSeconds(), kSecondsPerDay) + 4, 7));
}

// Before() and After() see no difference in the result, but operator== does when the offset
// changes.
DateTime DateTime::ToLocal() const {
  return DateTime(seconds_, nanos_, system::UtcOffsetAt(seconds_), true);
}

DateTime DateTime::At(int year, int month, int day, int hour, int minute, int second,
                      int nanosecond) const {
  if (local_) return Local(year, month, day, hour, minute, second, nanosecond);
  return WithOffset(year, month, day, hour, minute, second, nanosecond, offset_);
}

DateTime DateTime::AddDays(int days) const {
  const Civil c = civilFromDays(floorDiv(wallSeconds(), kSecondsPerDay));
  const int64_t clock = floorMod(wallSeconds(), kSecondsPerDay);
  // Rebuilding from fields, not adding 86400 seconds per day, keeps the clock time when the local
  // offset changes in between.
  return At(static_cast<int>(c.year), c.month, c.day + days, static_cast<int>(clock / 3600),
            static_cast<int>(clock % 3600 / 60), static_cast<int>(clock % 60), nanos_);
}

DateTime DateTime::AddMonths(int months) const {
  const Civil c = civilFromDays(floorDiv(wallSeconds(), kSecondsPerDay));
  const int64_t clock = floorMod(wallSeconds(), kSecondsPerDay);
  // 30 November plus 3 months asks for month 14, day 30: February of the next year, rolling on to
  // 2 March, or 1 March in a leap year.
  return At(static_cast<int>(c.year), c.month + months, c.day, static_cast<int>(clock / 3600),
            static_cast<int>(clock % 3600 / 60), static_cast<int>(clock % 60), nanos_);
}

std::string DateTime::DayText() const {
  const Civil c = civilFromDays(floorDiv(wallSeconds(), kSecondsPerDay));
  std::string out;
  out.reserve(10);
  appendDay(out, c);
  return out;
}

std::optional<std::string> DateTime::FormatRfc3339() const {
  // The text carries whole minutes of offset; a historical offset with seconds is written as the
  // same instant at the offset truncated to minutes, so reading it back gives the same instant.
  const int offsetMinutes = offset_ / 60;
  if (offsetMinutes <= -24 * 60 || offsetMinutes >= 24 * 60) return std::nullopt;
  // The clock must match the truncated offset, so wallSeconds() does not serve here: an offset of
  // 1172 seconds is written as +00:19, with the clock 32 seconds behind Second().
  const int64_t wall = seconds_ + int64_t{offsetMinutes} * 60;
  const int64_t days = floorDiv(wall, kSecondsPerDay);
  const Civil c = civilFromDays(days);
  if (c.year < 0 || c.year > 9999) return std::nullopt;
  const int64_t clock = wall - days * kSecondsPerDay;

  std::string out;
  out.reserve(35);
  appendDay(out, c);
  out += 'T';
  appendPadded(out, clock / 3600, 2);
  out += ':';
  appendPadded(out, clock % 3600 / 60, 2);
  out += ':';
  appendPadded(out, clock % 60, 2);
  if (nanos_ != 0) {
    std::string fraction;
    // Padding to nine digits keeps leading zeros: 5,000,000 ns becomes "005". The trimming stops
    // because a nonzero digit is present.
    appendPadded(fraction, nanos_, 9);
    while (fraction.back() == '0') fraction.pop_back();
    out += '.';
    out += fraction;
  }
  if (offsetMinutes == 0) {
    out += 'Z';
  } else {
    out += offsetMinutes < 0 ? '-' : '+';
    // The sign is already written; dividing a negative value would repeat it in both hours and
    // minutes.
    const int abs = offsetMinutes < 0 ? -offsetMinutes : offsetMinutes;
    appendPadded(out, abs / 60, 2);
    out += ':';
    appendPadded(out, abs % 60, 2);
  }
  return out;
}

std::optional<DateTime> DateTime::ParseRfc3339(std::string_view s) {
  // Nineteen characters of date and time plus at least "Z"; the fixed positions read below depend
  // on this length.
  if (s.size() < 20) return std::nullopt;
  if (s[4] != '-' || s[7] != '-' || s[10] != 'T' || s[13] != ':' || s[16] != ':') {
    return std::nullopt;
  }
  const auto year = digits(s.substr(0, 4));
  const auto month = digits(s.substr(5, 2));
  const auto day = digits(s.substr(8, 2));
  const auto hour = digits(s.substr(11, 2));
  const auto minute = digits(s.substr(14, 2));
  const auto second = digits(s.substr(17, 2));
  if (!year || !month || !day || !hour || !minute || !second) return std::nullopt;
  // Checked here because wallFromFields would turn 30 February into a March date. The month test
  // comes before DaysInMonth, and second 60 is refused.
  if (*month < 1 || *month > 12 || *day < 1 || *day > DaysInMonth(*year, *month) || *hour > 23 ||
      *minute > 59 || *second > 59) {
    return std::nullopt;
  }
  s.remove_prefix(19);

  int nanos = 0;
  if (!s.empty() && s[0] == '.') {
    size_t n = 1;
    // The scale reaches 0 after the ninth digit, so further digits are consumed but add nothing.
    int scale = 100'000'000;
    while (n < s.size() && s[n] >= '0' && s[n] <= '9') {
      nanos += (s[n] - '0') * scale;
      scale /= 10;
      ++n;
    }
    if (n == 1) return std::nullopt;
    s.remove_prefix(n);
  }

  const Wall wall = wallFromFields(*year, *month, *day, *hour, *minute, *second, nanos);
  // "Z" is never marked local, whereas "+00:00" is when the local zone has offset 0 at that
  // instant.
  if (s == "Z") return DateTime(wall.seconds, wall.nanos, 0, false);
  if (s.size() != 6 || (s[0] != '+' && s[0] != '-') || s[3] != ':') return std::nullopt;
  const auto offHours = digits(s.substr(1, 2));
  const auto offMinutes = digits(s.substr(4, 2));
  if (!offHours || !offMinutes || *offHours > 23 || *offMinutes > 59) return std::nullopt;
  int offset = (*offHours * 60 + *offMinutes) * 60;
  if (s[0] == '-') offset = -offset;
  const int64_t t = wall.seconds - offset;
  return DateTime(t, wall.nanos, offset, system::UtcOffsetAt(t) == offset);
}

std::optional<DateTime> DateTime::ParseDay(std::string_view s) {
  if (s.size() != 10 || s[4] != '-' || s[7] != '-') return std::nullopt;
  const auto year = digits(s.substr(0, 4));
  const auto month = digits(s.substr(5, 2));
  const auto day = digits(s.substr(8, 2));
  if (!year || !month || !day) return std::nullopt;
  if (*month < 1 || *month > 12 || *day < 1 || *day > DaysInMonth(*year, *month)) {
    return std::nullopt;
  }
  return WithOffset(*year, *month, *day, 0, 0, 0, 0, 0);
}

int DaysInMonth(int year, int month) {
  static constexpr std::array<int, 12> kDays{31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // With 0 for a month that does not exist, no day from 1 up passes a check against the result.
  if (month < 1 || month > 12) return 0;
  return month == 2 && isLeap(year) ? 29 : kDays[month - 1];
}

std::string_view WeekdayName(Weekday weekday) {
  static constexpr std::array<std::string_view, 7> kNames{
      "Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
  return kNames[static_cast<size_t>(weekday)];
}

std::string_view MonthName(int month) {
  static constexpr std::array<std::string_view, 12> kNames{
      "January", "February", "March",     "April",   "May",      "June",
      "July",    "August",   "September", "October", "November", "December"};
  // An empty view for a bad month also suits MonthAbbreviation, as substr(0, 3) accepts an empty
  // view.
  return month >= 1 && month <= 12 ? kNames[month - 1] : std::string_view{};
}

std::string_view MonthAbbreviation(int month) { return MonthName(month).substr(0, 3); }

}  // namespace sorvel::dates
