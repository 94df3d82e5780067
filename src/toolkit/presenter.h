// Internal to the toolkit: puts a window's rendered frames on the screen, one way per platform
// path (the X server's own image requests, or an OpenGL texture).
#pragma once

#include <span>
#include <vector>

#include "toolkit/geometry.h"
#include "toolkit/image.h"

namespace sorvel::toolkit {

class Presenter {
 public:
  virtual ~Presenter() = default;
  // Shows `frame` pixel for pixel from the window's top-left: moves the pixels on the screen by
  // `shift` (presenters that shift pixels only), then puts `damaged` (device pixels), all that
  // changed since the last call unless the frame's size did. Returns the device pixel areas the
  // shift could not carry (covered by another window), to be drawn again.
  virtual std::vector<Rect> Present(const Image& frame, const PixelShift& shift, std::span<const Rect> damaged) = 0;
  // Whether the screen keeps the window's pixels for a shift; then the frame is up to date only
  // where it was painted.
  virtual bool ShiftsPixels() const { return false; }
  // Puts the last frame again, for a window uncovered by another; false where the presenter holds
  // no whole frame to put, and the window is to be drawn again.
  virtual bool Repaint() = 0;
};

// A device pixel rectangle cut to a width × height image and widened to whole pixels; empty
// (x1 <= x0 or y1 <= y0) when nothing of it lies inside.
struct PixelSpan {
  int x0, y0, x1, y1;
  bool Empty() const { return x1 <= x0 || y1 <= y0; }
};
PixelSpan ClampToImage(const Rect& r, int width, int height);

}  // namespace sorvel::toolkit
