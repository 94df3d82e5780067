// The card colours and inks: each readable where it is drawn, and the ink of a stroke's colour
// index and width as the painter draws it, straight into an image and through Cairo's own path
// (as a PDF takes it) alike.
#include <gtest/gtest.h>

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "sheet/card/style.h"
#include "sheet/stroke/painter.h"
#include "sheet/stroke/style.h"
#include "theme/palette.h"
#include "toolkit/image.h"

namespace sorvel::sheet {
namespace {

using toolkit::Color;

double luminance(Color c) {
  auto linear = [](uint8_t v) {
    const double s = v / 255.0;
    return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * linear(c.R) + 0.7152 * linear(c.G) + 0.0722 * linear(c.B);
}

double contrast(Color a, Color b) {
  const double la = luminance(a), lb = luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// `top` laid over the opaque `under`.
Color over(Color top, Color under) {
  auto mix = [a = top.A / 255.0](uint8_t t, uint8_t u) { return uint8_t(std::lround(a * t + (1 - a) * u)); };
  return {mix(top.R, under.R), mix(top.G, under.G), mix(top.B, under.B), 255};
}

// What a card draws on its face: text, rings and caret in white, a ticked item's text faded.
const Color CardMarks[] = {theme::InkWhite, {255, 255, 255, 140}};

TEST(InkStyle, CardTextRingsAndCaretReadOnEveryCardColour) {
  for (const auto& [name, face] : card::Faces) {
    for (Color mark : CardMarks) EXPECT_GE(contrast(over(mark, face), face), 4.5) << name << " alpha " << int(mark.A);
  }
}

// Every pen ink is as readable on the grid, and on every card colour, as the grey all ink had
// before; a card's text under any highlighter still reads, and the highlighter shows on the grid.
TEST(InkStyle, EveryInkReadsOnTheGridAndOnEveryCardColour) {
  constexpr double AsTheGreyOnTheGrid = 2.75;
  for (const auto& [inkName, ink] : stroke::PenInks) {
    EXPECT_GE(contrast(ink, theme::GridBg), AsTheGreyOnTheGrid) << inkName;
    for (const auto& [faceName, face] : card::Faces)
      EXPECT_GE(contrast(ink, face), AsTheGreyOnTheGrid) << inkName << " on " << faceName;
  }
  for (const auto& [inkName, ink] : stroke::HighlighterInks) {
    // A ticked item's text is set back on purpose; under the highlighter it still reads as large text does.
    for (const auto& [faceName, face] : card::Faces) {
      EXPECT_GE(contrast(over(ink, over(CardMarks[0], face)), over(ink, face)), 4.5) << inkName << " on " << faceName;
      EXPECT_GE(contrast(over(ink, over(CardMarks[1], face)), over(ink, face)), 3) << inkName << " on " << faceName;
    }
    const Color tinted = over(ink, theme::GridBg);
    const int change = std::max({std::abs(tinted.R - theme::GridBg.R), std::abs(tinted.G - theme::GridBg.G),
                                 std::abs(tinted.B - theme::GridBg.B)});
    EXPECT_GE(change, 30) << inkName << " on the grid";
  }
}

TEST(InkStyle, AnIndexOrWidthNoTableHoldsIsDrawnAsTheDefault) {
  struct Case {
    int64_t colorIndex;
    float width;
    stroke::Ink drawn;
  };
  const Case cases[] = {
      {0, 2.5f, {theme::InkGrey, 2.5f, false}},
      {3, 7, {stroke::PenInks[3].Color, 7, false}},
      {stroke::HighlighterBase + 1, 2.5f, {stroke::HighlighterInks[1].Color, 2.5f * stroke::HighlighterSpread, true}},
      {-9, 0, {theme::InkGrey, 2.5f, false}},
      {stroke::InkCount, -1, {theme::InkGrey, 2.5f, false}},
      {1, NAN, {stroke::PenInks[1].Color, 2.5f, false}},
      {1, 1e9f, {stroke::PenInks[1].Color, stroke::WidestWidth, false}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(stroke::InkOf(c.colorIndex, c.width), c.drawn) << c.colorIndex << ", " << c.width;
  EXPECT_EQ(card::FaceColor(42), theme::CardBg);
  EXPECT_EQ(card::FaceColor(-1), theme::CardBg);
}

// One stroke per ink across a picture of the grid's colour: a red pen 7 wide, a blue pen at the
// default, and a yellow highlighter drawn last across both; at 1 unit a pixel.
class InkPicture {
 public:
  enum class Surface { Image, Vector };
  explicit InkPicture(Surface kind) : image(Width, Height) {
    cairo_surface_t* target = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(image.Data()),
                                                                  CAIRO_FORMAT_ARGB32, Width, Height, image.StrideBytes());
    cairo_t* cr = cairo_create(target);
    cairo_set_source_rgb(cr, theme::GridBg.R / 255.0, theme::GridBg.G / 255.0, theme::GridBg.B / 255.0);
    cairo_paint(cr);
    const std::vector<model::Stroke> strokes{
        {1, {{{20, 30}, {180, 30}}}, 1, 7},
        {2, {{{20, 70}, {180, 70}}}, 4, 2.5f},
        {3, {{{100, 10}, {100, 110}}}, stroke::HighlighterBase, 2.5f},
    };
    if (kind == Surface::Image) {
      stroke::PaintStrokes(cr, strokes, {{0, 0}, 1}, {0, 0, Width, Height});
    } else {
      // A recording surface is no image, so the painter takes Cairo's own path, as for a PDF.
      cairo_surface_t* recording = cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, nullptr);
      cairo_t* rc = cairo_create(recording);
      stroke::PaintStrokes(rc, strokes, {{0, 0}, 1}, {0, 0, Width, Height});
      cairo_destroy(rc);
      cairo_set_source_surface(cr, recording, 0, 0);
      cairo_paint(cr);
      cairo_surface_destroy(recording);
    }
    cairo_destroy(cr);
    cairo_surface_finish(target);
    cairo_surface_destroy(target);
  }

  Color At(int x, int y) const { return image.At(x, y); }
  static constexpr int Width = 200, Height = 120;

 private:
  toolkit::Image image;
};

bool near(Color a, Color b) {
  return std::abs(a.R - b.R) <= 3 && std::abs(a.G - b.G) <= 3 && std::abs(a.B - b.B) <= 3;
}

TEST(InkStyle, EachStrokeIsDrawnInItsInkAndWidthTheHighlighterUnderThePens) {
  const Color red = stroke::PenInks[1].Color, blue = stroke::PenInks[4].Color;
  const Color yellow = stroke::HighlighterInks[0].Color;
  struct Probe {
    int x, y;
    Color expected;
    const char* what;
  };
  const Probe probes[] = {
      {50, 30, red, "the red line's middle"},
      {50, 32, red, "within its 7 wide line"},
      {50, 36, theme::GridBg, "in its glow"},
      {50, 70, blue, "the blue line"},
      {50, 72, theme::GridBg, "past the default width, in the glow"},
      {100, 50, over(yellow, theme::GridBg), "the highlighter alone, translucent"},
      {103, 50, over(yellow, theme::GridBg), "within its four times wider band"},
      {107, 50, theme::GridBg, "past the band"},
      {100, 30, red, "a pen's line stays above the highlighter drawn after it"},
      {100, 70, blue, "both pens"},
      {100, 35, over(yellow, theme::GridBg), "the pen's glow stays under the highlighter"},
  };
  for (InkPicture::Surface kind : {InkPicture::Surface::Image, InkPicture::Surface::Vector}) {
    const InkPicture picture(kind);
    for (const Probe& p : probes) {
      const Color got = picture.At(p.x, p.y);
      EXPECT_TRUE(near(got, p.expected)) << p.what << (kind == InkPicture::Surface::Image ? " (image)" : " (vector)")
                                         << ": " << int(got.R) << "," << int(got.G) << "," << int(got.B);
    }
  }
}

}  // namespace
}  // namespace sorvel::sheet
