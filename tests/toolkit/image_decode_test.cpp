// Decoding icons: PNG at its own size with straight colours, PNG and SVG fitted into a size with
// their aspect ratio kept and centred, and anything else refused.
#include "toolkit/image_decode.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <string>

namespace sorvel::toolkit {
namespace {

NamedResource Bytes(std::string_view text) { return {"test", {text.begin(), text.end()}}; }

// A PNG drawn with cairo: the left half opaque red, the right half half-transparent blue.
NamedResource TwoColourPng(int width, int height) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  cairo_t* cr = cairo_create(surface);
  cairo_set_source_rgba(cr, 1, 0, 0, 1);
  cairo_rectangle(cr, 0, 0, width / 2, height);
  cairo_fill(cr);
  cairo_set_source_rgba(cr, 0, 0, 1, 0.5);
  cairo_rectangle(cr, width / 2, 0, width - width / 2, height);
  cairo_fill(cr);
  cairo_destroy(cr);
  NamedResource png{"test.png", {}};
  cairo_surface_write_to_png_stream(
      surface,
      [](void* closure, const unsigned char* data, unsigned int length) {
        auto* bytes = static_cast<std::vector<uint8_t>*>(closure);
        bytes->insert(bytes->end(), data, data + length);
        return CAIRO_STATUS_SUCCESS;
      },
      &png.Content);
  cairo_surface_destroy(surface);
  return png;
}

void ExpectColor(const Image& image, int x, int y, Color want) {
  Color got = image.At(x, y);
  EXPECT_NEAR(got.R, want.R, 2) << x << "," << y;
  EXPECT_NEAR(got.G, want.G, 2) << x << "," << y;
  EXPECT_NEAR(got.B, want.B, 2) << x << "," << y;
  EXPECT_NEAR(got.A, want.A, 2) << x << "," << y;
}

constexpr Color kRed{255, 0, 0, 255};
constexpr Color kHalfBlue{0, 0, 255, 128};

TEST(ImageDecode, PngKeepsItsSizeAndColours) {
  auto image = DecodePng(TwoColourPng(8, 4));
  ASSERT_TRUE(image.has_value());
  EXPECT_EQ(image->Width(), 8);
  EXPECT_EQ(image->Height(), 4);
  ExpectColor(*image, 0, 0, kRed);
  ExpectColor(*image, 3, 3, kRed);
  ExpectColor(*image, 4, 0, kHalfBlue);
  ExpectColor(*image, 7, 3, kHalfBlue);
}

TEST(ImageDecode, PngIsFittedCentredWithItsAspectRatio) {
  // 8 × 4 into 20 × 20: drawn 20 × 10 from y = 5, transparent above and below.
  auto image = DecodeImage(TwoColourPng(8, 4), 20, 20);
  ASSERT_TRUE(image.has_value());
  EXPECT_EQ(image->Width(), 20);
  EXPECT_EQ(image->Height(), 20);
  ExpectColor(*image, 4, 10, kRed);
  ExpectColor(*image, 15, 10, kHalfBlue);
  ExpectColor(*image, 10, 2, Transparent);
  ExpectColor(*image, 10, 17, Transparent);
}

TEST(ImageDecode, SvgIsFittedCentredWithItsAspectRatio) {
  const std::string_view svgs[] = {
      // A 2:1 viewBox drawn into a square.
      R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 20 10"><rect width="20" height="10" fill="#00ff00"/></svg>)",
      // No viewBox: the intrinsic size gives the ratio.
      R"(<svg xmlns="http://www.w3.org/2000/svg" width="40" height="20"><rect width="40" height="20" fill="#00ff00"/></svg>)",
  };
  for (std::string_view svg : svgs) {
    SCOPED_TRACE(svg);
    auto image = DecodeImage(Bytes(svg), 40, 40);
    ASSERT_TRUE(image.has_value());
    EXPECT_EQ(image->Width(), 40);
    ExpectColor(*image, 20, 20, {0, 255, 0, 255});
    ExpectColor(*image, 1, 11, {0, 255, 0, 255});
    ExpectColor(*image, 20, 7, Transparent);
    ExpectColor(*image, 20, 32, Transparent);
  }
}

TEST(ImageDecode, RefusesWhatIsNeitherPngNorSvg) {
  NamedResource png = TwoColourPng(8, 4);
  NamedResource truncated{"cut.png", {png.Content.begin(), png.Content.begin() + 40}};
  const NamedResource inputs[] = {Bytes(""), Bytes("plain text, no image"), truncated,
                                  Bytes("<svg xmlns=\"http://www.w3.org/2000/svg\"><rect"),
                                  Bytes("<html><body>not svg</body></html>")};
  for (const NamedResource& input : inputs) {
    SCOPED_TRACE(std::string(input.Content.begin(), input.Content.end()));
    EXPECT_FALSE(DecodeImage(input, 16, 16).has_value());
    EXPECT_FALSE(DecodePng(input).has_value());
  }
  // An SVG is no PNG, and a size of nothing decodes to nothing.
  EXPECT_FALSE(DecodePng(Bytes(R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 1 1"/>)")).has_value());
  EXPECT_FALSE(DecodeImage(png, 0, 10).has_value());
}

}  // namespace
}  // namespace sorvel::toolkit
