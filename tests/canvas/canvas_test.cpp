// The canvas widget: its initial state, screen/world mapping, snapping, tool switching, panning
// with the secondary button, the dirty mark and the view's placement of cards and lines.
#include <gtest/gtest.h>

#include "canvas/canvas.h"
#include "canvas_window.h"
#include "cards/sorv_widget.h"
#include "theme/palette.h"
#include "toolkit/event_loop.h"
#include "tools/draw_tool.h"
#include "tools/select_tool.h"

namespace sorvel::canvas {
namespace {

using testing::CanvasWindow;
using toolkit::MouseButton;

TEST(CanvasTest, NewCanvasHoldsOnlyTheHiddenGhostRectangle) {
  auto c = NewSorvelCanvas();
  ASSERT_EQ(c->Content->Objects().size(), 1u);
  EXPECT_EQ(c->Content->Objects()[0].get(), &c->GhostRect());
  EXPECT_FALSE(c->GhostRect().Visible());
  EXPECT_EQ(c->Scale, 1);
  EXPECT_EQ(c->Offset, (Point{0, 0}));
  EXPECT_EQ(c->CurrentTool, tools::ToolSelect);
  EXPECT_NE(dynamic_cast<tools::SelectTool*>(c->ActiveTool.get()), nullptr);
  EXPECT_FALSE(c->IsDirty());
  EXPECT_EQ(c->GenerateStrokeID(), 1);
  EXPECT_EQ(c->StrokeColor, theme::InkGrey);
  EXPECT_EQ(c->StrokeWidth, 2.5f);
}

TEST(CanvasTest, MapsBetweenScreenAndWorld) {
  struct Case {
    Point offset;
    float scale;
    Point world, screen;
  };
  const Case cases[] = {
      {{40, -25}, 1, {10, 10}, {50, -15}},
      {{0, 0}, 1, {-7.5f, 3}, {-7.5f, 3}},
      {{10, 10}, 2, {30, -60}, {70, -110}},
      {{-100, 50}, 0.5f, {200, 100}, {0, 100}},
  };
  auto c = NewSorvelCanvas();
  for (const auto& k : cases) {
    c->SetOffset(k.offset);
    c->Scale = k.scale;
    EXPECT_EQ(c->WorldToScreen(k.world), k.screen) << k.screen.X << "," << k.screen.Y;
    EXPECT_EQ(c->ScreenToWorld(k.screen), k.world) << k.world.X << "," << k.world.Y;
  }
}

TEST(CanvasTest, SnapsDownAndUpToTheGrid) {
  struct Case {
    float v, down, up;
  };
  const Case cases[] = {
      {59.9f, 30, 60}, {-0.1f, -30, 0}, {30, 30, 30}, {30.1f, 30, 60},
      {0, 0, 0},       {-30, -30, -30}, {-45, -60, -30}, {1e6f + 7, 999990, 1000020},
  };
  auto c = NewSorvelCanvas();
  for (const auto& k : cases) {
    EXPECT_EQ(c->Snap(k.v), k.down) << k.v;
    EXPECT_EQ(c->SnapUp(k.v), k.up) << k.v;
  }
}

TEST(CanvasTest, SetToolMakesAFreshToolAndFollowsWithThePointer) {
  CanvasWindow w;
  auto& c = *w.canvas;
  struct Case {
    tools::ToolType kind;
    toolkit::Cursor cursor;
  };
  const Case cases[] = {{tools::ToolDraw, toolkit::Cursor::IBeam},     {tools::ToolErase, toolkit::Cursor::HResize},
                        {tools::ToolSelect, toolkit::Cursor::Arrow},   {7, toolkit::Cursor::Arrow},
                        {-1, toolkit::Cursor::Arrow}};
  w.window->InjectMouseMove({300, 300});
  for (const auto& k : cases) {
    const tools::Tool* before = c.ActiveTool.get();
    c.SetTool(k.kind);
    EXPECT_EQ(c.CurrentTool, k.kind);
    EXPECT_NE(c.ActiveTool.get(), before);
    w.window->Render();
    EXPECT_EQ(w.window->CurrentCursor(), k.cursor) << k.kind;
  }
  EXPECT_NE(dynamic_cast<tools::SelectTool*>(c.ActiveTool.get()), nullptr) << "unknown kinds select";
}

TEST(CanvasTest, SettingTheToolAgainDropsAStrokeInProgressAfterFinishingIt) {
  CanvasWindow w;
  auto& c = *w.canvas;
  int dirtyCalls = 0;
  c.SetOnDirty([&] { ++dirtyCalls; });
  c.SetTool(tools::ToolDraw);
  auto& win = *w.window;
  win.InjectMouseButton({100, 100}, MouseButton::Primary, true);
  for (float x = 105; x <= 150; x += 5) win.InjectMouseMove({x, 100});
  ASSERT_GT(c.Content->Objects().size(), 3u);

  c.SetTool(tools::ToolDraw);
  auto* fresh = dynamic_cast<tools::DrawTool*>(c.ActiveTool.get());
  ASSERT_NE(fresh, nullptr);
  EXPECT_FALSE(fresh->IsDrawing());
  // The old tool's gesture was ended: its straight stroke simplified to one segment and marked.
  EXPECT_EQ(c.Content->Objects().size(), 3u);
  EXPECT_EQ(dirtyCalls, 1);
}

TEST(CanvasTest, SecondaryDragPansWithoutTheTool) {
  CanvasWindow w;
  auto& c = *w.canvas;
  c.SetTool(tools::ToolDraw);
  auto& win = *w.window;
  win.InjectMouseButton({100, 100}, MouseButton::Secondary, true);
  EXPECT_TRUE(c.IsPanning());
  win.InjectMouseMove({110, 105});
  win.InjectMouseMove({120, 110});
  EXPECT_EQ(c.Offset, (Point{20, 10}));
  win.InjectMouseButton({120, 110}, MouseButton::Secondary, false);
  EXPECT_FALSE(c.IsPanning());
  EXPECT_EQ(c.Content->Objects().size(), 1u) << "the draw tool saw the pan";
  EXPECT_FALSE(c.IsDirty());

  toolkit::Drag(win, {300, 300}, {250, 340}, 5, MouseButton::Secondary);
  EXPECT_EQ(c.Offset, (Point{-30, 50}));
  EXPECT_FALSE(c.IsPanning());
}

TEST(CanvasTest, PrimaryDragGoesToTheToolAndNeverPans) {
  CanvasWindow w;
  auto& c = *w.canvas;
  c.SetTool(tools::ToolDraw);
  toolkit::Drag(*w.window, {100, 100}, {200, 100}, 10);
  EXPECT_EQ(c.Offset, (Point{0, 0}));
  EXPECT_FALSE(c.IsPanning());
  EXPECT_EQ(c.Content->Objects().size(), 3u);
  EXPECT_TRUE(c.IsDirty());
}

TEST(CanvasTest, SecondaryTapOnlyTogglesPanMode) {
  CanvasWindow w;
  auto& c = *w.canvas;
  c.SetTool(tools::ToolErase);
  c.AddStroke({90, 100}, {110, 100}, 0);
  toolkit::Tap(*w.window, {100, 100}, MouseButton::Secondary);
  EXPECT_FALSE(c.IsPanning());
  EXPECT_EQ(c.Content->Objects().size(), 3u) << "a secondary tap reached the erase tool";
}

TEST(CanvasTest, MarkDirtyCallsTheCallbackWhenSet) {
  auto c = NewSorvelCanvas();
  c->MarkDirty();
  EXPECT_TRUE(c->IsDirty());
  int calls = 0;
  c->SetOnDirty([&] { ++calls; });
  c->MarkDirty();
  c->MarkDirty();
  EXPECT_EQ(calls, 2);
}

TEST(CanvasTest, RemoveObjectTakesLinesOutOfTheRegistryAndLeavesOthersInOrder) {
  auto c = NewSorvelCanvas();
  c->AddStroke({0, 0}, {30, 0}, 0);
  auto card = cards::NewSorvWidget("card", theme::CardTurquoise, 0);
  c->AddObject(card);
  auto stray = std::make_shared<toolkit::LineShape>(theme::InkGrey, 1);
  c->AddObject(stray);
  auto glow = std::dynamic_pointer_cast<toolkit::LineShape>(c->Content->Objects()[1]);
  auto regular = std::dynamic_pointer_cast<toolkit::LineShape>(c->Content->Objects()[2]);

  c->RemoveObject(*card);
  c->RemoveObject(*stray);
  EXPECT_TRUE(c->GetStrokeID(*glow).second) << "removing a card touched the registry";
  EXPECT_TRUE(c->GetStrokeID(*regular).second);
  ASSERT_EQ(c->Content->Objects().size(), 3u);

  c->RemoveObject(*regular);
  EXPECT_FALSE(c->GetStrokeID(*regular).second);
  EXPECT_FALSE(c->GetStrokePoints(*regular).Found);
  EXPECT_TRUE(c->IsGlowLine(*glow));
  EXPECT_EQ(c->Content->Objects().back(), glow);
}

TEST(CanvasTest, RemovingACardStopsItsCursorBlink) {
  CanvasWindow w;
  auto card = cards::NewSorvWidget("card", theme::CardTurquoise, 0);
  w.canvas->AddObject(card);
  ASSERT_TRUE(w.app.Loop().NextDeadline().has_value());
  w.canvas->RemoveObject(*card);
  EXPECT_FALSE(w.app.Loop().NextDeadline().has_value());
}

TEST(CanvasViewTest, PlacesCardsAndLinesFromWorldCoordinates) {
  CanvasWindow w;
  auto& c = *w.canvas;
  auto card = cards::NewSorvWidget("card", theme::CardTurquoise, 0);
  card->WorldPos = {30, 60};
  card->WorldSize = {90, 60};
  c.AddObject(card);
  c.AddStroke({0, 0}, {30, 15}, 0);
  auto glow = std::dynamic_pointer_cast<toolkit::LineShape>(c.Content->Objects()[2]);
  auto regular = std::dynamic_pointer_cast<toolkit::LineShape>(c.Content->Objects()[3]);
  // Neither registered nor a card: the view leaves it where it was put.
  auto stray = std::make_shared<toolkit::LineShape>(theme::InkGrey, 1);
  stray->SetPoints({1, 2}, {3, 4});
  c.AddObject(stray);
  c.GhostRect().Move({5, 6});
  c.GhostRect().Resize({70, 80});

  struct Case {
    Point offset;
    float scale;
    Point cardPos;
    toolkit::Extent cardSize;
    Point lineEnd;
    float glowWidth, lineWidth;
  };
  const Case cases[] = {
      {{10, 10}, 1, {40, 70}, {90, 60}, {40, 25}, 5, 2.5f},
      {{-20, 5}, 2, {40, 125}, {180, 120}, {40, 35}, 10, 5},
  };
  for (const auto& k : cases) {
    c.SetOffset(k.offset);
    c.Scale = k.scale;
    c.Refresh();
    EXPECT_EQ(card->Position(), k.cardPos);
    EXPECT_EQ(card->Size(), k.cardSize);
    for (const auto& line : {glow, regular}) {
      EXPECT_EQ(line->Position1(), k.offset);
      EXPECT_EQ(line->Position2(), k.lineEnd);
    }
    EXPECT_EQ(glow->StrokeWidth(), k.glowWidth);
    EXPECT_EQ(regular->StrokeWidth(), k.lineWidth);
    EXPECT_EQ(stray->Position1(), (Point{1, 2}));
    EXPECT_EQ(stray->Position2(), (Point{3, 4}));
    EXPECT_EQ(c.GhostRect().Position(), (Point{5, 6}));
    EXPECT_EQ(c.GhostRect().Size(), (toolkit::Extent{70, 80}));
  }
}

TEST(CanvasViewTest, TakesTheWindowsDeviceScale) {
  auto lone = NewSorvelCanvas();
  EXPECT_EQ(lone->DeviceScale, 0);
  CanvasWindow w(2);
  w.canvas->Refresh();
  EXPECT_EQ(w.canvas->DeviceScale, 2);
}

}  // namespace
}  // namespace sorvel::canvas
