// Pictures written as PNG come back pixel for pixel, whatever their height against the bands
// they are encoded in (one row, exactly a band, a pair of bands and one row more, many bands), and
// the same whether written whole or in runs of rows.
#include "app/png_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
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

// A picture handed over in runs of rows (the last one shorter) is the same file, byte for byte, as
// the whole picture at once.
TEST(PngWriter, RunsOfRowsWriteTheBytesOfTheWholePicture) {
  constexpr int width = 23, runs = 3, height = runs * OpaquePngWriter::RunRows - 5;
  toolkit::Image whole(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) whole.Set(x, y, {uint8_t(x * 11 + y), uint8_t(y / 3), uint8_t(x ^ y), 255});
  const auto atOnce = test_support::StreamBytes([&](FILE* stream) { return WriteOpaquePng(stream, whole); });
  const auto inRuns = test_support::StreamBytes([&](FILE* stream) -> std::expected<void, std::string> {
    auto writer = OpaquePngWriter::Start(stream, width, height);
    if (!writer) return std::unexpected(writer.error());
    for (int top = 0; top < height; top += OpaquePngWriter::RunRows) {
      toolkit::Image rows(width, std::min(OpaquePngWriter::RunRows, height - top));
      std::copy_n(whole.Data() + size_t(top) * width, size_t(rows.Height()) * width, rows.Data());
      if (auto added = writer->Add(rows); !added) return added;
    }
    return writer->Finish();
  });
  ASSERT_TRUE(atOnce.Result);
  ASSERT_TRUE(inRuns.Result);
  EXPECT_EQ(inRuns.Bytes, atOnce.Bytes);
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
