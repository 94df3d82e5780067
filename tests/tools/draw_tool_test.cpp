// The draw tool through pointer events in a headless window: where strokes start, the 2-unit
// segment step, simplification on release, identifiers, and each stroke one step of the day.
#include <gtest/gtest.h>

#include "../canvas/canvas_window.h"
#include "tools/draw_tool.h"

namespace sorvel::tools {
namespace {

using canvas::Point;
using toolkit::MouseButton;

struct Segment {
  Point p1, p2;
  int64_t id;
  friend bool operator==(const Segment&, const Segment&) = default;
};

class DrawToolTest : public ::testing::Test {
 protected:
  DrawToolTest() {
    canvas().SetTool(ToolDraw);
  }
  canvas::SorvelCanvas& canvas() { return *w.canvas; }
  toolkit::Window& window() { return *w.window; }

  // Every stroke's world segments, bottom to top.
  std::vector<Segment> segments() {
    std::vector<Segment> out;
    for (const auto& [key, item] : canvas().Day().Items()) {
      if (const auto* stroke = std::get_if<model::Stroke>(&item))
        for (const auto& s : stroke->Segments) out.push_back({s.P1, s.P2, stroke->ID});
    }
    return out;
  }

  void press(Point p) { window().InjectMouseButton(p, MouseButton::Primary, true); }
  void move(Point p) { window().InjectMouseMove(p); }
  void release(Point p) { window().InjectMouseButton(p, MouseButton::Primary, false); }

  canvas::testing::CanvasWindow w;
  canvas::testing::DayChanges changes{w.canvas->Day()};
};

TEST_F(DrawToolTest, AClickDrawsNothing) {
  toolkit::Tap(window(), {100, 100});
  EXPECT_TRUE(segments().empty());
  EXPECT_EQ(changes.Count(), 0);
  EXPECT_EQ(canvas().Day().GenerateStrokeID(), 1);
}

TEST_F(DrawToolTest, StrokeStartsAtTheFirstDragStepAndSimplifiesOnRelease) {
  // World (0, 0) is screen (100, 100). The press point lies before the first step.
  canvas().SetView({{100, 100}, 1});
  press({96, 100});
  move({100, 100});
  move({110, 101});
  move({120, 100});
  EXPECT_EQ(segments(), (std::vector<Segment>{{{0, 0}, {10, 1}, 1}, {{10, 1}, {20, 0}, 1}}));
  move({130, 108});
  release({130, 108});
  EXPECT_EQ(segments(), (std::vector<Segment>{{{0, 0}, {20, 0}, 1}, {{20, 0}, {30, 8}, 1}}));
  EXPECT_EQ(changes.Steps(), 1) << "drawing and simplifying are one step";
  EXPECT_EQ(canvas().Day().OpenStep(), std::nullopt);
  EXPECT_FALSE(dynamic_cast<DrawTool&>(*canvas().ActiveTool).IsDrawing());
}

TEST_F(DrawToolTest, ShortStepsWaitUntilTwoUnitsFromTheLastSegmentEnd) {
  press({96, 100});
  move({100, 100});
  move({101.5f, 100});
  EXPECT_TRUE(segments().empty());
  move({103, 100});
  ASSERT_EQ(segments(), (std::vector<Segment>{{{100, 100}, {103, 100}, 1}}));
  move({104.5f, 100});
  EXPECT_EQ(segments().size(), 1u);
  release({104.5f, 100});
  EXPECT_EQ(segments().size(), 1u) << "a stroke of one segment is left as drawn";
  EXPECT_EQ(changes.Steps(), 1);
}

TEST_F(DrawToolTest, AGestureThatAddsNoSegmentChangesNothingButUsesAnIdentifier) {
  press({96, 100});
  move({100, 100});
  move({101, 100});
  release({101, 100});
  EXPECT_TRUE(segments().empty());
  EXPECT_EQ(changes.Count(), 0);
  EXPECT_EQ(canvas().Day().OpenStep(), std::nullopt);
  EXPECT_EQ(canvas().Day().GenerateStrokeID(), 2);
}

TEST_F(DrawToolTest, EachStrokeHasItsOwnIdentifierAndEndsOnTop) {
  toolkit::Drag(window(), {50, 50}, {250, 50}, 20);
  const model::ItemKey card = canvas().Day().AddCard({"card_3", "", {0, 0, 30, 30}, 0, {}});
  toolkit::Drag(window(), {50, 200}, {50, 400}, 20);
  auto s = segments();
  ASSERT_EQ(s.size(), 2u) << "straight strokes end as one segment each";
  EXPECT_EQ(s[0], (Segment{{60, 50}, {250, 50}, 1}));
  EXPECT_EQ(s[1], (Segment{{50, 210}, {50, 400}, 2}));
  EXPECT_GT(canvas().Day().Items().rbegin()->first, card) << "the second stroke lies above the card";
  EXPECT_EQ(changes.Steps(), 3) << "each stroke one step, the card one";
}

TEST_F(DrawToolTest, SegmentsFollowTheWorldWhenPannedAndScaled) {
  canvas().SetView({{-40, 20}, 2});
  press({96, 100});
  move({100, 100});
  move({110, 100});
  release({110, 100});
  EXPECT_EQ(segments(), (std::vector<Segment>{{{70, 40}, {75, 40}, 1}}));
}

}  // namespace
}  // namespace sorvel::tools
