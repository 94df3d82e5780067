// The card tool on the real canvas, driven by pointer events in a headless window: the snapped
// ghost rectangle while dragging, the card made on release, and the bounce that pops it in on the
// loop's clock.
#include <gtest/gtest.h>

#include <chrono>

#include "../canvas/canvas_window.h"
#include "cards/sorv_widget.h"
#include "system/wall_clock.h"
#include "theme/palette.h"
#include "toolkit/event_loop.h"
#include "tools/animation.h"
#include "tools/card_tool.h"
#include "tools/strokes.h"

namespace sorvel::tools {
namespace {

using namespace std::chrono_literals;
using toolkit::Extent;
using toolkit::MouseButton;

// Each test gets its own CanvasWindow with the card tool active and one frame already rendered.
// Gestures go in as pointer events on the window, and the results are read back from two places:
// the card's record in the day, in world units, and its widget on the canvas, which the bounce
// moves and resizes while the record keeps its final area.
class CardToolTest : public ::testing::Test {
 protected:
  CardToolTest() {
    canvas().SetTool(ToolCard);
    window().Render();
  }

  canvas::SorvelCanvas& canvas() { return *w.canvas; }
  toolkit::Window& window() { return *w.window; }
  toolkit::HeadlessDriver& driver() { return static_cast<toolkit::HeadlessDriver&>(w.app.GetDriver()); }

  void press(Point at) { window().InjectMouseButton(at, MouseButton::Primary, true); }
  void moveTo(Point at) { window().InjectMouseMove(at); }
  void release(Point at) { window().InjectMouseButton(at, MouseButton::Primary, false); }
  // Passes through the midpoint, so the tool sees the pointer move twice before the button comes
  // up at the last position.
  void drag(Point from, Point to) {
    press(from);
    moveTo({(from.X + to.X) / 2, (from.Y + to.Y) / 2});
    moveTo(to);
    release(to);
  }

  // The item with the greatest key lies on top, so only the last entry is looked at: if a stroke
  // is on top, the result is empty even when cards lie beneath it.
  std::optional<model::ItemKey> topCardKey() {
    const auto& items = canvas().Day().Items();
    if (items.empty() || !std::holds_alternative<model::Card>(items.rbegin()->second)) return std::nullopt;
    return items.rbegin()->first;
  }
  // Looks the card up again at each call, so the answer follows cards added or removed in between;
  // it is null when the top item is no card.
  const model::Card* topRecord() { return topCardKey() ? canvas().Day().FindCard(*topCardKey()) : nullptr; }
  std::shared_ptr<cards::SorvWidget> topCard() { return topCardKey() ? canvas().CardWidget(*topCardKey()) : nullptr; }

  canvas::testing::CanvasWindow w;
};

// One drag and what it should give, in two coordinate systems: a screen position is the world
// position times `scale` plus `offset`. At scale 2 the card at world (30, 30) sized 90 by 60
// therefore has its ghost at (60, 60), sized 180 by 120.
struct RectCase {
  const char* name;
  Point offset;
  float scale;
  Point press, release;  // screen units
  Point ghostPos;        // screen units
  Extent ghostSize;
  Point cardPos;  // world units
  Extent cardSize;
};

// Cells are 30 world units wide. Dragging right from 45 to 100 runs from the start cell's left
// edge, 30, to the far edge of the cell under the pointer, 120, so the width is 90. Dragging left
// to 25 ends at the start cell's left edge instead, giving 0 to 30, and going on to -10 gives -30
// to 30. Height follows the same rule: 50 to 70 gives 30 to 90.
TEST_F(CardToolTest, GhostAndCardFollowTheAnchorRule) {
  const RectCase cases[] = {
      {"right and down", {}, 1, {45, 50}, {100, 70}, {30, 30}, {90, 60}, {30, 30}, {90, 60}},
      {"inside the start cell", {}, 1, {45, 50}, {50, 55}, {30, 30}, {30, 30}, {30, 30}, {30, 30}},
      {"left excludes the start cell", {}, 1, {45, 50}, {25, 50}, {0, 30}, {30, 30}, {0, 30}, {30, 30}},
      {"left past the origin, down", {}, 1, {45, 50}, {-10, 100}, {-30, 30}, {60, 90}, {-30, 30}, {60, 90}},
      {"scale 2", {}, 2, {90, 100}, {200, 140}, {60, 60}, {180, 120}, {30, 30}, {90, 60}},
      {"panned", {40, -25}, 1, {85, 25}, {140, 45}, {70, 5}, {90, 60}, {30, 30}, {90, 60}},
      // Read back from the ghost's screen corner, the card's corner would come out at 29.99998
      // and snap a whole cell away from where the ghost showed it.
      {"fractional offset", {2.1f, 0}, 1, {47.1f, 50}, {102.1f, 70}, {32.1f, 30}, {90, 60}, {30, 30}, {90, 60}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    canvas().SetView({c.offset, c.scale});
    canvas().SetTool(ToolCard);

    press(c.press);
    moveTo({(c.press.X + c.release.X) / 2, (c.press.Y + c.release.Y) / 2});
    moveTo(c.release);
    // Held by reference, so the visibility check after the release reads the tool's current ghost
    // and not a copy from mid-drag.
    const auto& ghost = canvas().Ghost();
    EXPECT_TRUE(ghost.Visible());
    EXPECT_NEAR(ghost.Position().X, c.ghostPos.X, 1e-4);
    EXPECT_NEAR(ghost.Position().Y, c.ghostPos.Y, 1e-4);
    EXPECT_EQ(ghost.Size(), c.ghostSize);

    release(c.release);
    EXPECT_FALSE(ghost.Visible());
    auto card = topCard();
    ASSERT_NE(card, nullptr);
    // Longer than the bounce, which ends just after 400 ms. Until then the widget has another size
    // and corner than the record, and the comparison with the ghost's place below would fail.
    driver().Advance(500ms);
    EXPECT_EQ(topRecord()->Area, (geometry::Rect{c.cardPos.X, c.cardPos.Y, c.cardSize.Width, c.cardSize.Height}));
    window().Render();
    EXPECT_NEAR(card->AbsolutePosition().X, c.ghostPos.X, 1e-4) << "shown where the ghost was";
    EXPECT_NEAR(card->AbsolutePosition().Y, c.ghostPos.Y, 1e-4);
    // The cases use nearly the same spot, so a card left behind would lie under the next press,
    // and topCard() could return it if the next drag made none.
    canvas().Day().RemoveCard(*topCardKey());
  }
}

// Only IDs of the form card_N count for the numbering: with "card_7" and "note" present, the next
// is card_8. The stroke is added last, so topCard() finds nothing until the new card is placed
// above it.
TEST_F(CardToolTest, ReleaseMakesAnEmptyUnselectedCardOnTopAsOneChange) {
  canvas().Day().AddCard({"card_7", "", {300, 300, 60, 60}, 3, {}});
  canvas().Day().AddCard({"note", "", {300, 300, 60, 60}, 3, {}});
  tools::AddStroke(canvas().Day(), {0, 0}, {10, 10}, canvas().Day().GenerateStrokeID());
  // Starts counting after the setup, so the one change expected below is the release's own:
  // dragging the ghost about must not touch the day.
  canvas::testing::DayChanges changes(canvas().Day());

  const auto before = dates::DateTime::At(system::Now());
  drag({45, 50}, {100, 70});
  auto card = topCard();
  ASSERT_NE(card, nullptr);
  EXPECT_EQ(topRecord()->ID, "card_8") << "numbered above every card_N in use";
  EXPECT_EQ(topRecord()->ColorIndex, 0);
  EXPECT_FALSE(topRecord()->CreatedAt.Before(before));
  EXPECT_EQ(card->Background().FillColor(), theme::CardBg);
  EXPECT_EQ(topRecord()->Text, "");
  EXPECT_EQ(card->Layout().Rows.size(), 1u);  // laid out before it is shown
  EXPECT_FALSE(card->IsSelected());
  EXPECT_EQ(canvas().GetSelectedCard(), std::nullopt);
  EXPECT_TRUE(card->HasFocus());
  EXPECT_EQ(changes.Count(), 1);

  // The next gesture starts afresh.
  drag({200, 200}, {230, 260});
  EXPECT_EQ(topRecord()->ID, "card_9");
  EXPECT_EQ(changes.Count(), 2);
}

// The pointer moves by one unit on each axis, which still counts as a click. Distance decides, not
// the cell: the case "inside the start cell" above moves by five units, stays in the same cell
// too, and does make a card.
TEST_F(CardToolTest, AClickMakesNothing) {
  canvas::testing::DayChanges changes(canvas().Day());
  press({45, 50});
  release({46, 51});
  EXPECT_TRUE(canvas().Day().Items().empty());
  EXPECT_FALSE(canvas().Ghost().Visible());
  EXPECT_EQ(changes.Count(), 0);
}

TEST_F(CardToolTest, ANewCardTakesTypingAtOnceAndATapOnItKeepsIt) {
  drag({45, 50}, {200, 150});
  toolkit::Type(window(), "Call about Q3");
  window().InjectKey(toolkit::keys::Return);
  EXPECT_EQ(topRecord()->Text, "Call about Q3\n") << "typing reaches the day";

  // Lets the bounce finish and draws the card at full size, so that the tap at (100, 100) lands
  // well inside it.
  driver().Advance(500ms);
  window().Render();
  toolkit::Tap(window(), {100, 100});
  EXPECT_TRUE(topCard()->HasFocus());
  EXPECT_EQ(canvas().Day().CardCount(), 1u) << "the tap reached the tool";
}

TEST_F(CardToolTest, NameAndCursor) {
  CardTool tool;
  EXPECT_EQ(tool.Name(), "Card Tool");
  EXPECT_EQ(tool.Cursor(), toolkit::Cursor::Crosshair);
}

TEST(BounceEasingTest, ThreeStraightPieces) {
  const std::pair<float, float> cases[] = {
      {0, 0},        {0.2f, 0.6f}, {0.4f, 1.2f}, {0.55f, 1.0f},  {0.7f, 0.8f},
      {0.85f, 0.9f}, {1, 1},       {1.3f, 1.2f}, {-0.2f, -0.6f},  // not clamped
  };
  for (auto [t, want] : cases) EXPECT_NEAR(BounceEasing(t), want, 1e-6) << "t = " << t;
}

// The centre of the final rectangle is (30 + 45, 30 + 30) = (75, 60), and the card stays centred
// there at each size. At 100 of 400 ms the curve stands at 0.25 * 3 = 0.75, which makes the card
// 67.5 by 45.
TEST_F(CardToolTest, BounceGrowsFromTheCentreAndEndsExactlyAtTheFinalGeometry) {
  const model::ItemKey key = canvas().Day().AddCard({"card_1", "", {30, 30, 90, 60}, 0, {}});
  auto card = canvas().CardWidget(key);
  card->StopBlink();  // leave the loop to the animation
  AnimateCardBounce(canvas(), key);
  window().Render();
  EXPECT_EQ(card->Size(), (Extent{0, 0}));
  EXPECT_EQ(card->Position(), (Point{75, 60}));

  // Frames read the clock when they run: jump to 100 ms, then let the late tick run.
  driver().GetClock().Advance(100ms);
  driver().Run(w.app);
  window().Render();
  EXPECT_NEAR(card->Size().Width, 0.75f * 90, 1e-4);
  EXPECT_NEAR(card->Size().Height, 0.75f * 60, 1e-4);
  EXPECT_NEAR(card->Position().X + 0.5f * card->Size().Width, 75, 1e-4);
  EXPECT_NEAR(card->Position().Y + 0.5f * card->Size().Height, 60, 1e-4);
  EXPECT_EQ(canvas().Day().FindCard(key)->Area, (geometry::Rect{30, 30, 90, 60})) << "the day never shrinks";

  driver().Advance(300ms);  // 400 ms: the curve's last frame, at 1.0
  // The frame at 400 ms leaves one more tick pending. That tick ends the animation, and the
  // position and size after it are compared exactly, without the tolerance used mid-bounce.
  ASSERT_TRUE(w.app.Loop().NextDeadline().has_value());
  driver().Advance(16ms);
  window().Render();
  EXPECT_EQ(card->Position(), (Point{30, 30}));
  EXPECT_EQ(card->Size(), (Extent{90, 60}));
  EXPECT_FALSE(w.app.Loop().NextDeadline().has_value()) << "the animation left a timer behind";
  driver().Advance(1s);
  EXPECT_FALSE(window().NeedsRender());
}

TEST_F(CardToolTest, ErasingABouncingCardEndsItsAnimation) {
  drag({45, 50}, {100, 70});
  canvas().CardWidget(*topCardKey())->StopBlink();
  // Confirms that a timer is pending once the caret's blinking is stopped; without this, the check
  // after the removal would pass even if no animation had ever started.
  ASSERT_TRUE(w.app.Loop().NextDeadline().has_value());
  canvas().Day().RemoveCard(*topCardKey());
  EXPECT_FALSE(w.app.Loop().NextDeadline().has_value());
}

}  // namespace
}  // namespace sorvel::tools
