// The local time zone as the platform keeps it (the TZ variable and the zone files on Linux, the
// system's zone settings on Windows).
#pragma once

#include <cstdint>

namespace sorvel::system {

// The local zone's offset east of UTC, in seconds, at a Unix instant; 0 where it cannot be told.
int UtcOffsetAt(int64_t unixSeconds);

}  // namespace sorvel::system
