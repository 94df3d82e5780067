// The draw tool through pointer events in a headless window: strokes start at the press, a click
// draws a dot, the 2-unit segment step, simplification on release, identifiers, and each stroke
// one step of the day.
#include <gtest/gtest.h>

#include "../canvas/canvas_window.h"
#include "sheet/item_set.h"
#include "tools/draw_tool.h"

namespace sorvel::tools {
namespace {

using canvas::Point;
using toolkit::MouseButton;

// A stroke's segment paired with the stroke's identifier, so that all the ink of a day can be
// compared as one flat list. Equality is exact, which is why the tests use coordinates that floats
// hold without rounding.
struct Segment {
  Point p1, p2;
  int64_t id;
  friend bool operator==(const Segment&, const Segment&) = default;
};

// Each test starts with the draw tool active on its own canvas. Gestures enter as screen
// positions, while segments() reads the day back in world units. `changes` is built from the day
// inside `w`, so it must stay declared after it.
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
    // Items come in key order, which is the stacking order; cards are skipped, and a stroke's
    // segments keep the order they have in the stroke.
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

TEST_F(DrawToolTest, AClickDrawsADotAtThePressAsOneStep) {
  // Screen positions are world positions times 2 plus 100, so the press at (120, 140) is world
  // (10, 20). The release would be (11, 20.5), which must not appear in the dot.
  canvas().SetView({{100, 100}, 2});
  press({120, 140});
  // Off by less than the drag threshold, so still a click.
  release({122, 141});
  EXPECT_EQ(segments(), (std::vector<Segment>{{{10, 20}, {10, 20}, 1}})) << "both ends at the press";
  EXPECT_EQ(changes.Steps(), 1);
  EXPECT_EQ(canvas().Day().OpenStep(), std::nullopt);
}

TEST_F(DrawToolTest, AClickOnACardDrawsADotThereAndLeavesTheCardAsItWas) {
  const model::ItemKey card = canvas().Day().AddCard({"card", "[] milk", {90, 60, 150, 90}, 0, {}});
  window().Render();
  press({120, 80});
  release({120, 80});
  EXPECT_EQ(segments(), (std::vector<Segment>{{{120, 80}, {120, 80}, 1}}));
  EXPECT_EQ(canvas().Day().FindCard(card)->Text, "[] milk") << "its ring was not ticked";
  EXPECT_EQ(window().Focused(), nullptr) << "nor is it being edited";
}

// However quickly the pointer leaves the press, the ink starts where it went down and ends where
// it came up.
TEST_F(DrawToolTest, AStrokeStartsAtThePress) {
  struct Case {
    const char* name;
    std::vector<float> xs;  // pointer positions after the press at x = 400
  };
  std::vector<float> twoUnitSteps;
  for (float x = 402; x <= 440; x += 2) twoUnitSteps.push_back(x);
  const Case cases[] = {
      {"2-unit steps", twoUnitSteps},
      {"quick 30-unit steps", {430, 460, 490}},
      {"two 1-unit moves, then 58", {401, 402, 460}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears the previous case's ink, so that the single segment expected below can only be this
    // case's stroke.
    sheet::RemoveItems(canvas().Day(), sheet::AllItems(canvas().Day()));
    press({400, 300});
    for (float x : c.xs) move({x, 300});
    release({c.xs.back(), 300});
    const auto s = segments();
    ASSERT_EQ(s.size(), 1u) << "a straight stroke simplifies to one segment";
    EXPECT_EQ(s[0].p1, (Point{400, 300}));
    EXPECT_EQ(s[0].p2, (Point{c.xs.back(), 300}));
  }
}

// The press is world (-4, 0) and the last point (30, 8). On release the point (10, 1) goes, being
// one unit off the line from (-4, 0) to (20, 0), and so does (0, 0), which is on it. The corner at
// (20, 0) stays: it lies about 5.5 units from the straight line between the two ends.
TEST_F(DrawToolTest, StrokeSimplifiesOnRelease) {
  // World (0, 0) is screen (100, 100).
  canvas().SetView({{100, 100}, 1});
  press({96, 100});
  move({100, 100});
  move({110, 101});
  move({120, 100});
  // While the button is down, the segments are the raw ones, all under the stroke's one
  // identifier.
  EXPECT_EQ(segments(), (std::vector<Segment>{{{-4, 0}, {0, 0}, 1}, {{0, 0}, {10, 1}, 1}, {{10, 1}, {20, 0}, 1}}));
  move({130, 108});
  release({130, 108});
  EXPECT_EQ(segments(), (std::vector<Segment>{{{-4, 0}, {20, 0}, 1}, {{20, 0}, {30, 8}, 1}}));
  EXPECT_EQ(changes.Steps(), 1) << "drawing and simplifying are one step";
  EXPECT_EQ(canvas().Day().OpenStep(), std::nullopt);
  // The cast is to a reference, so it throws if releasing the button had left another tool active.
  EXPECT_FALSE(dynamic_cast<DrawTool&>(*canvas().ActiveTool).IsDrawing());
}

TEST_F(DrawToolTest, LaterStepsWaitUntilTwoUnitsFromTheLastSegmentEnd) {
  press({96, 100});
  move({100, 100});
  move({101.5f, 100});
  ASSERT_EQ(segments(), (std::vector<Segment>{{{96, 100}, {100, 100}, 1}})) << "the first step draws at once";
  move({103, 100});
  ASSERT_EQ(segments(), (std::vector<Segment>{{{96, 100}, {100, 100}, 1}, {{100, 100}, {103, 100}, 1}}));
  move({104.5f, 100});
  EXPECT_EQ(segments().size(), 2u);
  release({104.5f, 100});
  EXPECT_EQ(changes.Steps(), 1);
}

// The card between the strokes takes a place in the stacking order but no stroke identifier, so
// the strokes are numbered 1 and 2.
TEST_F(DrawToolTest, EachStrokeHasItsOwnIdentifierAndEndsOnTop) {
  toolkit::Drag(window(), {50, 50}, {250, 50}, 20);
  const model::ItemKey card = canvas().Day().AddCard({"card_3", "", {0, 0, 30, 30}, 0, {}});
  toolkit::Drag(window(), {50, 200}, {50, 400}, 20);
  auto s = segments();
  ASSERT_EQ(s.size(), 2u) << "straight strokes end as one segment each";
  EXPECT_EQ(s[0], (Segment{{50, 50}, {250, 50}, 1}));
  EXPECT_EQ(s[1], (Segment{{50, 200}, {50, 400}, 2}));
  EXPECT_GT(canvas().Day().Items().rbegin()->first, card) << "the second stroke lies above the card";
  EXPECT_EQ(changes.Steps(), 3) << "each stroke one step, the card one";
}

// World is (screen - offset) / scale: x 96 becomes (96 + 40) / 2 = 68, x 110 becomes 75, and y 100
// becomes (100 - 20) / 2 = 40. The middle point, x 70, lies on the line and is dropped on release.
TEST_F(DrawToolTest, SegmentsFollowTheWorldWhenPannedAndScaled) {
  canvas().SetView({{-40, 20}, 2});
  press({96, 100});
  move({100, 100});
  move({110, 100});
  release({110, 100});
  EXPECT_EQ(segments(), (std::vector<Segment>{{{68, 40}, {75, 40}, 1}}));
}

}  // namespace
}  // namespace sorvel::tools
