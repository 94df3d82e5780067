// The select tool through pointer events in a headless window: moving cards cell by cell,
// picking the topmost card, keeping card borders in step with the selection, and panning.
#include <gtest/gtest.h>

#include "../canvas/canvas_window.h"
#include "cards/sorv_widget.h"
#include "tools/select_tool.h"

namespace sorvel::tools {
namespace {

using canvas::Point;
using toolkit::MouseButton;

class SelectToolTest : public ::testing::Test {
 protected:
  canvas::SorvelCanvas& canvas() { return *w.canvas; }
  toolkit::Window& window() { return *w.window; }

  // Areas are in world units. The default of 90 by 60 is three cells by two on the 30-unit grid,
  // and the corners used in these tests are multiples of 30, so a card moved by whole cells stays
  // on the grid.
  model::ItemKey addCard(Point worldPos, toolkit::Extent worldSize = {90, 60}) {
    return canvas().Day().AddCard({"card", "", {worldPos.X, worldPos.Y, worldSize.Width, worldSize.Height}, 0, {}});
  }
  // Looks the card up again at each call, so it reads the place after a drag; the card must still
  // be on the day.
  Point worldPos(model::ItemKey card) {
    const auto& area = canvas().Day().FindCard(card)->Area;
    return {area.X, area.Y};
  }
  cards::SorvWidget& widget(model::ItemKey card) { return *canvas().CardWidget(card); }

  // A primary-button gesture: press at `from`, then one move per step (relative), then release.
  void drag(Point from, std::initializer_list<Point> steps) {
    window().InjectMouseButton(from, MouseButton::Primary, true);
    Point at = from;
    // The += moves `at` before the event is sent, so the steps add up: from x 70, steps of 10, 10
    // and 9 send moves at 80, 90 and 99, and the release comes at 99.
    for (Point step : steps) window().InjectMouseMove(at += step);
    window().InjectMouseButton(at, MouseButton::Primary, false);
  }

  canvas::testing::CanvasWindow w;
};

TEST_F(SelectToolTest, MovesACardCellByCellRoundingDown) {
  struct Case {
    std::initializer_list<Point> steps;
    float x;
  };
  // The whole movement since the press is rounded down to cells of 30, not each step: 10 + 10 + 9
  // = 29 gives no cell, 65 gives two (60 + 60 = 120), and 3 - 4 = -1 gives minus one, which puts
  // the card at 30.
  const Case cases[] = {
      {{{29, 0}}, 60},
      {{{10, 0}, {10, 0}, {9, 0}}, 60},
      {{{30, 0}}, 90},
      {{{3, 0}, {-4, 0}}, 30},
      {{{65, 0}}, 120},
      {{{30, 0}, {30, 0}, {30, 0}}, 150},
  };
  for (const auto& k : cases) {
    auto card = addCard({60, 90});
    // Made after the card is added, so that the addition is not among the steps counted.
    canvas::testing::DayChanges changes(canvas().Day());
    drag({70, 100}, k.steps);
    EXPECT_EQ(worldPos(card), (Point{k.x, 90}));
    EXPECT_EQ(widget(card).Position(), (Point{k.x, 90})) << "the view placed the moved card";
    EXPECT_EQ(changes.Steps(), k.x != 60 ? 1 : 0) << "a card that landed elsewhere is one change to save";
    EXPECT_EQ(canvas().Day().OpenStep(), std::nullopt);
    canvas().Day().RemoveCard(card);
  }
  EXPECT_EQ(canvas().View().Offset, (Point{0, 0})) << "moving a card panned";
}

TEST_F(SelectToolTest, ADragKeepsToWhatItsPressLandedOn) {
  // A pan passing over a card leaves the card where it is.
  const auto passedOver = addCard({150, 90});
  // The press is left of the card, which starts at x 150; the moves at 160 and 190 are over it.
  drag({100, 100}, {{30, 0}, {30, 0}, {30, 0}});
  EXPECT_EQ(worldPos(passedOver), (Point{150, 90}));
  EXPECT_EQ(canvas().View().Offset, (Point{90, 0}));

  // A card that goes while it is dragged (an undo) ends its step; the rest of the drag does nothing.
  canvas().SetView({});
  const auto card = addCard({60, 300});
  window().InjectMouseButton({70, 310}, MouseButton::Primary, true);
  // Thirty units move the card by one cell, so a step is open when the card is removed below.
  window().InjectMouseMove({100, 310});
  canvas().Day().RemoveCard(card);
  window().InjectMouseMove({140, 310});
  window().InjectMouseButton({140, 310}, MouseButton::Primary, false);
  EXPECT_EQ(canvas().Day().OpenStep(), std::nullopt);
  EXPECT_EQ(canvas().View().Offset, (Point{0, 0}));
}

TEST_F(SelectToolTest, MovesAreInWorldUnitsAtOtherScales) {
  canvas().SetView({{0, 0}, 2});
  auto card = addCard({60, 90});
  // At scale 2 the card is drawn from (120, 180), so the press is inside it; 60 window units are
  // 30 world units, one cell.
  drag({130, 190}, {{60, 0}});
  EXPECT_EQ(worldPos(card), (Point{90, 90}));
}

TEST_F(SelectToolTest, DragOnEmptySheetPansAndKeepsTheSelection) {
  auto card = addCard({300, 300});
  // A move of less than a cell selects the card and leaves it in place.
  drag({310, 310}, {{5, 0}});
  ASSERT_EQ(canvas().GetSelectedCard(), card);
  drag({100, 100}, {{10, -10}, {5, -10}});
  EXPECT_EQ(canvas().View().Offset, (Point{15, -20}));
  EXPECT_EQ(canvas().GetSelectedCard(), card);
  EXPECT_TRUE(widget(card).IsSelected());
  EXPECT_EQ(widget(card).Position(), (Point{315, 280})) << "the view follows the pan";
}

TEST_F(SelectToolTest, PicksTheTopmostCardAndMovesTheBorderWithTheSelection) {
  auto a = addCard({0, 0});
  auto b = addCard({60, 30});
  drag({10, 10}, {{0, 5}});
  EXPECT_EQ(canvas().GetSelectedCard(), a);
  EXPECT_TRUE(widget(a).IsSelected());
  drag({70, 40}, {{0, 5}});  // inside both: the later card wins
  EXPECT_EQ(canvas().GetSelectedCard(), b);
  EXPECT_TRUE(widget(b).IsSelected());
  EXPECT_FALSE(widget(a).IsSelected());
}

TEST_F(SelectToolTest, PickUpIsMeasuredFromThePressPoint) {
  auto card = addCard({60, 90});
  // The card ends at x 150. Counted from the press, 188 - 148 = 40 is one cell, so it goes from 60
  // to 90.
  drag({148, 100}, {{40, 0}});  // the first step already lies outside the card
  EXPECT_EQ(worldPos(card), (Point{90, 90}));
  EXPECT_EQ(canvas().View().Offset, (Point{0, 0}));
}

TEST_F(SelectToolTest, TapOnEmptySheetClearsTheSelection) {
  auto card = addCard({60, 90});
  drag({70, 100}, {{4, 0}});
  ASSERT_TRUE(widget(card).IsSelected());
  toolkit::Tap(window(), {400, 400});
  EXPECT_FALSE(widget(card).IsSelected());
  EXPECT_EQ(canvas().GetSelectedCard(), std::nullopt);
}

TEST_F(SelectToolTest, ANewToolIsNotMovingACard) {
  addCard({60, 90});
  // No release is sent, so the card is still held when the tool is replaced.
  window().InjectMouseButton({70, 100}, MouseButton::Primary, true);
  window().InjectMouseMove({80, 100});
  ASSERT_TRUE(dynamic_cast<SelectTool&>(*canvas().ActiveTool).IsMovingCard());
  canvas().SetTool(ToolSelect);
  EXPECT_FALSE(dynamic_cast<SelectTool&>(*canvas().ActiveTool).IsMovingCard());
}

}  // namespace
}  // namespace sorvel::tools
