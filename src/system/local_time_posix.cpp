#include "system/local_time.h"

#include <ctime>

namespace sorvel::system {

int UtcOffsetAt(int64_t unixSeconds) {
  const auto t = static_cast<std::time_t>(unixSeconds);
  std::tm tm{};
  tzset();  // pick up a changed TZ
  if (localtime_r(&t, &tm) == nullptr) return 0;
  return static_cast<int>(tm.tm_gmtoff);
}

}  // namespace sorvel::system
