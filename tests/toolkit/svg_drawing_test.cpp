// Drawing SVG icons: the tool icons look as they did when a full SVG library drew them, the
// outline commands land where SVG puts them, and whatever lies outside the part of SVG the
// renderer knows is refused by name instead of drawn wrong.
#include "toolkit/svg_drawing.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "toolkit/image_decode.h"

namespace sorvel::toolkit {
namespace {

NamedResource Svg(std::string_view text) { return {"test.svg", {text.begin(), text.end()}}; }

NamedResource ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {path, std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>())};
}

Image Render(std::string_view svg, int width, int height) {
  auto image = DecodeImage(Svg(svg), width, height);
  EXPECT_TRUE(image.has_value()) << image.error();
  return image ? std::move(*image) : Image();
}

// A 10 × 10 drawing of the given elements.
std::string Drawing(std::string_view elements) {
  return R"(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10" viewBox="0 0 10 10">)" +
         std::string(elements) + "</svg>";
}

int Alpha(const Image& image, int x, int y) { return image.At(x, y).A; }

// The renders of the tool icons at device scales 1, 1.5 and 2, as the SVG library the toolkit
// used before drew them.
TEST(SvgDrawing, ToolIconsMatchTheirEarlierRenders) {
  for (const char* icon : {"card", "carry", "draw", "eraser", "select"}) {
    for (int size : {20, 30, 40}) {
      SCOPED_TRACE(std::string(icon) + " at " + std::to_string(size));
      auto drawn = DecodeImage(ReadFile(std::string(SORVEL_ASSETS_DIR) + "/" + icon + ".svg"), size, size);
      ASSERT_TRUE(drawn.has_value()) << drawn.error();
      auto before = DecodePng(ReadFile(std::string(SORVEL_ICON_RENDERS) + "/" + icon + "-" +
                                       std::to_string(size) + ".png"));
      ASSERT_TRUE(before.has_value());
      int worst = 0;
      for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
          const Color a = drawn->At(x, y), b = before->At(x, y);
          for (int d : {a.R - b.R, a.G - b.G, a.B - b.B, a.A - b.A}) worst = std::max(worst, std::abs(d));
        }
      }
      EXPECT_LE(worst, 2);
    }
  }
}

TEST(SvgDrawing, RelativeAndAbsoluteCommandsDrawTheSameOutline) {
  const std::string_view outlines[] = {
      R"(<path d="M2 2L8 2L8 8L2 8z" fill="#ff0000"/>)",
      R"(<path d="m2 2l6 0 0 6-6 0z" fill="#ff0000"/>)",
      R"(<path d="M2 2H8V8H2Z" fill="#f00"/>)",
      R"(<path d="M2,2h6v6h-6z" fill="#ff0000"/>)",
      R"(<rect x="2" y="2" width="6" height="6" fill="#ff0000"/>)",
  };
  for (std::string_view outline : outlines) {
    SCOPED_TRACE(outline);
    const Image image = Render(Drawing(outline), 10, 10);
    EXPECT_EQ(image.At(5, 5), (Color{255, 0, 0, 255}));
    EXPECT_EQ(image.At(2, 7), (Color{255, 0, 0, 255}));
    EXPECT_EQ(Alpha(image, 1, 5), 0);
    EXPECT_EQ(Alpha(image, 8, 5), 0);
    EXPECT_EQ(Alpha(image, 5, 8), 0);
  }
}

TEST(SvgDrawing, ArcsFollowTheirFlags) {
  // From (1,5) to (9,5) with radius 4: the sweep flag picks the lower half (towards +y) or the
  // upper one; a radius too small to reach is grown to the half circle.
  struct Case {
    std::string_view d;
    bool lowerHalf;
  } cases[] = {{"M1 5A4 4 0 0 1 9 5z", false}, {"M1 5A4 4 0 0 0 9 5z", true}, {"M1 5a1 1 0 0 0 8 0z", true},
               {"M1 5A4 4 0 1 1 9 5z", false}, {"M1 5a4 4 0 0,1 8,0z", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.d);
    const Image image = Render(Drawing(R"(<path fill="#000" d=")" + std::string(c.d) + R"("/>)"), 10, 10);
    EXPECT_EQ(Alpha(image, 5, c.lowerHalf ? 7 : 2), 255);
    EXPECT_EQ(Alpha(image, 5, c.lowerHalf ? 2 : 7), 0);
    EXPECT_EQ(Alpha(image, 0, 5), 0);
  }
  // Between ends closer than the diameter, the large arc flag takes the long way round: most of
  // the circle below and right of the chord, not the small cap above and left of it.
  const Image large = Render(Drawing(R"(<path fill="#000" d="M3 5A3 3 0 1 0 5 3z"/>)"), 10, 10);
  const Image small = Render(Drawing(R"(<path fill="#000" d="M3 5A3 3 0 0 0 5 3z"/>)"), 10, 10);
  EXPECT_EQ(Alpha(large, 7, 7), 255);
  EXPECT_EQ(Alpha(small, 7, 7), 0);
}

TEST(SvgDrawing, StrokesTakeTheirWidthCapsAndColour) {
  // A horizontal line from x = 3 to 7 at y = 5, 2 units wide: a butt end stops at 7, a square or
  // round one reaches 8.
  auto line = [](std::string_view cap) {
    return Render(Drawing(R"(<path d="M3 5h4" fill="none" stroke="#00ff00" stroke-width="2" stroke-linecap=")" +
                          std::string(cap) + R"("/>)"),
                  10, 10);
  };
  const Image butt = line("butt"), square = line("square"), round = line("round");
  EXPECT_EQ(butt.At(5, 4), (Color{0, 255, 0, 255}));
  EXPECT_EQ(butt.At(5, 5), (Color{0, 255, 0, 255}));
  EXPECT_EQ(Alpha(butt, 5, 3), 0);
  EXPECT_EQ(Alpha(butt, 7, 5), 0);
  EXPECT_EQ(Alpha(square, 7, 4), 255);
  EXPECT_EQ(Alpha(square, 7, 5), 255);
  EXPECT_GT(Alpha(round, 7, 4), 0);
  EXPECT_LT(Alpha(round, 7, 4), Alpha(square, 7, 4));
  // A circle stroked without a fill is hollow; its fill, when asked, sits under the stroke.
  const Image ring =
      Render(Drawing(R"(<circle cx="5" cy="5" r="4" fill="none" stroke="#000" stroke-width="2"/>)"), 10, 10);
  EXPECT_EQ(Alpha(ring, 5, 5), 0);
  EXPECT_EQ(Alpha(ring, 4, 1), 255);
  const Image disc =
      Render(Drawing(R"(<circle cx="5" cy="5" r="4" fill="#0000ff" stroke="#000" stroke-width="2"/>)"), 10, 10);
  EXPECT_EQ(disc.At(5, 5), (Color{0, 0, 255, 255}));
  EXPECT_EQ(disc.At(4, 1), (Color{0, 0, 0, 255}));
}

TEST(SvgDrawing, ViewBoxAndRoundedCornersPlaceTheShape) {
  // The viewBox's origin is the drawing's top-left corner, scaled to the picture.
  const Image moved = Render(
      R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="10 10 10 10"><rect x="10" y="10" width="5" height="5"/></svg>)",
      20, 20);
  EXPECT_EQ(Alpha(moved, 4, 4), 255);
  EXPECT_EQ(Alpha(moved, 14, 14), 0);
  // Rounded corners leave the very corner out; one radius given serves for both.
  for (std::string_view radius : {R"(rx="4")", R"(ry="4")", R"(rx="4" ry="4")"}) {
    SCOPED_TRACE(radius);
    const Image rounded = Render(Drawing(R"(<rect width="10" height="10" )" + std::string(radius) + "/>"), 10, 10);
    EXPECT_EQ(Alpha(rounded, 0, 0), 0);
    EXPECT_EQ(Alpha(rounded, 9, 9), 0);
    EXPECT_EQ(Alpha(rounded, 5, 0), 255);
    EXPECT_EQ(Alpha(rounded, 0, 5), 255);
  }
}

TEST(SvgDrawing, RefusesWhatItDoesNotDrawAndSaysWhat) {
  struct Case {
    std::string svg;
    std::string_view named;
  } cases[] = {
      {Drawing(R"(<g><path d="M0 0h1"/></g>)"), "<g>"},
      {Drawing(R"svg(<path d="M0 0h1" transform="scale(2)"/>)svg"), "transform"},
      {Drawing(R"(<path d="M0 0Q1 1 2 2"/>)"), "path command Q"},
      {Drawing(R"(<path d="M0 0C1 1 2 2 3 3"/>)"), "path command C"},
      {Drawing(R"(<path d="M0 0h1" fill="red"/>)"), "fill=\"red\""},
      {Drawing(R"svg(<path d="M0 0h1" stroke="url(#g)"/>)svg"), "stroke=\"url(#g)\""},
      {Drawing(R"(<path d="M0 0h1" stroke-dasharray="1 1"/>)"), "stroke-dasharray"},
      {Drawing(R"(<path d="M0 0h1" opacity="0.5"/>)"), "opacity"},
      {Drawing(R"(<ellipse cx="5" cy="5" rx="2" ry="1"/>)"), "<ellipse>"},
      {Drawing(R"(<text>hi</text>)"), "<text>"},
      {Drawing("<!-- note --><rect width=\"1\" height=\"1\"/>"), "comment"},
      {"<?xml version=\"1.0\"?>" + Drawing(""), "XML declaration"},
      {R"(<svg xmlns="http://www.w3.org/2000/svg" width="10px" height="10px"/>)", "width"},
      {R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 10 10" fill="#000"/>)", "fill on <svg>"},
      {Drawing(R"(<path d="M0 0h1" stroke-linejoin="arcs"/>)"), "stroke-linejoin"},
      {Drawing(R"(<path d="h1"/>)"), "start with M"},
      {Drawing(R"(<path d="M0 0l1"/>)"), "malformed l"},
      {Drawing(R"(<path d="M0 0A1 1 0 2 0 1 1"/>)"), "malformed A"},
      {Drawing(R"(<rect width="-1" height="1"/>)"), "negative"},
      {R"(<svg xmlns="http://www.w3.org/2000/svg"><rect width="1" height="1"/></svg>)", "neither a viewBox"},
      {R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 1 1"><rect width="1")", "not closed"},
      {"<html><body>not svg</body></html>", "no <svg>"},
      {Drawing("") + "<svg/>", "more after </svg>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.svg);
    auto drawing = SvgDrawing::Parse(c.svg);
    ASSERT_FALSE(drawing.has_value());
    EXPECT_NE(drawing.error().find(c.named), std::string::npos) << drawing.error();
    // The icon's name leads the reason an image cannot be made from it.
    auto image = DecodeImage(Svg(c.svg), 8, 8);
    ASSERT_FALSE(image.has_value());
    EXPECT_EQ(image.error().rfind("test.svg", 0), 0u) << image.error();
  }
}

}  // namespace
}  // namespace sorvel::toolkit
