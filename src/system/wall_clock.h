// The wall clock: the one place the program reads the time of day. Tests set it.
#pragma once

#include <chrono>

namespace sorvel::system {

using WallTime = std::chrono::system_clock::time_point;

WallTime Now();

// While it lives the wall clock reads `at`, moved on only by Advance. Scopes do not nest.
class ScopedWallClock {
 public:
  explicit ScopedWallClock(WallTime at);
  ~ScopedWallClock();
  ScopedWallClock(const ScopedWallClock&) = delete;
  ScopedWallClock& operator=(const ScopedWallClock&) = delete;

  void Advance(std::chrono::nanoseconds by);
};

}  // namespace sorvel::system
