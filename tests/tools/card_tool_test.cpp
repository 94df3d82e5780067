// The card tool: the snapped ghost rectangle while dragging, the card made on release, and the
// bounce that pops it in on the loop's clock.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <optional>

#include "cards/sorv_widget.h"
#include "theme/palette.h"
#include "toolkit/app.h"
#include "toolkit/event_loop.h"
#include "toolkit/headless_driver.h"
#include "tools/animation.h"
#include "tools/card_tool.h"

namespace sorvel::tools {
namespace {

using namespace std::chrono_literals;
using toolkit::Extent;

// The canvas operations the card tool uses, with the arithmetic the canvas defines for them.
class FakeCanvas : public Canvas {
 public:
  FakeCanvas() : ghost(std::make_shared<toolkit::RectShape>(theme::GridBg)) {
    ghost->Hide();
    content.Add(ghost);
  }

  void AddObject(std::shared_ptr<toolkit::SceneObject> object) override { content.Add(std::move(object)); }
  void AddStroke(Point, Point, int64_t) override {}
  toolkit::ObjectGroup& ContentContainer() override { return content; }
  int64_t GenerateStrokeID() override { return 1; }
  Point GetOffset() const override { return offset; }
  float GetScale() const override { return scale; }
  std::shared_ptr<cards::SorvWidget> GetSelectedCard() const override { return nullptr; }
  std::pair<int64_t, bool> GetStrokeID(const toolkit::LineShape&) const override { return {0, false}; }
  StrokeLookup GetStrokePoints(const toolkit::LineShape&) const override { return {}; }
  toolkit::RectShape& GhostRect() override { return *ghost; }
  bool IsGlowLine(const toolkit::LineShape&) const override { return false; }
  void MarkDirty() override { ++dirtyMarks; }
  void Refresh() override { ++refreshes; }
  void RemoveObject(const toolkit::SceneObject& object) override { content.Remove(object); }
  Point ScreenToWorld(Point p) const override {
    return {(p.X - offset.X) / scale, (p.Y - offset.Y) / scale};
  }
  void SetOffset(Point p) override { offset = p; }
  void SetSelectedCard(std::shared_ptr<cards::SorvWidget>) override {}
  std::vector<Point> SimplifyStroke(const std::vector<Point>& points, float) const override { return points; }
  float Snap(float v) const override { return static_cast<float>(std::floor(double(v) / 30) * 30); }
  float SnapUp(float v) const override { return static_cast<float>(std::ceil(double(v) / 30) * 30); }
  bool ValidateStrokeID(int64_t id) const override { return id > 0; }
  Point WorldToScreen(Point p) const override { return {p.X * scale + offset.X, p.Y * scale + offset.Y}; }

  toolkit::ObjectGroup content;
  std::shared_ptr<toolkit::RectShape> ghost;
  Point offset;
  float scale = 1;
  int dirtyMarks = 0;
  int refreshes = 0;
};

// Drag steps as the canvas hands them on: the first one's movement counts from the press.
void dragSteps(CardTool& tool, Canvas& canvas, Point from, Point to, int steps = 3) {
  Point prev = from;
  for (int i = 1; i <= steps; ++i) {
    Point p{from.X + (to.X - from.X) * i / steps, from.Y + (to.Y - from.Y) * i / steps};
    toolkit::DragEvent e;
    e.Position = p;
    e.AbsolutePosition = p;
    e.DX = p.X - prev.X;
    e.DY = p.Y - prev.Y;
    tool.OnDragged(canvas, e);
    prev = p;
  }
}

std::shared_ptr<cards::SorvWidget> lastCard(FakeCanvas& canvas) {
  return std::dynamic_pointer_cast<cards::SorvWidget>(canvas.content.Objects().back());
}

class CardToolTest : public ::testing::Test {
 protected:
  CardToolTest() {
    auto driver = std::make_unique<toolkit::HeadlessDriver>();
    driver_ = driver.get();
    app_ = std::make_unique<toolkit::App>("test", std::move(driver));
  }

  void drag(Point from, Point to) { dragSteps(tool_, canvas_, from, to); }

  toolkit::HeadlessDriver* driver_;
  std::unique_ptr<toolkit::App> app_;
  FakeCanvas canvas_;
  CardTool tool_;
};

struct RectCase {
  const char* name;
  Point offset;
  float scale;
  Point press, release;
  Point ghostPos;  // screen units
  Extent ghostSize;
  Point cardPos;  // world units
  Extent cardSize;
};

TEST_F(CardToolTest, GhostAndCardFollowTheAnchorRule) {
  const RectCase cases[] = {
      {"right and down", {}, 1, {45, 50}, {100, 70}, {30, 30}, {90, 60}, {30, 30}, {90, 60}},
      {"inside the start cell", {}, 1, {45, 50}, {50, 55}, {30, 30}, {30, 30}, {30, 30}, {30, 30}},
      {"left excludes the start cell", {}, 1, {45, 50}, {25, 50}, {0, 30}, {30, 30}, {0, 30}, {30, 30}},
      {"left past the origin, down", {}, 1, {45, 50}, {-10, 100}, {-30, 30}, {60, 90}, {-30, 30}, {60, 90}},
      {"scale 2", {}, 2, {90, 100}, {200, 140}, {60, 60}, {180, 120}, {30, 30}, {90, 60}},
      {"panned", {40, -25}, 1, {85, 25}, {140, 45}, {70, 5}, {90, 60}, {30, 30}, {90, 60}},
      // A fractional pan offset: read back from the screen the corner would come out at 29.99998.
      {"fractional offset", {2.1f, 0}, 1, {47.1f, 50}, {102.1f, 70}, {32.1f, 30}, {90, 60}, {30, 30}, {90, 60}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FakeCanvas canvas;
    canvas.offset = c.offset;
    canvas.scale = c.scale;
    CardTool tool;

    dragSteps(tool, canvas, c.press, c.release);
    EXPECT_TRUE(canvas.ghost->Visible());
    EXPECT_NEAR(canvas.ghost->Position().X, c.ghostPos.X, 1e-4);
    EXPECT_NEAR(canvas.ghost->Position().Y, c.ghostPos.Y, 1e-4);
    EXPECT_EQ(canvas.ghost->Size(), c.ghostSize);

    tool.OnDragEnd(canvas);
    EXPECT_FALSE(canvas.ghost->Visible());
    ASSERT_EQ(canvas.content.Objects().size(), 2u);
    auto card = lastCard(canvas);
    ASSERT_NE(card, nullptr);
    driver_->Advance(500ms);
    EXPECT_EQ(card->WorldPos, c.cardPos);
    EXPECT_EQ(card->WorldSize, c.cardSize);
  }
}

TEST_F(CardToolTest, ReleaseMakesAnEmptyUnselectedCardOnTopAndMarksDirtyOnce) {
  auto line1 = std::make_shared<toolkit::LineShape>(theme::InkGrey, 2.5f);
  auto line2 = std::make_shared<toolkit::LineShape>(theme::InkGrey, 2.5f);
  for (int i = 0; i < 2; ++i) canvas_.AddObject(cards::NewSorvWidget("old", theme::CardBg, 0));
  canvas_.AddObject(line1);
  canvas_.AddObject(line2);

  drag({45, 50}, {100, 70});
  EXPECT_EQ(canvas_.dirtyMarks, 0);
  tool_.OnDragEnd(canvas_);

  ASSERT_EQ(canvas_.content.Objects().size(), 6u);
  auto card = lastCard(canvas_);
  ASSERT_NE(card, nullptr);
  EXPECT_EQ(card->ID, "card_5");
  EXPECT_EQ(card->ColorIndex, 0);
  EXPECT_EQ(card->Background().FillColor(), theme::CardBg);
  EXPECT_EQ(card->GetText(), "");
  EXPECT_EQ(card->ContentBox().Objects().size(), 1u);  // built before it is shown
  EXPECT_FALSE(card->IsSelected());
  EXPECT_FALSE(card->HasFocus());
  EXPECT_EQ(canvas_.dirtyMarks, 1);

  // A second gesture starts afresh.
  drag({200, 200}, {230, 260});
  tool_.OnDragEnd(canvas_);
  EXPECT_EQ(lastCard(canvas_)->ID, "card_6");
  EXPECT_EQ(canvas_.dirtyMarks, 2);
}

TEST_F(CardToolTest, TapsAndAnEndWithoutStepsMakeNothing) {
  toolkit::PointEvent tap;
  tap.Position = {45, 50};
  tool_.OnTapped(canvas_, tap);
  tool_.OnDragEnd(canvas_);
  EXPECT_EQ(canvas_.content.Objects().size(), 1u);
  EXPECT_FALSE(canvas_.ghost->Visible());
  EXPECT_EQ(canvas_.dirtyMarks, 0);
  EXPECT_EQ(canvas_.refreshes, 0);
}

TEST_F(CardToolTest, NameAndCursor) {
  EXPECT_EQ(tool_.Name(), "Card Tool");
  EXPECT_EQ(tool_.Cursor(), toolkit::Cursor::Crosshair);
}

TEST(BounceEasingTest, ThreeStraightPieces) {
  const std::pair<float, float> cases[] = {
      {0, 0},      {0.2f, 0.6f}, {0.4f, 1.2f}, {0.55f, 1.0f}, {0.7f, 0.8f},
      {0.85f, 0.9f}, {1, 1},     {1.3f, 1.2f}, {-0.2f, -0.6f},  // not clamped
  };
  for (auto [t, want] : cases) EXPECT_NEAR(BounceEasing(t), want, 1e-6) << "t = " << t;
}

TEST_F(CardToolTest, BounceGrowsFromTheCentreAndEndsExactlyAtTheFinalGeometry) {
  auto card = cards::NewSorvWidget("card_1", theme::CardBg, 0);
  card->StopBlink();  // leave the loop to the animation
  card->WorldPos = {30, 30};
  card->WorldSize = {90, 60};
  canvas_.AddObject(card);

  AnimateCardBounce(canvas_, card);
  EXPECT_EQ(card->WorldSize, (Extent{0, 0}));
  EXPECT_EQ(card->WorldPos, (Point{75, 60}));
  EXPECT_EQ(canvas_.refreshes, 1);

  // Frames read the clock when they run: jump to 100 ms, then let the late ticks run.
  driver_->GetClock().Advance(100ms);
  driver_->Run(*app_);
  EXPECT_NEAR(card->WorldSize.Width, 0.75f * 90, 1e-4);
  EXPECT_NEAR(card->WorldSize.Height, 0.75f * 60, 1e-4);
  EXPECT_NEAR(card->WorldPos.X + 0.5f * card->WorldSize.Width, 75, 1e-4);
  EXPECT_NEAR(card->WorldPos.Y + 0.5f * card->WorldSize.Height, 60, 1e-4);

  driver_->Advance(300ms);  // 400 ms: the last frame of the curve, at 1.0
  ASSERT_TRUE(app_->Loop().NextDeadline().has_value());
  driver_->Advance(16ms);
  EXPECT_EQ(card->WorldPos, (Point{30, 30}));
  EXPECT_EQ(card->WorldSize, (Extent{90, 60}));
  EXPECT_FALSE(app_->Loop().NextDeadline().has_value());  // its ticker stopped
  const int refreshes = canvas_.refreshes;
  driver_->Advance(1s);
  EXPECT_EQ(canvas_.refreshes, refreshes);
}

}  // namespace
}  // namespace sorvel::tools
