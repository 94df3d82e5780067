// The local zone's offset from the system's own zone settings. Wine's zone is the host's (UTC in
// CI), so what is checked is that every offset is one of the zone's own for its year; a zone's
// daylight-saving days need a Windows machine set to one.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>

#include "system/local_time.h"

namespace sorvel::system {
namespace {

TEST(WindowsLocalTime, EachOffsetIsTheZonesStandardOrDaylightOneOfItsYear) {
  struct Case {
    int64_t unixSeconds;
    WORD year;
  };
  const Case cases[] = {{0, 1970}, {647'000'000, 1990}, {1'736'000'000, 2025}, {1'752'577'200, 2025}, {4'102'444'800, 2100}};
  for (const Case& c : cases) {
    TIME_ZONE_INFORMATION zone{};
    ASSERT_TRUE(::GetTimeZoneInformationForYear(c.year, nullptr, &zone));
    const int offset = UtcOffsetAt(c.unixSeconds);
    const int standard = -int(zone.Bias + zone.StandardBias) * 60, daylight = -int(zone.Bias + zone.DaylightBias) * 60;
    EXPECT_TRUE(offset == standard || offset == daylight) << c.unixSeconds << ": " << offset;
  }
  EXPECT_EQ(UtcOffsetAt(-12'000'000'000), 0) << "before 1601 the system tells nothing";
}

}  // namespace
}  // namespace sorvel::system
