#include "toolkit/dib_image.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace sorvel::toolkit {
namespace {

constexpr size_t InfoHeaderSize = 40, V4HeaderSize = 108;
constexpr uint32_t PlainRgb = 0, BitFields = 3;

uint32_t read32(std::span<const unsigned char> bytes, size_t at) {
  return uint32_t(bytes[at]) | uint32_t(bytes[at + 1]) << 8 | uint32_t(bytes[at + 2]) << 16 |
         uint32_t(bytes[at + 3]) << 24;
}

// One channel of a pixel under its mask, scaled to 8 bits whatever the mask's width.
class Channel {
 public:
  explicit Channel(uint32_t mask) : mask_(mask), shift_(mask ? std::countr_zero(mask) : 0), top_(mask >> shift_) {}
  bool Present() const { return mask_ != 0; }
  uint8_t Of(uint32_t pixel) const {
    if (top_ == 0) return 0;
    return uint8_t((uint64_t((pixel & mask_) >> shift_) * 255 + top_ / 2) / top_);
  }

 private:
  uint32_t mask_;
  int shift_;
  uint32_t top_;
};

}  // namespace

std::expected<Image, std::string> DecodeDib(std::span<const unsigned char> dib) {
  if (dib.size() < InfoHeaderSize) return std::unexpected("the bitmap is cut short");
  const size_t headerSize = read32(dib, 0);
  if (headerSize < InfoHeaderSize || headerSize > dib.size()) {
    return std::unexpected("the bitmap's header is of a kind not read");
  }
  const auto width = int32_t(read32(dib, 4)), height = int32_t(read32(dib, 8));
  const unsigned bits = dib[14] | dib[15] << 8;
  const uint32_t compression = read32(dib, 16), tableColours = read32(dib, 32);
  if (width <= 0 || height == 0 || height == INT32_MIN) return std::unexpected("the bitmap has no pixels");
  if (bits != 24 && bits != 32) {
    return std::unexpected("the bitmap has " + std::to_string(bits) + " bits a pixel; only 24 and 32 are read");
  }
  if (compression != PlainRgb && !(compression == BitFields && bits == 32)) {
    return std::unexpected("the bitmap is compressed in a way not read");
  }

  size_t rowsAt = headerSize;
  uint32_t red = 0x00ff0000, green = 0x0000ff00, blue = 0x000000ff, alpha = 0;
  if (headerSize >= V4HeaderSize) {
    if (compression == BitFields) red = read32(dib, 40), green = read32(dib, 44), blue = read32(dib, 48);
    if (bits == 32) alpha = read32(dib, 52);
  } else if (compression == BitFields) {
    if (dib.size() < rowsAt + 12) return std::unexpected("the bitmap is cut short");
    red = read32(dib, rowsAt), green = read32(dib, rowsAt + 4), blue = read32(dib, rowsAt + 8);
    rowsAt += 12;
  }
  // Programs may add a palette even to 24 and 32 bit bitmaps, for screens that show fewer colours.
  rowsAt += size_t(tableColours) * 4;

  const size_t rows = size_t(std::abs(int64_t(height))), stride = (size_t(width) * bits + 31) / 32 * 4;
  if (rowsAt > dib.size() || (dib.size() - rowsAt) / stride < rows) return std::unexpected("the bitmap is cut short");
  // Rows run from the bottom up unless the height is negative.
  const auto pixel = [&, bottomUp = height > 0](size_t x, size_t y) {
    const size_t at = rowsAt + (bottomUp ? rows - 1 - y : y) * stride + x * (bits / 8);
    return bits == 32 ? read32(dib, at) : uint32_t(dib[at]) | uint32_t(dib[at + 1]) << 8 | uint32_t(dib[at + 2]) << 16;
  };

  const Channel r(red), g(green), b(blue);
  Channel a(alpha);
  // A mask over an alpha that is zero everywhere comes from programs that never fill it: such a
  // copy means an opaque picture, never an invisible one.
  bool anyAlpha = false;
  for (size_t y = 0; a.Present() && !anyAlpha && y < rows; ++y) {
    for (size_t x = 0; !anyAlpha && x < size_t(width); ++x) anyAlpha = a.Of(pixel(x, y)) != 0;
  }
  if (!anyAlpha) a = Channel(0);

  Image image(width, int(rows));
  for (size_t y = 0; y < rows; ++y) {
    for (size_t x = 0; x < size_t(width); ++x) {
      const uint32_t p = pixel(x, y);
      image.Set(int(x), int(y), {r.Of(p), g.Of(p), b.Of(p), a.Present() ? a.Of(p) : uint8_t(255)});
    }
  }
  return image;
}

}  // namespace sorvel::toolkit
