// The canvas widget: its initial state, screen/world mapping, snapping, tool switching, panning
// with the secondary button, which gestures change the day, showing another day, its scene kept in
// step with the day, and the view's placement of cards and lines.
#include <gtest/gtest.h>

#include <cmath>

#include "canvas/canvas.h"
#include "canvas_window.h"
#include "cards/sorv_widget.h"
#include "sheet/day_file.h"
#include "sheet/stroke/edits.h"
#include "sheet/stroke/style.h"
#include "theme/palette.h"
#include "toolkit/event_loop.h"
#include "tools/draw_tool.h"
#include "tools/select_tool.h"
#include "tools/strokes.h"

namespace sorvel::canvas {
namespace {

using geometry::ViewTransform;
using testing::CanvasWindow;
using testing::DayChanges;
using testing::Differing;
using toolkit::MouseButton;

// The day as a reload of its file gives it: cards first, then strokes, under fresh keys.
std::shared_ptr<model::Day> Reloaded(const model::Day& day) {
  auto copy = std::make_shared<model::Day>();
  copy->SetView(sheet::LoadWorkspaceState(*copy, sheet::ToWorkspaceState(day, day.View(), "")));
  return copy;
}

TEST(CanvasTest, NewCanvasShowsAnEmptyDayAndAHiddenGhostRectangle) {
  auto c = NewSorvelCanvas();
  EXPECT_TRUE(c->Day().Items().empty());
  EXPECT_FALSE(c->Ghost().Visible());
  EXPECT_EQ(c->View(), (ViewTransform{{0, 0}, 1}));
  EXPECT_EQ(c->CurrentTool, tools::ToolSelect);
  EXPECT_NE(dynamic_cast<tools::SelectTool*>(c->ActiveTool.get()), nullptr);
  EXPECT_EQ(c->Day().GenerateStrokeID(), 1);
  EXPECT_EQ(sheet::stroke::InkOf(c->Style().InkColor(), c->Style().Width).Color, theme::InkGrey);
  EXPECT_EQ(c->Style().Width, 2.5f);
  EXPECT_EQ(c->Style().CardColor, 0);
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
    c->SetView({k.offset, k.scale});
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
  c.SetTool(tools::ToolDraw);
  auto& win = *w.window;
  win.InjectMouseButton({100, 100}, MouseButton::Primary, true);
  for (float x = 105; x <= 150; x += 5) win.InjectMouseMove({x, 100});
  ASSERT_GT(c.Day().SegmentCount(), 1u);

  c.SetTool(tools::ToolDraw);
  auto* fresh = dynamic_cast<tools::DrawTool*>(c.ActiveTool.get());
  ASSERT_NE(fresh, nullptr);
  EXPECT_FALSE(fresh->IsDrawing());
  // The old tool's gesture was ended: its straight stroke simplified to one segment, its step closed.
  EXPECT_EQ(c.Day().SegmentCount(), 1u);
  EXPECT_EQ(c.Day().OpenStep(), std::nullopt);
}

TEST(CanvasTest, SecondaryDragPansWithoutTheTool) {
  CanvasWindow w;
  auto& c = *w.canvas;
  c.SetTool(tools::ToolDraw);
  DayChanges changes(c.Day());
  auto& win = *w.window;
  win.InjectMouseButton({100, 100}, MouseButton::Secondary, true);
  EXPECT_TRUE(c.IsPanning());
  win.InjectMouseMove({110, 105});
  win.InjectMouseMove({120, 110});
  EXPECT_EQ(c.View().Offset, (Point{20, 10}));
  win.InjectMouseButton({120, 110}, MouseButton::Secondary, false);
  EXPECT_FALSE(c.IsPanning());
  EXPECT_TRUE(c.Day().Items().empty()) << "the draw tool saw the pan";
  EXPECT_EQ(changes.Count(), 0) << "a pan changes the view, not the day";

  toolkit::Drag(win, {300, 300}, {250, 340}, 5, MouseButton::Secondary);
  EXPECT_EQ(c.View().Offset, (Point{-30, 50}));
  EXPECT_FALSE(c.IsPanning());
}

// A pan started with the secondary button while a tool's drag is under way.
TEST(CanvasTest, APanDuringAToolDragNeitherLeavesTheGestureOpenNorBreaksTheStroke) {
  CanvasWindow w;
  auto& c = *w.canvas;
  auto& win = *w.window;
  c.SetTool(tools::ToolDraw);
  // The primary button goes up first: the stroke ends there, and the next one starts afresh.
  win.InjectMouseButton({100, 100}, MouseButton::Primary, true);
  for (float x = 105; x <= 130; x += 5) win.InjectMouseMove({x, 100});
  win.InjectMouseButton({130, 100}, MouseButton::Secondary, true);
  win.InjectMouseMove({130, 120});
  win.InjectMouseButton({130, 120}, MouseButton::Primary, false);
  win.InjectMouseButton({130, 120}, MouseButton::Secondary, false);
  EXPECT_FALSE(dynamic_cast<tools::DrawTool&>(*c.ActiveTool).IsDrawing());
  EXPECT_EQ(c.Day().OpenStep(), std::nullopt);
  toolkit::Drag(win, {300, 300}, {300, 400}, 10);
  ASSERT_EQ(c.Day().Items().size(), 2u) << "the second stroke was joined to the first";

  // The secondary button goes up first: the drag draws on, from where the stroke ended.
  c.Day().Clear();
  win.InjectMouseButton({100, 100}, MouseButton::Primary, true);
  for (float x = 105; x <= 130; x += 5) win.InjectMouseMove({x, 100});
  win.InjectMouseButton({130, 100}, MouseButton::Secondary, true);
  win.InjectMouseMove({130, 140});  // pans the sheet 40 units down
  win.InjectMouseButton({130, 140}, MouseButton::Secondary, false);
  win.InjectMouseMove({140, 140});
  win.InjectMouseMove({150, 140});
  win.InjectMouseButton({150, 140}, MouseButton::Primary, false);
  EXPECT_EQ(c.Day().OpenStep(), std::nullopt);
  ASSERT_EQ(c.Day().Items().size(), 1u);
  const auto& segments = std::get<model::Stroke>(c.Day().Items().begin()->second).Segments;
  for (size_t i = 1; i < segments.size(); ++i) EXPECT_EQ(segments[i].P1, segments[i - 1].P2) << "a gap at " << i;
  EXPECT_EQ(segments.back().P2, c.View().ToWorld({150, 140}));
}

TEST(CanvasTest, PrimaryDragGoesToTheToolAndNeverPans) {
  CanvasWindow w;
  auto& c = *w.canvas;
  c.SetTool(tools::ToolDraw);
  DayChanges changes(c.Day());
  toolkit::Drag(*w.window, {100, 100}, {200, 100}, 10);
  EXPECT_EQ(c.View().Offset, (Point{0, 0}));
  EXPECT_FALSE(c.IsPanning());
  EXPECT_EQ(c.Day().SegmentCount(), 1u);
  EXPECT_EQ(changes.Steps(), 1) << "the stroke is one step of the day";
}

TEST(CanvasTest, SecondaryTapOnlyTogglesPanMode) {
  CanvasWindow w;
  auto& c = *w.canvas;
  c.SetTool(tools::ToolErase);
  tools::AddStroke(c.Day(), {90, 100}, {110, 100}, 0);
  toolkit::Tap(*w.window, {100, 100}, MouseButton::Secondary);
  EXPECT_FALSE(c.IsPanning());
  EXPECT_EQ(c.Day().SegmentCount(), 1u) << "a secondary tap reached the erase tool";
}

// Showing another day ends the gesture under way as one step of the old day, drops the selection,
// takes the new day's view and content, and stops following the old day.
TEST(CanvasTest, ShowDayMovesOverToTheGivenDay) {
  CanvasWindow w;
  auto& c = *w.canvas;
  auto& win = *w.window;
  auto old = std::make_shared<model::Day>();
  c.ShowDay(old);
  c.SetSelectedCard(old->AddCard({"card_1", "", {300, 300, 90, 60}, 0, {}}));
  c.SetTool(tools::ToolDraw);
  win.InjectMouseButton({100, 100}, MouseButton::Primary, true);
  for (float x = 105; x <= 150; x += 5) win.InjectMouseMove({x, 100});
  ASSERT_TRUE(old->OpenStep().has_value());

  auto next = std::make_shared<model::Day>();
  const auto card = next->AddCard({"card_1", "- call", {30, 30, 150, 90}, 0, {}});
  next->AddStroke({9, {{{0, 0}, {10, 5}}}});
  const ViewTransform view{{12, -7.5f}, 1.5f};
  next->SetView(view);
  c.ShowDay(next);
  EXPECT_EQ(old->OpenStep(), std::nullopt) << "the old day's gesture was left open";
  EXPECT_EQ(old->SegmentCount(), 1u) << "the stroke was not ended as the tool ends it";
  win.InjectMouseButton({150, 100}, MouseButton::Primary, false);
  EXPECT_EQ(next->OpenStep(), std::nullopt);
  EXPECT_EQ(next->SegmentCount(), 1u);

  EXPECT_EQ(&c.Day(), next.get());
  EXPECT_EQ(c.View(), view);
  EXPECT_EQ(c.GetSelectedCard(), std::nullopt);
  EXPECT_EQ(c.CardWidget(card)->Layout().Lines[0].Kind, model::LineKind::Bullet) << "laid out from the new day's card";
  EXPECT_EQ(c.Day().GenerateStrokeID(), 10) << "a new stroke would join the shown day's stroke 9";
  win.Render();
  old->AddCard({"card_2", "", {0, 0, 30, 30}, 0, {}});
  EXPECT_FALSE(win.NeedsRender()) << "the canvas still follows the old day";
}

TEST(CanvasTest, RemovingACardStopsItsCursorBlinkAndSelection) {
  CanvasWindow w;
  const auto key = w.canvas->Day().AddCard({"card", "", {0, 0, 30, 30}, 0, {}});
  w.canvas->SetSelectedCard(key);
  w.window->Focus(w.canvas->CardWidget(key));
  ASSERT_TRUE(w.app.Loop().NextDeadline().has_value());
  w.canvas->Day().RemoveCard(key);
  EXPECT_FALSE(w.app.Loop().NextDeadline().has_value());
  EXPECT_EQ(w.canvas->GetSelectedCard(), std::nullopt);
  EXPECT_EQ(w.canvas->CardWidget(key), nullptr);
}

TEST(CanvasTest, CardWidgetsEditTheDaysTextAndFollowItsChanges) {
  CanvasWindow w;
  const auto key = w.canvas->Day().AddCard({"card", "[] milk", {0, 0, 150, 90}, 0, {}});
  auto widget = w.canvas->CardWidget(key);
  EXPECT_EQ(widget->Layout().Lines[0].Kind, model::LineKind::Unticked);
  w.window->Focus(widget);
  widget->SelectText(7, 7);
  widget->TypedRune(U'!');
  EXPECT_EQ(w.canvas->Day().FindCard(key)->Text, "[] milk!");
  EXPECT_EQ(widget->CursorPos(), 8) << "the widget was laid out again before its caret moved";
  w.canvas->Day().SetCardText(key, "- other");
  EXPECT_EQ(widget->Layout().Lines[0].Kind, model::LineKind::Bullet);
}

// A middle click on the sheet, or on a card not being edited, puts the primary selection there as a
// new card of its own, in one step, whatever the tool; with nothing selected anywhere it does nothing.
TEST(CanvasTest, AMiddleClickPastesThePrimarySelectionAsANewCardAtTheClick) {
  CanvasWindow w;
  auto& c = *w.canvas;
  const auto existing = c.Day().AddCard({"card", "old", {300, 300, 90, 60}, 0, {}});
  DayChanges changes(c.Day());
  toolkit::Tap(*w.window, {130, 95}, MouseButton::Tertiary);
  EXPECT_EQ(changes.Count(), 0) << "an empty selection pastes nothing";

  w.app.GetDriver().SetPrimarySelectionText("milk\neggs");
  c.SetTool(tools::ToolDraw);
  toolkit::Tap(*w.window, {130, 95}, MouseButton::Tertiary);
  toolkit::Tap(*w.window, {320, 320}, MouseButton::Tertiary);
  ASSERT_EQ(c.Day().Items().size(), 3u) << "the draw tool drew nothing";
  ASSERT_EQ(c.Day().CardCount(), 3u);
  EXPECT_EQ(changes.Steps(), 2);
  EXPECT_EQ(c.Day().FindCard(existing)->Text, "old");
  std::vector<Point> corners;
  for (const auto& [key, item] : c.Day().Items()) {
    if (key == existing) continue;
    EXPECT_EQ(c.Day().FindCard(key)->Text, "milk\neggs");
    corners.push_back({c.Day().FindCard(key)->Area.X, c.Day().FindCard(key)->Area.Y});
  }
  EXPECT_EQ(corners, (std::vector<Point>{{c.Snap(130), c.Snap(95)}, {c.Snap(320), c.Snap(320)}}));
}

// A card put back at its old key (as undo does) is drawn in its old place among the cards: below
// the newer card that covers it, with the ink still above both.
TEST(CanvasViewTest, DrawsCardsInTheDaysOrder) {
  CanvasWindow w;
  auto& c = *w.canvas;
  const model::Card under{"card_1", "[] milk\n[] bread", {30, 30, 150, 90}, 0, {}};
  const auto key = c.Day().AddCard(under);
  c.Day().AddCard({"card_2", "", {30, 30, 150, 90}, 0, {}});
  tools::AddStroke(c.Day(), {0, 60}, {300, 60}, 0);
  const toolkit::Image before = w.window->Render();
  ASSERT_EQ(before.At(90, 60), theme::InkGrey);
  ASSERT_EQ(before.At(90, 100), theme::CardBg);

  c.Day().RemoveCard(key);
  c.Day().AddCard(under, key);
  EXPECT_EQ(Differing(w.window->Render(), before), 0) << "the card came back elsewhere in the order";
  // On top, the covered card's text shows: the comparison above can tell the two orders apart.
  c.Day().RemoveCard(key);
  c.Day().AddCard(under);
  EXPECT_GT(Differing(w.window->Render(), before), 0);
}

// Ink lies above every card: a card laid over a stroke leaves the stroke showing, and the live
// picture is the one the day shows afresh after a reload of its file.
TEST(CanvasViewTest, ACardLaidOverAStrokeShowsAsAfterAReload) {
  for (const float deviceScale : {1.f, 2.f}) {
    SCOPED_TRACE(::testing::Message() << "device scale " << deviceScale);
    CanvasWindow w(deviceScale);
    auto& c = *w.canvas;
    const ViewTransform view{{-15, 20}, 1.25f};
    c.SetView(view);
    tools::AddStroke(c.Day(), {0, 60}, {300, 60}, 0);
    tools::AddStroke(c.Day(), {60, 0}, {90, 200}, 0);
    w.window->Render();
    c.Day().AddCard({"card_1", "[] milk\n- bread", {30, 30, 150, 90}, 0, {}});
    const toolkit::Image live = w.window->Render();
    const Point onBoth = c.WorldToScreen({120, 60});
    EXPECT_EQ(live.At(int(onBoth.X * deviceScale), int(onBoth.Y * deviceScale)), theme::InkGrey)
        << "the card hides the stroke";
    const Point onCard = c.WorldToScreen({120, 100});
    EXPECT_EQ(live.At(int(onCard.X * deviceScale), int(onCard.Y * deviceScale)), theme::CardBg);

    c.ShowDay(Reloaded(c.Day()));
    EXPECT_EQ(Differing(w.window->Render(), live), 0) << "pixels unlike the reloaded day's";
  }
}

// Wide ink drawn, restyled and taken away stroke by stroke, each drawn at once: what the canvas
// draws again reaches as far as each stroke's ink does, so the picture is the reloaded day's.
TEST(CanvasViewTest, WideAndHighlightedInkChangedStrokeByStrokeShowsAsAfterAReload) {
  for (const float deviceScale : {1.f, 2.f}) {
    SCOPED_TRACE(::testing::Message() << "device scale " << deviceScale);
    CanvasWindow w(deviceScale);
    auto& c = *w.canvas;
    c.SetView({{-15, 20}, 1.25f});
    c.Day().AddCard({"card_1", "[] milk", {30, 30, 150, 90}, 3, {}});
    w.window->Render();
    tools::StyleChoice style;
    style.Width = sheet::stroke::WidestWidth;
    tools::AddStroke(c.Day(), {20, 60}, {300, 60}, 0, style);
    w.window->Render();
    style.Highlighting = true;
    tools::AddStroke(c.Day(), {100, 0}, {110, 200}, 0, style);
    tools::AddStroke(c.Day(), {110, 200}, {200, 220}, 2, style);
    w.window->Render();
    const auto narrow = c.Day().AddStroke({c.Day().GenerateStrokeID(), {{{40, 150}, {250, 150}}}});
    w.window->Render();
    sheet::stroke::Restyle(c.Day(), *narrow, 1, sheet::stroke::WidestWidth);
    w.window->Render();
    const auto wide = c.Day().StrokeWithID(1);
    ASSERT_TRUE(wide);
    c.Day().RemoveStroke(*wide);
    const toolkit::Image live = w.window->Render();

    c.ShowDay(Reloaded(c.Day()));
    EXPECT_EQ(Differing(w.window->Render(), live), 0) << "pixels unlike the reloaded day's";
  }
}

// A day shown a moment ago comes back from its kept scene exactly as it looked, and drawn anew
// when it changed while it was away; the focus never stays with a card of a day left.
TEST(CanvasViewTest, ADayShownAgainLooksAsBeforeAndShowsChangesMadeMeanwhile) {
  for (const float deviceScale : {1.f, 2.f}) {
    SCOPED_TRACE(::testing::Message() << "device scale " << deviceScale);
    CanvasWindow w(deviceScale);
    auto& c = *w.canvas;
    auto monday = std::make_shared<model::Day>(), tuesday = std::make_shared<model::Day>();
    const ViewTransform view{{10, -5}, 1};
    monday->SetView(view);
    c.ShowDay(monday);
    const auto card = monday->AddCard({"card_1", "[] milk", {30, 30, 150, 90}, 0, {}});
    tools::AddStroke(c.Day(), {0, 60}, {300, 60}, 0);
    w.window->Focus(c.CardWidget(card));
    w.window->Unfocus();
    const toolkit::Image mondayLooks = w.window->Render();
    w.window->Focus(c.CardWidget(card));

    c.ShowDay(tuesday);
    EXPECT_EQ(w.window->Focused(), nullptr) << "typing would go to a card of the day left";
    EXPECT_EQ(c.View(), ViewTransform{}) << "the day shown takes its own view";
    c.SetView({{-40, 30}, 2});
    tuesday->AddCard({"card_1", "elsewhere", {300, 200, 90, 60}, 0, {}});
    const toolkit::Image tuesdayLooks = w.window->Render();
    c.ShowDay(monday);
    EXPECT_EQ(c.View(), view) << "a zoom of the other day reached this one";
    EXPECT_EQ(Differing(w.window->Render(), mondayLooks), 0);
    c.ShowDay(tuesday);
    EXPECT_EQ(c.View(), (ViewTransform{{-40, 30}, 2}));
    EXPECT_EQ(Differing(w.window->Render(), tuesdayLooks), 0);

    monday->RemoveCard(card);
    c.ShowDay(monday);
    const toolkit::Image changed = w.window->Render();
    c.ShowDay(Reloaded(*monday));
    EXPECT_EQ(Differing(w.window->Render(), changed), 0) << "a change made while the day was away is missing";
  }
}

TEST(CanvasViewTest, CardsOffScreenAreHiddenAndShowWhenPannedIntoView) {
  CanvasWindow w;
  auto& c = *w.canvas;
  const auto key = c.Day().AddCard({"card", "", {900, 90, 90, 60}, 0, {}});
  w.window->Render();
  EXPECT_FALSE(c.CardWidget(key)->Visible());
  toolkit::Drag(*w.window, {550, 300}, {100, 300}, 15, MouseButton::Secondary);  // the sheet moves 450 left
  const auto& frame = w.window->Render();
  EXPECT_TRUE(c.CardWidget(key)->Visible());
  EXPECT_EQ(c.CardWidget(key)->Position(), (Point{450, 90}));
  EXPECT_EQ(frame.At(495, 125), theme::CardBg);
  EXPECT_EQ(frame.At(440, 125), theme::GridBg) << "nothing left of the card";
}

// A right-drag through the window's dispatch moves the whole picture (grid, strokes, cards) by the
// same whole pixels, and what comes into view (a card, strokes above it that lay off screen) is
// drawn as a fresh frame draws it, at device scales 1 and 2.
TEST(CanvasViewTest, APanShiftsEverythingByTheSameWholePixels) {
  for (const float deviceScale : {1.f, 2.f}) {
    SCOPED_TRACE(::testing::Message() << "device scale " << deviceScale);
    CanvasWindow w(deviceScale);
    auto& c = *w.canvas;
    tools::AddStroke(c.Day(), {40, 40}, {400, 300}, 0);
    c.Day().AddCard({"on screen", "[] one", {200, 60, 150, 90}, 0, {}});
    c.Day().AddCard({"off screen", "- two", {700, 320, 150, 90}, 0, {}});
    tools::AddStroke(c.Day(), {650, 300}, {900, 380}, 0);  // over the second card
    const toolkit::Image before = w.window->Render();

    toolkit::Drag(*w.window, {500, 400}, {322, 347}, 9, MouseButton::Secondary);  // 178 left, 53 up
    const toolkit::Image after = w.window->Render();
    EXPECT_EQ(c.View().Offset, (Point{-178, -53}));
    const int dx = int(-178 * deviceScale), dy = int(-53 * deviceScale);
    int moved = 0, differ = 0;
    for (int y = 0; y < after.Height(); ++y) {
      for (int x = 0; x < after.Width(); ++x) {
        const int fromX = x - dx, fromY = y - dy;
        if (fromX >= before.Width() || fromY >= before.Height()) continue;
        ++moved;
        differ += after.At(x, y) != before.At(fromX, fromY);
      }
    }
    EXPECT_GT(moved, 0);
    EXPECT_EQ(differ, 0) << "pixels that did not move with the sheet";
    EXPECT_EQ(Differing(after, w.window->Capture()), 0) << "pixels unlike a fresh frame";
  }
}

TEST(CanvasViewTest, PlacesCardsAndLinesFromWorldCoordinates) {
  CanvasWindow w;
  auto& c = *w.canvas;
  const auto key = c.Day().AddCard({"card", "", {30, 60, 90, 60}, 0, {}});
  tools::AddStroke(c.Day(), {0, 0}, {30, 15}, 0);
  c.ShowGhost(geometry::Rect{60, 0, 30, 30});

  struct Case {
    Point offset;
    float scale;
    Point cardPos;
    toolkit::Extent cardSize;
    Point lineMiddle;
    float lineWidth;
    Point ghostPos;
    toolkit::Extent ghostSize;
  };
  const Case cases[] = {
      {{10, 10}, 1, {40, 70}, {90, 60}, {25, 17.5f}, 2.5f, {70, 10}, {30, 30}},
      {{-20, 5}, 2, {40, 125}, {180, 120}, {10, 20}, 5, {100, 5}, {60, 60}},
  };
  for (const auto& k : cases) {
    c.SetView({k.offset, k.scale});
    const auto& frame = w.window->Render();
    EXPECT_EQ(c.CardWidget(key)->Position(), k.cardPos);
    EXPECT_EQ(c.CardWidget(key)->Size(), k.cardSize);
    const int mx = int(k.lineMiddle.X), my = int(k.lineMiddle.Y);
    EXPECT_EQ(frame.At(mx, my), theme::InkGrey) << "the line";
    // The glow, twice the line's width, hides the grid beside the line.
    const int beside = int(std::ceil(0.75f * k.lineWidth));
    EXPECT_EQ(frame.At(mx, my - beside), theme::GridBg) << "the glow";
    EXPECT_EQ(c.Ghost().Position(), k.ghostPos);
    EXPECT_EQ(c.Ghost().Size(), k.ghostSize);
  }
}

}  // namespace
}  // namespace sorvel::canvas
