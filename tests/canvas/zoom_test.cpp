// Zooming and scrolling the canvas: world↔screen round trips at every scale, Control+wheel about
// the pointer through the window's dispatch within the limits, the wheel's pans, the fit of the
// whole day, and the tools working in world units at any zoom.
#include <gtest/gtest.h>

#include <cmath>

#include "canvas/zoom.h"
#include "cards/sorv_widget.h"
#include "canvas_window.h"
#include "theme/palette.h"
#include "tools/erase_tool.h"
#include "tools/strokes.h"
#include "tools/tool_type.h"

namespace sorvel::canvas {
namespace {

using geometry::Point;
using geometry::Rect;
using testing::CanvasWindow;
using toolkit::ModControl;
using toolkit::ModShift;

void expectNear(Point actual, Point expected, float tolerance) {
  EXPECT_NEAR(actual.X, expected.X, tolerance);
  EXPECT_NEAR(actual.Y, expected.Y, tolerance);
}

TEST(ZoomTest, WorldAndScreenRoundTripAtEveryScale) {
  const Point worlds[] = {{0, 0}, {123.25f, -77.5f}, {-20000, 35000}};
  for (float scale : {MinZoom, 0.33f, 1.0f, 2.5f, MaxZoom}) {
    SCOPED_TRACE(scale);
    const geometry::ViewTransform view{{-417.5f, 260}, scale};
    for (Point world : worlds) expectNear(view.ToWorld(view.ToScreen(world)), world, std::fabs(world.X + world.Y) * 1e-6f + 1e-3f);
    const Rect area{30, 60, 150, 90};
    const Rect back = view.AreaToWorld(view.AreaToScreen(area));
    expectNear({back.Width, back.Height}, {150, 90}, 1e-3f);
  }
}

// The world point under the pointer stays under it, whatever the notches and however far the
// limits cut the zoom short.
TEST(ZoomTest, ControlWheelZoomsAboutThePointer) {
  struct Case {
    float notches;
    float scale;
  };
  const Case cases[] = {
      {1, 1.1f}, {-1, 1 / 1.1f}, {0.25f, std::pow(1.1f, 0.25f)}, {-40, MinZoom}, {40, MaxZoom},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.notches);
    CanvasWindow w;
    w.canvas->SetView({{35, -12}, 1});
    const Point pointer{412, 137};
    const Point world = w.canvas->ScreenToWorld(pointer);
    w.window->InjectScroll(pointer, 0, k.notches, ModControl);
    EXPECT_NEAR(w.canvas->View().Scale, k.scale, 1e-5f);
    expectNear(w.canvas->ScreenToWorld(pointer), world, 1e-3f);
  }
}

TEST(ZoomTest, TheWheelPansUpAndDownShiftWheelAcrossATouchpadBothWays) {
  struct Case {
    float dx, dy;
    toolkit::Modifiers mods;
    Point offset;
  };
  const Case cases[] = {
      {0, 1, toolkit::ModNone, {0, 24}},
      {0, -2, toolkit::ModNone, {0, -48}},
      {0, 1, ModShift, {24, 0}},
      {-0.5f, 0.25f, toolkit::ModNone, {-12, 6}},
  };
  for (const auto& k : cases) {
    CanvasWindow w;
    w.window->InjectScroll({300, 250}, k.dx, k.dy, k.mods);
    EXPECT_EQ(w.canvas->View().Offset, k.offset) << k.dx << "," << k.dy;
    EXPECT_EQ(w.canvas->View().Scale, 1);
  }
}

// Every change of the shown day's view is told once, with the view it replaced, whoever made it;
// showing another day is no change of a view.
TEST(ZoomTest, EachViewChangeIsToldOnceWithTheViewBefore) {
  CanvasWindow w;
  std::vector<std::pair<geometry::ViewTransform, geometry::ViewTransform>> told;
  w.canvas->SetOnViewChanged([&](const geometry::ViewTransform& before) { told.emplace_back(before, w.canvas->View()); });
  w.window->InjectScroll({300, 250}, 0, 3);
  w.window->InjectScroll({300, 250}, 0, 1, ModControl);
  w.window->InjectScroll({300, 250}, 0, 50, ModControl);
  w.window->InjectScroll({300, 250}, 0, 1, ModControl);  // at the limit already: nothing changes
  auto other = std::make_shared<model::Day>();
  other->SetView({{5, 5}, 3});
  w.canvas->ShowDay(other);
  w.canvas->ZoomTo(1, {0, 0});
  const std::vector<float> scales{1, 1, 1.1f, MaxZoom, 1};
  ASSERT_EQ(told.size(), scales.size() - 1);
  for (size_t i = 0; i < told.size(); ++i) {
    EXPECT_EQ(told[i].first.Scale, i == 3 ? 3 : scales[i]) << i;
    EXPECT_EQ(told[i].second.Scale, scales[i + 1]) << i;
  }
  EXPECT_EQ(told[0].second.Offset, (Point{0, 72})) << "a pan is told too";
  EXPECT_EQ(w.canvas->View(), other->View()) << "the view shown is the day's own";
}

// One notch is one multiplication by the step, clamped once, and the cards draw at what the view
// holds then.
// A notch scales the view once and shows the picture already drawn, scaled about the pointer;
// once the wheel rests the sheet is drawn sharp, its cards laid out at the view's scale.
TEST(ZoomTest, ANotchScalesOnceAndTheSheetIsDrawnSharpOnceTheWheelRests) {
  CanvasWindow w;
  auto& driver = static_cast<toolkit::HeadlessDriver&>(w.app.GetDriver());
  // Both under the pointer at every scale, which keeps world (300, 150) at screen (300, 150).
  const auto card = w.canvas->Day().AddCard({"card", "[] milk", {240, 120, 150, 90}, 0, {}});
  tools::AddStroke(w.canvas->Day(), {200, 150}, {400, 150}, 0);
  for (const float from : {1.0f, 0.5f, 7.5f}) {
    SCOPED_TRACE(from);
    w.canvas->SetView({{300 - 300 * from, 150 - 150 * from}, from});
    const toolkit::Color underPointer = w.window->Render().At(300, 150);
    w.window->InjectScroll({300, 150}, 0, 1, ModControl);
    EXPECT_EQ(w.canvas->View().Scale, ClampZoom(from * ZoomStep));
    const toolkit::Image notch = w.window->Render();
    EXPECT_EQ(notch.At(300, 150), underPointer) << "the point under the pointer stays";
    // Inside the card's bottom-right corner as the new scale places it: the card's face.
    const geometry::Point corner = w.canvas->WorldToScreen({360, 190});
    EXPECT_TRUE(w.canvas->ZoomGestureShown());
    EXPECT_EQ(w.canvas->CardWidget(card)->Size(), (toolkit::Extent{150 * from, 90 * from})) << "laid out at rest only";

    driver.Advance(SorvelCanvas::ZoomRest);
    EXPECT_FALSE(w.canvas->ZoomGestureShown());
    const toolkit::Image& sharp = w.window->Render();
    if (corner.X < 600 && corner.Y < 500) {
      EXPECT_EQ(notch.At(int(corner.X), int(corner.Y)), sharp.At(int(corner.X), int(corner.Y)));
    }
    EXPECT_EQ(w.canvas->CardWidget(card)->Size(), (toolkit::Extent{150 * w.canvas->View().Scale, 90 * w.canvas->View().Scale}));
    EXPECT_EQ(testing::Differing(sharp, w.window->Capture()), 0);
  }
}

TEST(ZoomTest, StepsInAndOutLandOnOneHundredPercent) {
  float scale = 1;
  for (int i = 0; i < 7; ++i) scale = NextScaleStep(scale, +1);
  for (int i = 0; i < 7; ++i) scale = NextScaleStep(scale, -1);
  EXPECT_EQ(scale, 1);
  CanvasWindow w;
  for (const float limit : {MaxZoom, MinZoom}) {
    w.canvas->SetView({{0, 0}, limit});
    w.canvas->ZoomTo(NextScaleStep(limit, limit == MaxZoom ? +1 : -1), {0, 0});
    EXPECT_EQ(w.canvas->View().Scale, limit) << "a step past the limit stays there";
  }
  // Off the ladder after a touchpad's zoom, a step goes to the neighbouring rung.
  EXPECT_NEAR(NextScaleStep(1.02f, +1), 1.1f, 1e-6f);
}

TEST(ZoomTest, FitShowsTheWholeDayCentredWithinTheLimits) {
  CanvasWindow w;  // 600 × 500
  model::Day& day = w.canvas->Day();
  day.AddCard({"a", "", {-300, 0, 150, 90}, 0, {}});
  tools::AddStroke(w.canvas->Day(), {2700, 1900}, {2900, 2100}, 0);
  w.canvas->ZoomToFit();
  const geometry::ViewTransform& view = w.canvas->View();
  const Rect shown = view.AreaToWorld({0, 0, 600, 500});
  for (Point corner : {Point{-300, 0}, Point{2900, 2100}}) {
    EXPECT_TRUE(corner.X > shown.X && corner.X < shown.Right() && corner.Y > shown.Y && corner.Y < shown.Bottom())
        << corner.X << "," << corner.Y;
  }
  expectNear(view.ToScreen({1300, 1050}), {300, 250}, 1e-2f);
  EXPECT_NEAR(view.Scale, (600 - 80) / 3200.0f, 1e-5f);

  // A day too large for the smallest zoom is centred at it; an empty day is left as it is.
  tools::AddStroke(w.canvas->Day(), {90000, 0}, {90010, 0}, 0);
  w.canvas->ZoomToFit();
  EXPECT_EQ(w.canvas->View().Scale, MinZoom);
  CanvasWindow empty;
  empty.canvas->SetView({{7, 8}, 2});
  empty.canvas->ZoomToFit();
  EXPECT_EQ(empty.canvas->View(), (geometry::ViewTransform{{7, 8}, 2}));
}

// The tools take the pointer through the view, so at any zoom a card lands on world cells, at
// least one cell large, and the eraser reaches as far on screen as at 100 %.
TEST(ZoomTest, ToolsWorkInWorldUnitsAtAnyZoom) {
  for (float scale : {0.1f, 2.0f}) {
    SCOPED_TRACE(scale);
    CanvasWindow w;
    w.canvas->SetView({{0, 0}, scale});
    w.canvas->SetTool(tools::ToolCard);
    // A short drag from world (45, 50) to (50, 55): the smallest card, one world cell.
    w.window->InjectMouseButton({45 * scale, 50 * scale}, toolkit::MouseButton::Primary, true);
    w.window->InjectMouseMove({45 * scale + 5, 50 * scale + 5});
    w.window->InjectMouseMove({50 * scale, 55 * scale});
    w.window->InjectMouseButton({50 * scale, 55 * scale}, toolkit::MouseButton::Primary, false);
    ASSERT_EQ(w.canvas->Day().Items().size(), 1u);
    EXPECT_EQ(std::get<model::Card>(w.canvas->Day().Items().begin()->second).Area, (Rect{30, 30, 30, 30}));

    // A stroke a little less than the eraser's reach below a tap, on screen.
    const float below = (tools::EraseTool::Reach - 1) / scale;
    tools::AddStroke(w.canvas->Day(), {100, 100 + below}, {150, 100 + below}, 0);
    w.canvas->SetTool(tools::ToolErase);
    const Point tap = w.canvas->WorldToScreen({125, 100});
    w.window->InjectMouseButton(tap, toolkit::MouseButton::Primary, true);
    w.window->InjectMouseButton(tap, toolkit::MouseButton::Primary, false);
    EXPECT_EQ(w.canvas->Day().SegmentCount(), 0u);
  }
}

// A card at 200 % looks as it does on a screen of device scale 2: its text, padding and rings are
// drawn at the zoom, not a picture of them stretched.
TEST(ZoomTest, CardTextAtTwiceTheZoomMatchesDeviceScaleTwo) {
  auto cardPixels = [](float deviceScale, float zoom) {
    CanvasWindow w(deviceScale);
    w.canvas->Day().AddCard({"card", "[] milk and bread\n- call mom\nplain words", {30, 30, 150, 90}, 0, {}});
    w.canvas->SetView({{0, 0}, zoom});
    return w.window->Capture();
  };
  const toolkit::Image zoomed = cardPixels(1, 2), sharp = cardPixels(2, 1);
  // The card's inside, in device pixels of both: a few pixels in from its rounded edge.
  int differing = 0, total = 0;
  for (int y = 66; y < 234; ++y) {
    for (int x = 66; x < 354; ++x, ++total) {
      const toolkit::Color a = zoomed.At(x, y), b = sharp.At(x, y);
      if (std::abs(a.R - b.R) + std::abs(a.G - b.G) + std::abs(a.B - b.B) > 96) ++differing;
    }
  }
  EXPECT_LT(differing, total / 50) << differing << " of " << total << " pixels differ";
  // Not a blank card: the text shows in both.
  int lit = 0;
  for (int y = 66; y < 234; ++y)
    for (int x = 66; x < 354; ++x) lit += sharp.At(x, y).R > 128;
  EXPECT_GT(lit, 300);
}

// Zoomed out too far for their text, cards are sketched from the day (background and a bar per
// line) in place of their widgets, and a card's change shows at once.
TEST(ZoomTest, FarOutCardsAreSketchedFromTheDay) {
  CanvasWindow w;
  model::Day& day = w.canvas->Day();
  const auto key = day.AddCard({"card", "[] milk\n- bread", {300, 300, 600, 300}, 0, {}});
  w.canvas->SetView({{0, 0}, 0.25f});
  EXPECT_EQ(w.window->Render().At(150, 140), theme::CardBg);
  EXPECT_GT(w.window->Render().At(85, 81).R, theme::CardBg.R + 40) << "a line's bar";
  EXPECT_FALSE(w.canvas->CardWidget(key)->Visible());

  day.MoveCard(key, {1200, 300, 600, 300});
  EXPECT_NE(w.window->Render().At(150, 140), theme::CardBg);
  EXPECT_EQ(w.window->Render().At(375, 140), theme::CardBg);

  w.canvas->SetView({{0, 0}, 0.5f});
  w.window->Render();
  EXPECT_TRUE(w.canvas->CardWidget(key)->Visible());
}

}  // namespace
}  // namespace sorvel::canvas
