// The window's frame: its picture pixel for pixel (against a plain transcription of the distance
// formulas), the tab's animation on the virtual clock, taps on the tab and the backdrop, the date
// label, and input beside the band reaching what lies below.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>

#include "toolkit/app.h"
#include "toolkit/headless_driver.h"
#include "toolkit/layout.h"
#include "toolkit/object_group.h"
#include "toolkit/shapes.h"
#include "toolkit/window.h"
#include "ui/frame.h"
#include "ui/frame_picture.h"
#include "ui/frame_raster.h"

namespace sorvel::ui {
namespace {

using namespace std::chrono_literals;
using toolkit::Color;
using toolkit::Extent;
using toolkit::Point;

// Opaque, so its premultiplied form equals the plain colour and a probe inside the band can be
// compared exactly.
constexpr Color Border{0, 31, 45, 255};
constexpr Color Below{128, 128, 128, 255};

// What lies under the frame: a grey area that counts the taps reaching it.
class TapCounter : public toolkit::RectShape, public toolkit::Tappable {
 public:
  TapCounter() : RectShape(Below) {}
  void Tapped(const toolkit::PointEvent&) override { ++taps; }
  int taps = 0;
};

// One window with the grey area at the bottom and the frame stacked over it. At the default 600 by
// 500 the hole runs from 10 to 590 across and 10 to 490 down, which is where the probe points
// below come from.
struct FrameWindow {
  explicit FrameWindow(float deviceScale = 1, Extent size = {600, 500})
      : app("org.sorvel.test", std::make_unique<toolkit::HeadlessDriver>(deviceScale)) {
    // The app owns the driver. This borrowed pointer is kept so that advance() can move the
    // virtual clock, and it is good only while app lives.
    driver = static_cast<toolkit::HeadlessDriver*>(&app.GetDriver());
    window = app.NewWindow("Sorvel");
    // Without padding the content starts at 0,0 and fills the window, so window points are also
    // frame points and the picture is exactly the window's size times the scale.
    window->SetPadded(false);
    window->Resize(size);
    frame = NewMetaballBorder(Border);
    // Order matters: the later object lies on top. The frame therefore gets a tap first, and the
    // counter sees only what the frame lets through.
    window->SetContent(std::make_shared<toolkit::ObjectGroup>(toolkit::NewStackLayout(),
                                                              std::vector<std::shared_ptr<toolkit::SceneObject>>{below, frame}));
    window->Show();
    window->Render();
  }

  // The window's colour at a point given in window units.
  Color at(Point p) {
    // The product is truncated to a pixel, so at scale 1 the point 119.5 reads column 119, the
    // last one of a window 120 wide.
    const float s = window->Scale();
    return window->Capture().At(static_cast<int>(p.X * s), static_cast<int>(p.Y * s));
  }
  // Moving the clock changes the tab's height; the render after it brings the picture and the
  // captured pixels up to that height. Tests go through here so that they never read a stale
  // frame.
  void advance(toolkit::Duration d) {
    driver->Advance(d);
    window->Render();
  }

  // Declared first, so it is destroyed last, after the window and the objects shown in it. The
  // counter below has its own initializer and so exists before the constructor body puts it in the
  // content.
  toolkit::App app;
  toolkit::HeadlessDriver* driver;
  std::shared_ptr<toolkit::Window> window;
  std::shared_ptr<TapCounter> below = std::make_shared<TapCounter>();
  std::shared_ptr<MetaballBorder> frame;
};

// Mid-width, and midway down the visible part of the closed tab: its 30 units end where the band
// starts at 490, so it spans 460 to 490.
constexpr Point ClosedTab{300, 475};

// ---- the picture ---------------------------------------------------------------------------------

// The distance formulas written out plainly, pixel by pixel, as the reference for the fast picture.
float sdBox(float pX, float pY, float bX, float bY) {
  // Signed distance to a box centred on the origin with half sizes bX and bY: positive outside,
  // negative inside. For half sizes 3 and 2, the point (5, 0) gives 2 and the centre gives -2, the
  // nearer side.
  float dX = std::fabs(pX) - bX, dY = std::fabs(pY) - bY;
  float outside = std::sqrt(std::max(dX, 0.0f) * std::max(dX, 0.0f) + std::max(dY, 0.0f) * std::max(dY, 0.0f));
  return outside + std::min(std::max(dX, dY), 0.0f);
}

// Where the distances differ by k or more this is the plain minimum. Closer together it dips
// lower, by k/4 at most when they are equal, which fills the corner between two shapes. k must not
// be zero.
float opSmoothUnion(float d1, float d2, float k) {
  float h = std::max(k - std::fabs(d1 - d2), 0.0f);
  return std::min(d1, d2) - (h / k) * (h / k) * k * 0.25f;
}

// Draws no edge ring and ignores edgeColor, so it can be compared only with pictures whose inputs
// leave that at {}.
toolkit::Image referencePicture(const FramePictureInputs& in) {
  toolkit::Image image(in.width, in.height);
  const float s = in.scale;
  const float thick = in.thickness * s, tW = in.sideTabWidth * s, tH = in.sideTabHeight * s;
  const float bTabW = in.bottomTabWidth * s, bTabH = in.bottomTabHeight * s;
  // Distances are in horizontal pixels, and one row counts as rowStep of them. In the case of 240
  // rows at 1.389 and scale 0.833 the height becomes about 333, which is 400 window units.
  const float fW = static_cast<float>(in.width), fH = static_cast<float>(in.height) * in.rowStep;
  const float holeHalfW = (fW - 2 * thick) / 2, holeHalfH = (fH - 2 * thick) / 2;
  const float k = 20 * s, rad = 12 * s, tabRad = 15 * s;
  for (int y = 0; y < in.height; ++y) {
    for (int x = 0; x < in.width; ++x) {
      const float relX = static_cast<float>(x) - fW / 2, relY = static_cast<float>(y) * in.rowStep - fH / 2;
      // The distance to the rounded hole with its sign turned, so the band around it counts as
      // inside. The radius is taken off the half sizes and then off the distance, which rounds the
      // corners without moving the straight edges.
      const float sdFrame = -(sdBox(relX, relY, holeHalfW - rad, holeHalfH - rad) - rad);
      // Centred on the hole's left edge, so only its right half shows past the band. At scale 1 it
      // reaches 10 + 60 / 1.4, about x = 53, and 90 units above and below the middle.
      const float sdLeft = sdBox(relX + holeHalfW, relY, tW / 1.4f - tabRad, tH * 0.5f - tabRad) - tabRad;
      // Centred on the hole's bottom edge with the full tab height as half size, so that whole
      // height stands above the band: from y = 460 when closed at 30, from 250 when open at 240.
      const float sdBottom = sdBox(relX, relY - holeHalfH, bTabW * 0.5f - tabRad, bTabH - tabRad) - tabRad;
      // The smooth union is not associative, so the nesting is part of the result: frame with side
      // tab first, bottom tab last.
      const float d = opSmoothUnion(opSmoothUnion(sdFrame, sdLeft, k), sdBottom, k);
      // Coverage falls from 1 to 0 over one pixel centred on the edge: 1 at -0.5, a half at 0, 0
      // at 0.5.
      const float alpha = d < -0.5f ? 1 : d > 0.5f ? 0 : 1 - (d + 0.5f);
      // Premultiplies and truncates rather than rounds: half of 255 gives 127, half of 45 gives
      // 22.
      auto byte = [alpha](uint8_t v) { return static_cast<uint32_t>(alpha * v); };
      image.Data()[static_cast<size_t>(y) * in.width + x] =
          byte(in.color.A) << 24 | byte(in.color.R) << 16 | byte(in.color.G) << 8 | byte(in.color.B);
    }
  }
  return image;
}

FramePictureInputs inputs(int w, int h, float scale, float bottomTabHeight = 30, float rowStep = 1) {
  return {.width = w, .height = h, .scale = scale, .rowStep = rowStep, .thickness = 10, .sideTabWidth = 60,
          .sideTabHeight = 180, .bottomTabWidth = 200, .bottomTabHeight = bottomTabHeight, .color = Border,
          .edgeColor = {}};
}

TEST(FramePicture, MatchesTheDistanceFormulasEveryPixel) {
  const FramePictureInputs cases[] = {
      inputs(600, 500, 1),                  // closed, the start-up window
      inputs(1200, 1000, 2),                // device scale 2
      inputs(360, 300, 0.6f, 282),          // reduced raster at the bounce's peak
      inputs(1920, 1080, 1, 240),           // open, painted by two threads
      inputs(100, 100, 1, 198),             // the smallest frame: tabs overlap the whole hole
      inputs(100, 240, 0.833f, 30, 1.389f), // reduced raster held at 100 pixels across
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " scale " << c.scale << " tab "
                                    << c.bottomTabHeight);
    toolkit::Image fast;
    PaintFramePicture(fast, c);
    const toolkit::Image expected = referencePicture(c);
    ASSERT_EQ(fast.Width(), c.width);
    ASSERT_EQ(fast.Height(), c.height);
    int differing = 0;
    // Counted rather than expected one by one, so a wrong picture yields one number and not up to
    // two million failures. Equality is exact, with no tolerance for different rounding.
    for (int i = 0; i < c.width * c.height; ++i) differing += fast.Data()[i] != expected.Data()[i];
    EXPECT_EQ(differing, 0);
  }
}

TEST(FramePicture, RepaintingAReusedImageLeavesNothingOfTheOldPicture) {
  toolkit::Image image;
  // The tall tab comes first and the size stays the same, so rows from about 250 to 460 are inked
  // in the first picture and must be cleared by the second.
  PaintFramePicture(image, inputs(600, 500, 1, 240));
  PaintFramePicture(image, inputs(600, 500, 1, 30));
  const toolkit::Image expected = referencePicture(inputs(600, 500, 1, 30));
  EXPECT_TRUE(std::equal(image.Data(), image.Data() + 600 * 500, expected.Data()));
}

// The edge runs through dFinal = 0 on the top band's inner edge at mid-width: half coverage,
// premultiplied and truncated.
TEST(FramePicture, EdgePixelIsHalfTheBorderColourPremultiplied) {
  for (float scale : {1.0f, 2.0f}) {
    toolkit::Image image;
    PaintFramePicture(image, inputs(static_cast<int>(600 * scale), static_cast<int>(500 * scale), scale));
    // Here the hole's box distance is 12 and the radius takes off 12, leaving 0. Both tabs are too
    // far away to blend, and doubling the scale doubles every term, so the value stays 0.
    const uint32_t edge = image.Data()[static_cast<size_t>(10 * scale) * image.Width() + static_cast<int>(300 * scale)];
    EXPECT_EQ(edge, 127u << 24 | 0u << 16 | 15u << 8 | 22u) << "scale " << scale;
    EXPECT_EQ(image.Data()[static_cast<size_t>(5 * scale) * image.Width() + static_cast<int>(300 * scale)],
              255u << 24 | 0u << 16 | 31u << 8 | 45u);
  }
}

// The ring just outside the band and tabs lightens navy under it and leaves the lighter sheet and
// its grid lines exactly as they were; the band itself is unchanged.
TEST(FrameRaster, EdgeShowsOverNavyAndNotOverTheSheet) {
  // Card is the band's own colour, so only the ring can change it. Edge is lighter than Card and
  // darker than Sheet in every channel, so painting that only lightens alters one and leaves the
  // other.
  static constexpr Color Sheet{220, 220, 220, 255}, Card{0, 31, 45, 255}, Edge{62, 104, 124, 255};
  FrameRaster raster([](int w, int h) {
    FramePictureInputs in = inputs(w, h, 1);
    in.edgeColor = Edge;
    return in;
  });
  raster.Resize({600, 500});
  toolkit::Image target(600, 500);
  for (int y = 0; y < 500; ++y)
    for (int x = 0; x < 600; ++x) target.Set(x, y, x < 300 ? Card : Sheet);
  // The surface draws straight into target's pixels and does not own them, so target must outlive
  // it. Both cairo objects are released before the pixels are read.
  cairo_surface_t* surface = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(target.Data()),
                                                                 CAIRO_FORMAT_ARGB32, 600, 500, target.StrideBytes());
  cairo_t* cr = cairo_create(surface);
  raster.Paint(cr);
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
  // The top band's inner edge runs through y = 10: y = 11 is the ring's full pixel.
  EXPECT_EQ(target.At(450, 11), Sheet);
  const Color overCard = target.At(150, 11);
  // 40 is a little over half the way from Card to Edge in both channels (73 in green, 79 in blue),
  // so the ring may be blended but must be clearly visible.
  EXPECT_GT(overCard.G, Card.G + 40) << "the ring over navy";
  EXPECT_GT(overCard.B, Card.B + 40);
  EXPECT_EQ(target.At(150, 5), Border);
  EXPECT_EQ(target.At(450, 5), Border);
  EXPECT_EQ(target.At(450, 14), Sheet);
  EXPECT_EQ(target.At(150, 14), Card);
}

// Every visible pixel of the picture lies in the rectangles that are blended, and those hold a small
// part of it: closed and open tabs, device scales 1 and 2, and an unevenly reduced picture.
TEST(FramePicture, InkedAreasHoldEveryVisiblePixelAndLittleElse) {
  struct Case {
    FramePictureInputs in;
    // At 600 by 500 the band alone covers 21,600 of 300,000 pixels, about 7 percent; a limit of
    // 0.2 leaves room for the tabs but not for one rectangle round everything.
    float share;  // of the picture the rectangles may cover: the band and tabs, a little more
  };
  const Case cases[] = {{inputs(600, 500, 1), 0.2f},      {inputs(1920, 1080, 1), 0.07f},
                        {inputs(1200, 1000, 2), 0.2f},    {inputs(600, 500, 1, 240), 0.36f},
                        {inputs(100, 240, 0.5f, 30, 2.5f), 0.4f}};
  for (const auto& [in, share] : cases) {
    SCOPED_TRACE(fmt::format("{}x{} at {}, tab {}", in.width, in.height, in.scale, in.bottomTabHeight));
    toolkit::Image picture;
    PaintFramePicture(picture, in);
    const std::vector<toolkit::Rect> areas = InkedAreas(picture);
    int missed = 0;
    for (int y = 0; y < in.height; ++y) {
      for (int x = 0; x < in.width; ++x) {
        if (picture.At(x, y).A == 0) continue;
        // Testing the pixel's centre keeps the answer independent of whether a rectangle counts
        // its far edges as inside.
        const toolkit::Point centre{x + 0.5f, y + 0.5f};
        missed += std::none_of(areas.begin(), areas.end(), [&](const toolkit::Rect& r) { return r.Contains(centre); });
      }
    }
    EXPECT_EQ(missed, 0);
    float covered = 0;
    // Overlaps are counted twice, so rectangles that cover the same pixels also use up the share.
    for (const toolkit::Rect& r : areas) covered += r.Width * r.Height;
    EXPECT_LT(covered, share * in.width * in.height);
  }
}

// ---- the frame in a window ------------------------------------------------------------------------

class FrameAtScale : public ::testing::TestWithParam<float> {};

TEST_P(FrameAtScale, ProbePixelsShowBandTabsAndTheHole) {
  FrameWindow w(GetParam());
  EXPECT_EQ(w.at({300, 300}), Below) << "inside the hole";
  EXPECT_EQ(w.at({2, 50}), Border) << "in the band";
  EXPECT_EQ(w.at({40, 250}), Border) << "in the side tab";
  EXPECT_EQ(w.at({300, 480}), Border) << "in the closed bottom tab";
  // At rest the picture has one pixel for each device pixel; only an animation reduces it.
  EXPECT_EQ(w.frame->Picture().Width(), static_cast<int>(600 * GetParam()));
}

INSTANTIATE_TEST_SUITE_P(DeviceScales, FrameAtScale, ::testing::Values(1.0f, 2.0f));

TEST(Frame, NewFrameIsClosedWithTodaysDateInWhite) {
  // One second before midnight: the label must show this day and not roll over to the next.
  const auto frame = NewMetaballBorder(Border, dates::DateTime::Local(2024, 11, 29, 23, 59, 59));
  EXPECT_FALSE(frame->BottomTabExpanded());
  EXPECT_FALSE(frame->Animating());
  EXPECT_EQ(frame->CurrentBottomHeight(), 30);
  EXPECT_EQ(frame->DateLabel().Text(), "2024 / 11 / 29 - Friday");
  EXPECT_EQ(frame->DateLabel().TextColor(), (Color{255, 255, 255, 255}));
  EXPECT_EQ(frame->DateLabel().TextSize(), 12);
}

TEST(Frame, DateLabelShowsTheDateSetAndSitsCentredInTheTab) {
  FrameWindow w;
  // The last case is half past midnight at nine hours ahead of UTC, where it is still 31 December.
  // The label must follow the date's own offset.
  const struct {
    dates::DateTime date;
    const char* text;
  } cases[] = {
      {dates::DateTime::Local(2025, 3, 7), "2025 / 03 / 07 - Friday"},
      {dates::DateTime::Local(2024, 12, 29, 23, 59), "2024 / 12 / 29 - Sunday"},
      {dates::DateTime::WithOffset(2025, 1, 1, 0, 30, 0, 0, 9 * 3600), "2025 / 01 / 01 - Wednesday"},
  };
  for (const auto& c : cases) {
    w.frame->SetCurrentDate(c.date);
    EXPECT_EQ(w.frame->DateLabel().Text(), c.text);
  }
  const auto& label = w.frame->DateLabel();
  EXPECT_FLOAT_EQ(label.Position().X + label.Size().Width / 2, 300);
  EXPECT_FLOAT_EQ(label.Position().Y + label.Size().Height / 2, 475);
}

TEST(Frame, OpeningBouncesPastTheOpenHeightAndSettles) {
  FrameWindow w;
  toolkit::Tap(*w.window, ClosedTab);
  EXPECT_TRUE(w.frame->BottomTabExpanded());
  EXPECT_TRUE(w.frame->Animating());
  // The tab rises 31.5 a step to 282, which is 240 plus a fifth of the 210 between closed and
  // open. It then falls 14 a step to 198, as far below, and climbs 7 a step to 240.
  const struct {
    int step;
    float height;
  } heights[] = {{0, 30}, {4, 156}, {8, 282}, {11, 240}, {14, 198}, {17, 219}, {20, 240}};
  int at = 0;
  for (const auto& h : heights) {
    // The table holds steps counted from the tap, so only the difference from the last one is
    // advanced; the first row moves no time.
    w.advance(MetaballBorder::AnimationStep * (h.step - at));
    at = h.step;
    EXPECT_NEAR(w.frame->CurrentBottomHeight(), h.height, 1e-3) << "step " << h.step;
  }
  EXPECT_EQ(w.frame->Picture().Width(), 360) << "reduced raster while animating";
  EXPECT_EQ(w.frame->Picture().Height(), 300);
  EXPECT_TRUE(w.frame->Animating());

  // Step 20 already reached the open height, but one more step ends the animation and brings back
  // the full-size picture.
  w.advance(MetaballBorder::AnimationStep);
  EXPECT_FALSE(w.frame->Animating());
  EXPECT_EQ(w.frame->CurrentBottomHeight(), 240);
  EXPECT_EQ(w.frame->Picture().Width(), 600) << "full size again";
  EXPECT_EQ(w.at({300, 270}), Border) << "inside the open tab";
  EXPECT_EQ(w.at({300, 200}), Below) << "above the open tab";
}

TEST(Frame, ClosingShrinksInEqualStepsAndBringsTheLabelBack) {
  FrameWindow w;
  toolkit::Tap(*w.window, ClosedTab);
  // Twenty steps of movement and the one that ends the animation; a tap before that would be
  // ignored.
  w.advance(21 * MetaballBorder::AnimationStep);
  ASSERT_FALSE(w.frame->Animating());
  EXPECT_EQ(w.frame->DateLabel().Parent(), nullptr) << "no label in the open tab";

  toolkit::Tap(*w.window, {300, 100});  // the backdrop
  EXPECT_FALSE(w.frame->BottomTabExpanded());
  EXPECT_NE(w.frame->DateLabel().Parent(), nullptr) << "the label rides in the closing tab";
  for (int step = 1; step <= 20; ++step) {
    w.advance(MetaballBorder::AnimationStep);
    // Closing has no bounce: 210 units over 20 steps is 10.5 each, from 240 down to 30.
    EXPECT_NEAR(w.frame->CurrentBottomHeight(), 240 - 10.5f * step, 1e-3) << "step " << step;
  }
  w.advance(MetaballBorder::AnimationStep);
  EXPECT_FALSE(w.frame->Animating());
  EXPECT_EQ(w.at({300, 480}), Border);
  EXPECT_EQ(w.at({300, 440}), Below);
}

TEST(Frame, TapsAndTogglesDuringAnAnimationAreIgnored) {
  FrameWindow w;
  toolkit::Tap(*w.window, ClosedTab);
  w.advance(5 * MetaballBorder::AnimationStep);
  toolkit::Tap(*w.window, ClosedTab);   // now on the backdrop
  w.frame->ToggleCalendar();            // as a day pick would
  EXPECT_TRUE(w.frame->BottomTabExpanded());
  // 5 and 16 make the usual 21 steps, so this also shows that the ignored tap and toggle did not
  // restart or lengthen the animation.
  w.advance(16 * MetaballBorder::AnimationStep);
  EXPECT_FALSE(w.frame->Animating());
  EXPECT_TRUE(w.frame->BottomTabExpanded());
  EXPECT_EQ(w.frame->CurrentBottomHeight(), 240);
  EXPECT_EQ(w.below->taps, 0) << "the backdrop takes every tap while open";
}

TEST(Frame, InputBesideTheTabReachesWhatLiesBelow) {
  FrameWindow w;
  // In turn the hole, the side tab, the band, and the band's row just right of the bottom tab,
  // which ends at x = 400. The side tab and band are painted but take no input.
  for (Point p : {Point{300, 300}, Point{40, 250}, Point{5, 5}, Point{420, 480}}) toolkit::Tap(*w.window, p);
  EXPECT_EQ(w.below->taps, 4);
  EXPECT_FALSE(w.frame->BottomTabExpanded());
  toolkit::Tap(*w.window, ClosedTab);
  EXPECT_EQ(w.below->taps, 4);
  EXPECT_TRUE(w.frame->BottomTabExpanded());
}

TEST(Frame, CalendarPanelGrowsWithTheTabAndFillsItWhenOpen) {
  FrameWindow w;
  auto panel = std::make_shared<toolkit::RectShape>(Color{40, 40, 40, 255});
  w.frame->SetCalendarContent(panel);
  // Passes both when the panel has not been attached and when its parent is hidden.
  EXPECT_FALSE(panel->Parent() && panel->Parent()->Visible()) << "no panel on the closed tab";
  toolkit::Tap(*w.window, ClosedTab);
  w.advance(8 * MetaballBorder::AnimationStep);
  // The panel is 20 units shorter than the tab, so at the bounce's peak of 282 it is 262, taller
  // than it will be at rest.
  EXPECT_NEAR(panel->Size().Height, 262, 1e-3);
  w.advance(13 * MetaballBorder::AnimationStep);
  EXPECT_EQ(panel->Size(), (Extent{180, 220}));
  // The tab starts at x = 200 and the panel 10 further in; its top is the open tab's top, 490 -
  // 240.
  EXPECT_EQ(panel->AbsolutePosition(), (Point{210, 250}));
  EXPECT_EQ(w.at({300, 300}), (Color{40, 40, 40, 255}));
}

// A reduced raster held at 100 pixels across while its height still shrinks is stretched unevenly;
// the band must still come out 10 units thick on every edge.
TEST(Frame, UnevenlyReducedRasterKeepsTheBandThickness) {
  // Reduced to 0.6, the width would be 72 pixels and is held at 100, while the height becomes 240.
  // One window unit is then 0.833 pixels across but 0.6 down.
  FrameWindow w(1, {120, 400});
  toolkit::Tap(*w.window, {60, 375});
  w.advance(MetaballBorder::AnimationStep);
  ASSERT_TRUE(w.frame->Animating());
  ASSERT_EQ(w.frame->Picture().Width(), 100);
  ASSERT_EQ(w.frame->Picture().Height(), 240);
  // Three units either side or more of the true edge at 10. Were the rows measured with the
  // horizontal scale, the band would be 8.33 rows, almost 14 units, and y = 13 would still show
  // it.
  const Color band = w.at({60, 4}), hole = w.at({60, 13});
  // Stretching mixes neighbouring pixels, so a small difference is allowed; the two greens are 97
  // apart.
  EXPECT_LT(std::abs(band.G - Border.G), 6);
  EXPECT_LT(std::abs(hole.G - Below.G), 6);
  // The stretched picture keeps the window's outermost pixels the band's colour.
  EXPECT_EQ(w.at({60, 0}), Border);
  EXPECT_EQ(w.at({119.5f, 200}), Border);
  EXPECT_EQ(w.at({0, 200}), Border);
}

TEST(Frame, PictureIsMadeAgainOnlyWhenSizeOrTabChanges) {
  FrameWindow w;
  // Taken after the first render, so the checks count only pictures made from here on, whatever
  // the set-up needed.
  const int made = w.frame->PictureGenerations();
  w.frame->SetCurrentDate(dates::DateTime::Local(2025, 3, 7));
  w.window->Render();
  w.below->Refresh();
  w.window->Render();
  w.frame->RefreshLayout();
  w.window->Render();
  EXPECT_EQ(w.frame->PictureGenerations(), made);

  w.window->InjectResize({640, 500});
  w.window->Render();
  // Exactly one more: the resize and the render after it must not each make a picture.
  EXPECT_EQ(w.frame->PictureGenerations(), made + 1);
  EXPECT_EQ(w.frame->Picture().Width(), 640);
}

}  // namespace
}  // namespace sorvel::ui
