#include "system/wall_clock.h"

#include <atomic>
#include <cstdint>
#include <limits>

namespace sorvel::system {
namespace {

// Read from any thread, so the set time is one atomic value; this one means none is set.
constexpr int64_t kUnset = std::numeric_limits<int64_t>::min();
std::atomic<int64_t> setNanos{kUnset};

}  // namespace

WallTime Now() {
  const int64_t set = setNanos.load(std::memory_order_relaxed);
  if (set == kUnset) return std::chrono::system_clock::now();
  return WallTime(std::chrono::duration_cast<WallTime::duration>(std::chrono::nanoseconds(set)));
}

ScopedWallClock::ScopedWallClock(WallTime at) {
  setNanos = std::chrono::duration_cast<std::chrono::nanoseconds>(at.time_since_epoch()).count();
}

ScopedWallClock::~ScopedWallClock() { setNanos = kUnset; }

void ScopedWallClock::Advance(std::chrono::nanoseconds by) { setNanos += by.count(); }

}  // namespace sorvel::system
