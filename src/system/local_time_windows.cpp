#include "system/local_time.h"

#include <windows.h>

#include <cstdint>

namespace sorvel::system {
namespace {

constexpr int64_t kTicksPerSecond = 10'000'000;
// Seconds from 1601-01-01, where FILETIME counts from, to the Unix epoch.
constexpr int64_t kUnixEpochSeconds = 11'644'473'600;

int64_t ticksOf(const FILETIME& time) { return (int64_t(time.dwHighDateTime) << 32) | time.dwLowDateTime; }

}  // namespace

// The zone's rules for the instant's own year, as the system keeps them (the C runtime's own
// handling of time zones knows only TZ's plainest forms).
int UtcOffsetAt(int64_t unixSeconds) {
  // FILETIME holds instants from 1601 on, in 63 bits.
  if (unixSeconds < -kUnixEpochSeconds || unixSeconds > INT64_MAX / kTicksPerSecond - kUnixEpochSeconds) return 0;
  const int64_t ticks = (unixSeconds + kUnixEpochSeconds) * kTicksPerSecond;
  const FILETIME utcTime{DWORD(ticks), DWORD(uint64_t(ticks) >> 32)};
  SYSTEMTIME utc{}, local{};
  TIME_ZONE_INFORMATION zone{};
  // The current zone's rules as they were in that year (Wine has no SystemTimeToTzSpecificLocalTimeEx,
  // which would look the year up itself).
  if (!::FileTimeToSystemTime(&utcTime, &utc) || !::GetTimeZoneInformationForYear(utc.wYear, nullptr, &zone) ||
      !::SystemTimeToTzSpecificLocalTime(&zone, &utc, &local)) {
    return 0;
  }
  FILETIME localTime{};
  if (!::SystemTimeToFileTime(&local, &localTime)) return 0;
  return int((ticksOf(localTime) - ticks) / kTicksPerSecond);
}

}  // namespace sorvel::system
