// Internal to the toolkit: window units against device pixels, shared by the frame and the
// cached layers.
#pragma once

#include <span>
#include <vector>

#include "toolkit/geometry.h"

namespace sorvel::toolkit {

// Keeps float noise from turning an exact pixel edge into an extra pixel.
inline constexpr float EdgeSlack = 1e-3f;

inline Rect Offset(Rect r, Point d) {
  r.X += d.X;
  r.Y += d.Y;
  return r;
}

// The device pixels a window area touches, as a half-open range on each axis.
struct PixelBox {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  int Width() const { return x1 - x0; }
  int Height() const { return y1 - y0; }
  bool Empty() const { return x1 <= x0 || y1 <= y0; }
};

PixelBox PixelsCovering(const Rect& area, float scale);

// True when the area's edges fall on whole device pixels, so none of its pixels is partly outside.
bool OnPixelEdges(const Rect& area, float scale);

// The parts of `areas` that lie outside `cover`.
std::vector<Rect> Outside(std::span<const Rect> areas, const Rect& cover);

// A few disjoint rectangles covering `areas` within `bounds`: the cells of a `cell`-sized grid
// (from bounds' top-left) that the areas touch, joined along each row, and runs of the same span
// joined down the rows. Overlapping pieces would be drawn and put on the screen twice.
std::vector<Rect> CoverWithCells(std::span<const Rect> areas, const Rect& bounds, float cell);

// Window areas as pixel rectangles of a target that shows the window from pixel (originX,
// originY) on: whole pixels, cut to the target's width × height; areas outside it are dropped.
std::vector<Rect> DeviceRects(std::span<const Rect> areas, float scale, int originX, int originY, int width,
                              int height);

}  // namespace sorvel::toolkit
