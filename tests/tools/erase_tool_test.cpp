// The erase tool through pointer events in a headless window: cards before strokes, whole
// strokes by identifier, the 10-unit reach on screen, and a sweep undone as one step.
#include <gtest/gtest.h>

#include "../canvas/canvas_window.h"
#include "model/history.h"
#include "tools/erase_tool.h"
#include "tools/strokes.h"

namespace sorvel::tools {
namespace {

using canvas::Point;
using canvas::testing::DayChanges;

class EraseToolTest : public ::testing::Test {
 protected:
  EraseToolTest() {
    canvas().SetTool(ToolErase);
  }
  canvas::SorvelCanvas& canvas() { return *w.canvas; }
  toolkit::Window& window() { return *w.window; }
  // Objects on the canvas as a user counts them: cards and segments.
  size_t count() { return canvas().Day().CardCount() + canvas().Day().SegmentCount(); }

  // A stroke through the points with one fresh identifier.
  void stroke(std::initializer_list<Point> points) {
    int64_t id = canvas().Day().GenerateStrokeID();
    const Point* prev = nullptr;
    for (const Point& p : points) {
      if (prev) tools::AddStroke(canvas().Day(), *prev, p, id);
      prev = &p;
    }
  }

  canvas::testing::CanvasWindow w;
};

TEST_F(EraseToolTest, TapNearAStrokeErasesAllOfItAndNothingElse) {
  stroke({{100, 100}, {200, 100}, {200, 200}, {300, 200}, {300, 300}, {400, 300}});
  stroke({{100, 400}, {200, 400}});
  ASSERT_EQ(count(), 6u);
  DayChanges changes(canvas().Day());
  toolkit::Tap(window(), {400, 400});
  EXPECT_EQ(count(), 6u);
  EXPECT_EQ(changes.Count(), 0);
  toolkit::Tap(window(), {250, 208});
  EXPECT_EQ(count(), 1u);
  EXPECT_EQ(changes.Count(), 1);
  // A click's dot is a stroke too.
  stroke({{300, 400}, {300, 400}});
  ASSERT_EQ(count(), 2u);
  toolkit::Tap(window(), {306, 407});
  EXPECT_EQ(count(), 1u);
}

TEST_F(EraseToolTest, AClickOnACardErasesItRatherThanEditingIt) {
  canvas().Day().AddCard({"card", "[] milk", {90, 60, 150, 90}, 0, {}});
  window().Render();
  toolkit::Tap(window(), {120, 80});  // on the card's ring, too
  EXPECT_EQ(canvas().Day().CardCount(), 0u);
  EXPECT_EQ(window().Focused(), nullptr);
}

TEST_F(EraseToolTest, CardsGoFirstAndADragErasesOneThingPerStep) {
  stroke({{50, 100}, {300, 100}});
  canvas().Day().AddCard({"card", "", {90, 60, 90, 60}, 0, {}});
  stroke({{400, 50}, {400, 450}});
  stroke({{500, 50}, {500, 450}});
  DayChanges changes(canvas().Day());

  auto& win = window();
  win.InjectMouseButton({120, 80}, toolkit::MouseButton::Primary, true);
  win.InjectMouseMove({120, 100});  // on the card and the stroke under it: the card goes
  EXPECT_EQ(count(), 3u);
  win.InjectMouseMove({121, 100});  // now the stroke
  EXPECT_EQ(count(), 2u);
  win.InjectMouseMove({400, 300});
  win.InjectMouseMove({500, 300});
  win.InjectMouseButton({500, 300}, toolkit::MouseButton::Primary, false);
  EXPECT_EQ(count(), 0u);
  EXPECT_EQ(changes.Count(), 4);
  EXPECT_EQ(changes.Steps(), 1) << "one sweep, one step";
  EXPECT_EQ(canvas().Day().OpenStep(), std::nullopt);
}

TEST_F(EraseToolTest, ReachIsTenScreenUnitsAtAnyScale) {
  struct Case {
    float scale;
    Point tap;
    bool erased;
  };
  const Case cases[] = {
      {1, {150, 110}, true}, {1, {150, 110.5f}, false}, {2, {300, 210}, true},
      {2, {300, 210.5f}, false}, {0.5f, {75, 60}, true}, {0.5f, {75, 60.5f}, false},
  };
  for (const auto& k : cases) {
    canvas().SetView({{0, 0}, k.scale});
    canvas().Day().Clear();
    stroke({{100, 100}, {200, 100}});
    toolkit::Tap(window(), k.tap);
    EXPECT_EQ(count() == 0, k.erased) << k.scale << ": " << k.tap.X << "," << k.tap.Y;
  }
}

// A sweep across three strokes, with the day recorded as the day store records it: one undo
// brings all three back at their old places, one redo takes them again, and the stroke the sweep
// missed and the steps before it are left alone.
TEST_F(EraseToolTest, OneUndoBringsBackAWholeSweep) {
  model::Day& day = canvas().Day();
  model::History history([] { return model::History::TimePoint{}; });
  const auto listener = day.AddListener([&](const model::Change& change) { history.Record(day, change); });
  for (float x : {100, 200, 300}) stroke({{x, 100}, {x, 250}, {x, 400}});
  stroke({{100, 450}, {300, 450}});
  const auto drawn = day.Items();
  const size_t stepsBefore = history.UndoCount();

  toolkit::Drag(window(), {50, 250}, {350, 250}, 6);
  EXPECT_EQ(day.SegmentCount(), 1u) << "the sweep missed a stroke";
  EXPECT_EQ(history.UndoCount(), stepsBefore + 1);

  ASSERT_TRUE(history.Undo(day));
  EXPECT_EQ(day.Items(), drawn);
  EXPECT_EQ(history.UndoCount(), stepsBefore);
  ASSERT_TRUE(history.Redo(day));
  EXPECT_EQ(day.SegmentCount(), 1u);
  day.RemoveListener(listener);
}

}  // namespace
}  // namespace sorvel::tools
