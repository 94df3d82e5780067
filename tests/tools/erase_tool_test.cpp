// The erase tool through pointer events in a headless window: cards before strokes, whole
// strokes by identifier, twin lines without one, and the 10-unit reach.
#include <gtest/gtest.h>

#include "../canvas/canvas_window.h"
#include "cards/sorv_widget.h"
#include "theme/palette.h"
#include "tools/erase_tool.h"

namespace sorvel::tools {
namespace {

using canvas::Point;
using toolkit::LineShape;

TEST(PointNearSegmentTest, MeasuresToTheSegmentWithinTenUnits) {
  struct Case {
    Point p;
    bool near;
  };
  const Case cases[] = {
      {{50, 10}, true}, {{50, 10.5f}, false}, {{106, 8}, true}, {{108, 8}, false},
      {{-6, -8}, true}, {{-7, -8}, false},    {{0, 0}, true},
  };
  for (const auto& k : cases) {
    EXPECT_EQ(pointNearSegment(k.p, {0, 0}, {100, 0}, 10), k.near) << k.p.X << "," << k.p.Y;
  }
  EXPECT_TRUE(pointNearSegment({3, 4}, {0, 0}, {0, 0}, 5)) << "a degenerate segment is its point";
  EXPECT_FALSE(pointNearSegment({3, 4.1f}, {0, 0}, {0, 0}, 5));
}

class EraseToolTest : public ::testing::Test {
 protected:
  EraseToolTest() {
    canvas().SetTool(ToolErase);
    canvas().SetOnDirty([this] { ++dirtyCalls; });
  }
  canvas::SorvelCanvas& canvas() { return *w.canvas; }
  toolkit::Window& window() { return *w.window; }
  size_t count() { return canvas().Content->Objects().size() - 1; }  // without the ghost

  // A stroke through the points with one fresh identifier.
  void stroke(std::initializer_list<Point> points) {
    int64_t id = canvas().GenerateStrokeID();
    const Point* prev = nullptr;
    for (const Point& p : points) {
      if (prev) canvas().AddStroke(*prev, p, id);
      prev = &p;
    }
    canvas().Refresh();
  }

  canvas::testing::CanvasWindow w;
  int dirtyCalls = 0;
};

TEST_F(EraseToolTest, TapNearAStrokeErasesAllOfItAndNothingElse) {
  stroke({{100, 100}, {200, 100}, {200, 200}, {300, 200}, {300, 300}, {400, 300}});
  stroke({{100, 400}, {200, 400}});
  ASSERT_EQ(count(), 12u);
  toolkit::Tap(window(), {400, 400});
  EXPECT_EQ(count(), 12u);
  EXPECT_EQ(dirtyCalls, 0);
  toolkit::Tap(window(), {250, 208});
  EXPECT_EQ(count(), 2u);
  EXPECT_EQ(dirtyCalls, 1);
}

TEST_F(EraseToolTest, CardsGoFirstAndADragErasesOneThingPerStep) {
  stroke({{50, 100}, {300, 100}});
  auto card = cards::NewSorvWidget("card", theme::CardTurquoise, 0);
  card->WorldPos = {90, 60};
  card->WorldSize = {90, 60};
  canvas().AddObject(card);
  stroke({{400, 50}, {400, 450}});
  stroke({{500, 50}, {500, 450}});
  canvas().Refresh();

  auto& win = window();
  win.InjectMouseButton({120, 80}, toolkit::MouseButton::Primary, true);
  win.InjectMouseMove({120, 100});  // on the card and the stroke under it: the card goes
  EXPECT_EQ(count(), 6u);
  win.InjectMouseMove({121, 100});  // now the stroke
  EXPECT_EQ(count(), 4u);
  win.InjectMouseMove({400, 300});
  win.InjectMouseMove({500, 300});
  win.InjectMouseButton({500, 300}, toolkit::MouseButton::Primary, false);
  EXPECT_EQ(count(), 0u);
  EXPECT_EQ(dirtyCalls, 4);
}

TEST_F(EraseToolTest, LinesWithoutIdentifierGoWithTheirTwinOnly) {
  canvas().AddStroke({100, 100}, {200, 100}, 5);
  auto glow = std::dynamic_pointer_cast<LineShape>(canvas().Content->Objects()[1]);
  auto regular = std::dynamic_pointer_cast<LineShape>(canvas().Content->Objects()[2]);
  canvas().RegisterStroke(*glow, {100, 100}, {200, 100}, 0);
  canvas().RegisterStroke(*regular, {100, 100}, {200, 100}, 0);
  stroke({{100, 300}, {200, 300}});
  auto lone = std::make_shared<LineShape>(theme::InkGrey, 2);
  canvas().AddObject(lone);
  canvas().RegisterStroke(*lone, {100, 400}, {200, 400}, 0);
  canvas().Refresh();
  ASSERT_EQ(count(), 5u);

  toolkit::Tap(window(), {150, 100});
  EXPECT_EQ(count(), 3u);
  EXPECT_FALSE(canvas().GetStrokeID(*glow).second);
  toolkit::Tap(window(), {150, 400});
  EXPECT_EQ(count(), 2u) << "the lone line goes alone";
  EXPECT_EQ(dirtyCalls, 2);
}

}  // namespace
}  // namespace sorvel::tools
