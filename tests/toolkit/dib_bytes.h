// For tests of reading bitmaps: a picture written as a packed Windows bitmap in any of the layouts
// programs use.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "toolkit/geometry.h"

namespace sorvel::toolkit {

inline constexpr uint32_t DibPlainRgb = 0, DibRle8 = 1, DibBitFields = 3;

// What a bitmap's header says about its pixels; the masks also say where the writer puts them.
struct DibLayout {
  uint32_t HeaderSize = 40;
  int Bits = 32;
  uint32_t Compression = DibPlainRgb;
  uint32_t Red = 0x00ff0000, Green = 0x0000ff00, Blue = 0x000000ff, Alpha = 0;
  bool TopDown = false;
  uint32_t TableColours = 0;
};

// `pixels` (straight colours, the top row first, `width` a row) as `layout` lays them out.
std::vector<unsigned char> DibBytes(std::span<const Color> pixels, int width, const DibLayout& layout);

}  // namespace sorvel::toolkit
