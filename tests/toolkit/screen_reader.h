// For tests of the real driver: reads a window's pixels back from the windowing system, found by
// its title, and opens drivers that present each way the system has.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "toolkit/driver.h"
#include "toolkit/image.h"

namespace sorvel::toolkit {

class ScreenReader {
 public:
  virtual ~ScreenReader() = default;
  // False where there is no display to read.
  virtual bool Open() const = 0;
  // The opaque colour of one pixel of the window titled `title`; none without that window.
  virtual std::optional<Color> Pixel(const std::string& title, int x, int y) = 0;
  // How many pixels of the window differ from `frame` (opaque ARGB32), or -1 without the window.
  virtual int Differences(const std::string& title, const Image& frame) = 0;
};

std::unique_ptr<ScreenReader> NewScreenReader();

// The ways this system presents frames, by the names a driver is asked for them.
std::vector<std::string> PresentPaths();
// A GLFW driver presenting the way named; null without a display.
std::unique_ptr<Driver> NewDriverPresenting(const std::string& path);

}  // namespace sorvel::toolkit
