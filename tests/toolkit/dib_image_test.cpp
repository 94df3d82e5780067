// Bitmaps as other programs put them on the Windows clipboard: every layout of 24 and 32 bit
// pixels (masks after a plain header or inside a V5 one, bottom-up or top-down rows, padded rows,
// a needless palette) reads as the same picture, alpha only where a V4/V5 mask gives it, and a
// damaged or unsupported bitmap is refused rather than read past its end.
#include "toolkit/dib_image.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "dib_bytes.h"

namespace sorvel::toolkit {
namespace {

constexpr int Width = 3, Height = 2;  // three 24-bit pixels leave a row one byte short of four

// Red changes with the column and green with the row, so swapped rows or columns show up. Only the
// middle column is translucent, which tells a kept alpha from a dropped one.
Color PixelColor(int x, int y) {
  return {uint8_t(40 + 70 * x), uint8_t(200 - 90 * y), uint8_t(17 * (x + y)), uint8_t(x == 1 ? 128 : 255)};
}

std::vector<unsigned char> Dib(const DibLayout& layout) {
  std::vector<Color> pixels;
  for (int y = 0; y < Height; ++y) {
    for (int x = 0; x < Width; ++x) pixels.push_back(PixelColor(x, y));
  }
  return DibBytes(pixels, Width, layout);
}

// Without alpha the colours stay as they are and only the alpha becomes 255, so a reader that
// drops the pixel instead of its alpha fails.
Image Expected(bool withAlpha) {
  Image image(Width, Height);
  for (int y = 0; y < Height; ++y) {
    for (int x = 0; x < Width; ++x) {
      Color c = PixelColor(x, y);
      if (!withAlpha) c.A = 255;
      image.Set(x, y, c);
    }
  }
  return image;
}

// Takes the pixels as one run, relying on the rows following each other without gaps.
std::vector<uint32_t> PixelsOf(const Image& image) {
  return {image.Data(), image.Data() + size_t(image.Width()) * image.Height()};
}

TEST(DibImageTest, EveryLayoutReadsAsThePicture) {
  // In the plain 32-bit case the writer does store alpha in the fourth byte, but a 40-byte header
  // has no alpha mask to announce it, so the picture must read as opaque. With 10-bit masks a red
  // of 40 is stored as 160 of 1023 and has to come back as exactly 40.
  const struct {
    const char* name;
    DibLayout layout;
    bool alpha;
  } cases[] = {
      {"24-bit bottom-up", {.Bits = 24}, false},
      {"24-bit top-down after a palette", {.Bits = 24, .TopDown = true, .TableColours = 2}, false},
      {"32-bit plain, its fourth byte no alpha", {.Alpha = 0xff000000}, false},
      {"32-bit masks after a plain header",
       {.Compression = DibBitFields, .Red = 0x000000ff, .Green = 0x0000ff00, .Blue = 0x00ff0000}, false},
      {"V5 masks with alpha", {.HeaderSize = 124, .Compression = DibBitFields, .Alpha = 0xff000000}, true},
      {"V5 plain with an alpha mask", {.HeaderSize = 124, .Alpha = 0xff000000, .TopDown = true}, true},
      {"V4 plain without an alpha mask", {.HeaderSize = 108}, false},
      {"V5 with 10-bit masks",
       {.HeaderSize = 124, .Compression = DibBitFields, .Red = 0x3ff00000, .Green = 0x000ffc00, .Blue = 0x000003ff}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto image = DecodeDib(Dib(c.layout));
    ASSERT_TRUE(image) << image.error();
    EXPECT_EQ(PixelsOf(*image), PixelsOf(Expected(c.alpha)));
  }
}

TEST(DibImageTest, AnAlphaMaskOverNoAlphaAtAllMeansOpaque) {
  DibLayout layout{.HeaderSize = 124, .Compression = DibBitFields, .Alpha = 0xff000000};
  std::vector<unsigned char> dib = Dib(layout);
  // The V5 header holds its masks, so the pixels start right at byte 124. The alpha mask is the
  // top byte of each little-endian pixel, hence the offset of 3 and the step of 4.
  for (size_t at = 124 + 3; at < dib.size(); at += 4) dib[at] = 0;
  const auto image = DecodeDib(dib);
  ASSERT_TRUE(image) << image.error();
  // The column written with alpha 128 must come back opaque too, since no pixel has any alpha
  // left.
  EXPECT_EQ(PixelsOf(*image), PixelsOf(Expected(false)));
}

TEST(DibImageTest, RefusesWhatItCannotRead) {
  // The default layout takes 40 bytes of header and 6 pixels of 4 bytes, 64 in all; one byte fewer
  // leaves the last row incomplete.
  std::vector<unsigned char> cutShort = Dib({});
  cutShort.pop_back();
  std::vector<unsigned char> noWidth = Dib({});
  // Byte 4 is the low byte of the width, so 3 becomes 0.
  noWidth[4] = 0;
  std::vector<unsigned char> coreHeader = Dib({});
  // The first four bytes give the header's own size; 12 is that of the old OS/2 header.
  coreHeader[0] = 12;
  std::vector<unsigned char> hugePalette = Dib({});
  // Bytes 32 to 35 count the palette's colours, so this claims 0x40000000 of them. At four bytes
  // each that is 2^32, which wraps to 0 in 32-bit arithmetic and would make the palette seem to
  // fit.
  hugePalette[35] = 0x40;
  std::vector<unsigned char> headerStart = Dib({});
  // Ends after the compression field, while the header still claims 40 bytes.
  headerStart.resize(20);
  // For 16 bits and run-length coding the writer still puts out four bytes a pixel, so there the
  // data is long enough and the header's fields are the reason to refuse.
  const struct {
    const char* name;
    std::vector<unsigned char> dib;
    std::string cause;
  } cases[] = {
      {"rows cut short", cutShort, "the bitmap is cut short"},
      {"a palette past the end", hugePalette, "the bitmap is cut short"},
      {"only a header's start", headerStart, "the bitmap is cut short"},
      {"no width", noWidth, "the bitmap has no pixels"},
      {"an OS/2 header", coreHeader, "the bitmap's header is of a kind not read"},
      {"16 bits", Dib({.Bits = 16}), "the bitmap has 16 bits a pixel; only 24 and 32 are read"},
      {"run-length coded", Dib({.Compression = DibRle8}), "the bitmap is compressed in a way not read"},
      {"masks on 24 bits", Dib({.Bits = 24, .Compression = DibBitFields}), "the bitmap is compressed in a way not read"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto image = DecodeDib(c.dib);
    ASSERT_FALSE(image);
    // The whole text is compared, so a bitmap refused for another reason than its own fails the
    // case.
    EXPECT_EQ(image.error(), c.cause);
  }
}

}  // namespace
}  // namespace sorvel::toolkit
