/*
 * Writes a packed bitmap in memory: header, any masks, palette, then the rows. The layout is
 * written as given and never checked for sense, so tests can also build bitmaps a reader must
 * refuse. Every number goes out byte by byte, lowest first, and each part is appended to the same
 * vector, so the order of the steps is the file layout.
 */
#include "dib_bytes.h"

#include <algorithm>
#include <bit>

namespace sorvel::toolkit {
namespace {

void put32(std::vector<unsigned char>& out, uint32_t value) {
  for (int i = 0; i < 4; ++i) out.push_back(uint8_t(value >> (8 * i)));
}

// `value` scaled to the width of `mask` and put under it.
uint32_t under(uint32_t mask, uint8_t value) {
  // An absent channel adds no bits; the shift below would be 32, which is undefined for a 32-bit
  // value.
  if (mask == 0) return 0;
  const int shift = std::countr_zero(mask);
  // Adding 127 rounds to the nearest step. Under the mask 0x3ff00000 the shift is 20 and the
  // maximum 1023, so 40 becomes (40 * 1023 + 127) / 255 = 160, placed at bit 20.
  return (value * (mask >> shift) + 127) / 255 << shift;
}

}  // namespace

// The width must not be zero, as the height is the pixel count divided by it.
std::vector<unsigned char> DibBytes(std::span<const Color> pixels, int width, const DibLayout& layout) {
  const int height = int(pixels.size()) / width;
  std::vector<unsigned char> dib;
  put32(dib, layout.HeaderSize);
  put32(dib, uint32_t(width));
  put32(dib, uint32_t(layout.TopDown ? -height : height));
  dib.insert(dib.end(), {1, 0, uint8_t(layout.Bits), 0});  // one plane, then the bits a pixel
  put32(dib, layout.Compression);
  for (int i = 0; i < 3; ++i) put32(dib, 0);  // image size, resolution
  put32(dib, layout.TableColours);
  put32(dib, 0);  // important colours
  const bool masksInHeader = layout.HeaderSize >= 108;
  // Exactly 40 bytes are written by now, so the masks land at the same offset whether they follow
  // a plain header or belong to a longer one.
  if (masksInHeader || layout.Compression == DibBitFields) {
    for (uint32_t mask : {layout.Red, layout.Green, layout.Blue}) put32(dib, mask);
  }
  if (masksInHeader) put32(dib, layout.Alpha);
  // Fills the rest of a longer header with zeros. After a 40-byte header with masks the size is
  // already 52, and max keeps them from being cut off.
  dib.resize(std::max<size_t>(dib.size(), layout.HeaderSize), 0);
  for (uint32_t i = 0; i < layout.TableColours; ++i) put32(dib, 0x00abcdef);
  for (int row = 0; row < height; ++row) {
    const int y = layout.TopDown ? row : height - 1 - row;
    // Padding is counted from here: three 24-bit pixels take 9 bytes and get 3 more.
    const size_t start = dib.size();
    for (int x = 0; x < width; ++x) {
      const Color c = pixels[size_t(y) * width + x];
      if (layout.Bits == 24) {
        dib.insert(dib.end(), {c.B, c.G, c.R});
      } else {
        put32(dib, under(layout.Red, c.R) | under(layout.Green, c.G) | under(layout.Blue, c.B) | under(layout.Alpha, c.A));
      }
    }
    while ((dib.size() - start) % 4 != 0) dib.push_back(0);
  }
  return dib;
}

}  // namespace sorvel::toolkit
