// Plain value types shared by every part of the toolkit: positions, sizes, rectangles and colours.
#pragma once

#include <cstdint>

#include "geometry/geometry.h"

namespace sorvel::toolkit {

using geometry::Extent;
using geometry::Point;
using geometry::Rect;

// An 8-bit RGBA colour, not premultiplied.
struct Color {
  uint8_t R = 0;
  uint8_t G = 0;
  uint8_t B = 0;
  uint8_t A = 0;
  friend bool operator==(Color, Color) = default;
};

inline constexpr Color Transparent{0, 0, 0, 0};

// The device pixels of `Area` moved by (DX, DY) whole pixels since the last frame, as a pan moves
// them; no move when both are 0.
struct PixelShift {
  Rect Area;
  int DX = 0, DY = 0;
  bool Moves() const { return DX != 0 || DY != 0; }
};

}  // namespace sorvel::toolkit
