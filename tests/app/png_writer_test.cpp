// Pictures written as PNG come back pixel for pixel, whatever their height against the bands
// they are encoded in (one row, exactly a band, a pair of bands and one row more, many bands).
#include "app/png_writer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

#include "stream_bytes.h"
#include "toolkit/image_decode.h"

namespace sorvel::app {
namespace {

TEST(PngWriter, PicturesComeBackPixelForPixel) {
  for (int height : {1, 96, 193, 1000}) {
    SCOPED_TRACE(height);
    toolkit::Image image(37, height);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < 37; ++x)
        image.Set(x, y, {uint8_t(x * 7 + y), uint8_t(y * 3), uint8_t((x ^ y) & 0xff), 255});
    const auto written = test_support::StreamBytes([&](FILE* stream) { return WriteOpaquePng(stream, image); });
    ASSERT_TRUE(written.Result);
    auto decoded = toolkit::DecodePng({"picture.png", written.Bytes});
    ASSERT_TRUE(decoded);
    ASSERT_EQ(decoded->Width(), 37);
    ASSERT_EQ(decoded->Height(), height);
    int differing = 0;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < 37; ++x) differing += decoded->At(x, y) != image.At(x, y);
    EXPECT_EQ(differing, 0);
  }
}

TEST(PngWriter, AStreamThatCannotBeWrittenIsSaid) {
  toolkit::Image image(10, 10);
  // A stream opened only for reading refuses every write, on every system.
  const test_support::TempFolder folder("sorvel-png-");
  std::fclose(std::fopen((folder / "picture.png").string().c_str(), "wb"));
  FILE* readOnly = std::fopen((folder / "picture.png").string().c_str(), "rb");
  ASSERT_TRUE(readOnly);
  std::setvbuf(readOnly, nullptr, _IONBF, 0);
  auto written = WriteOpaquePng(readOnly, image);
  std::fclose(readOnly);
  ASSERT_FALSE(written);
  EXPECT_EQ(written.error(), "writing the PNG failed");
}

}  // namespace
}  // namespace sorvel::app
