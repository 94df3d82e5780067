// The chosen style on the real canvas: new cards and strokes take it, choosing restyles the
// selection in one undoable step that keeps the items' order and the selection, and the steps the
// style keys take go round each table.
#include <gtest/gtest.h>

#include "../canvas/canvas_window.h"
#include "cards/sorv_widget.h"
#include "model/history.h"
#include "sheet/card/style.h"
#include "sheet/day_file.h"
#include "tools/card_tool.h"
#include "tools/style_choice.h"

namespace sorvel::tools {
namespace {

using canvas::Point;
using toolkit::MouseButton;
namespace ink = sheet::stroke;

// Drives the card and draw tools through pointer events and reads the results from the day. The
// style lives on the canvas, so a test sets it there before it draws.
class StyleChoiceTest : public ::testing::Test {
 protected:
  canvas::SorvelCanvas& canvas() { return *w.canvas; }
  model::Day& day() { return canvas().Day(); }
  // Passes through the midpoint on the way, so the tools see a movement in progress and not just
  // its two ends.
  void drag(Point from, Point to) {
    w.window->InjectMouseButton(from, MouseButton::Primary, true);
    w.window->InjectMouseMove({(from.X + to.X) / 2, (from.Y + to.Y) / 2});
    w.window->InjectMouseMove(to);
    w.window->InjectMouseButton(to, MouseButton::Primary, false);
  }
  // The newest item of the day.
  const model::Day::Item& newest() { return std::prev(day().Items().end())->second; }

  canvas::testing::CanvasWindow w;
};

TEST_F(StyleChoiceTest, NewCardsAndStrokesTakeTheChosenStyle) {
  StyleChoice chosen;
  chosen.CardColor = 3;
  chosen.PenInk = 1;
  chosen.Width = 7;
  canvas().SetStyle(chosen);

  canvas().SetTool(ToolCard);
  drag({60, 60}, {200, 150});
  EXPECT_EQ(std::get<model::Card>(newest()).ColorIndex, 3) << "a drawn card";
  // The second way to make a card, without a drag, must read the same style.
  MakeCardAt(canvas(), {300, 300});
  EXPECT_EQ(std::get<model::Card>(newest()).ColorIndex, 3) << "a placed card";

  canvas().SetTool(ToolDraw);
  drag({100, 400}, {300, 420});
  const auto& pen = std::get<model::Stroke>(newest());
  EXPECT_EQ(std::pair(pen.ColorIndex, pen.Width), std::pair(int64_t{1}, 7.f));
  chosen.Highlighting = true;
  canvas().SetStyle(chosen);
  drag({100, 450}, {300, 470});
  const auto& highlighter = std::get<model::Stroke>(newest());
  // The width of 7 is shared with the pen but the ink is not: the highlighter uses its own first
  // ink, although the pen's is still set to 1.
  EXPECT_EQ(std::pair(highlighter.ColorIndex, highlighter.Width), std::pair(ink::HighlighterBase, 7.f));
}

// Each stroke and card goes into the file in its own colour index and width, and comes back so.
TEST_F(StyleChoiceTest, TheChosenStylesGoThroughASaveAndAReload) {
  canvas().SetTool(ToolDraw);
  drag({100, 400}, {300, 420});
  // Steps the card colour from 0 to 2 and the width from 2.5 to 4, then picks a highlighter ink.
  // The stroke above was drawn before this and must keep the default style.
  canvas().SetStyle(WithInk(StepWidth(StepCardColor(canvas().Style(), 2), 1), ink::HighlighterBase + 3));
  drag({100, 450}, {300, 470});
  MakeCardAt(canvas(), {300, 100});
  const storage::WorkspaceState saved = sheet::ToWorkspaceState(day(), day().View(), "2025-03-07");
  std::vector<std::pair<int64_t, float>> inks;
  for (const storage::StrokeData& s : saved.Strokes) inks.emplace_back(s.ColorIdx, s.Width);
  EXPECT_EQ(inks, (std::vector<std::pair<int64_t, float>>{{0, 2.5f}, {ink::HighlighterBase + 3, 4}}))
      << "the default style is the file's 0 and 2.5";
  ASSERT_EQ(saved.Cards.size(), 1u);
  EXPECT_EQ(saved.Cards[0].ColorIdx, 2);
  model::Day reloaded;
  sheet::LoadWorkspaceState(reloaded, saved);
  // The reloaded day is written with the same view and day name, so a difference can come only
  // from the items.
  EXPECT_EQ(sheet::ToWorkspaceState(reloaded, day().View(), "2025-03-07"), saved);
}

TEST_F(StyleChoiceTest, ChoosingRestylesTheSelectionInOneStepKeepingOrderAndSelection) {
  // The two cards overlap, so their order in the day decides which is drawn on top. A restyle that
  // removed and re-added a card would bring it to the front.
  const auto under = day().AddCard({"card_1", "[] milk", {30, 30, 150, 90}, 0, {}});
  const auto other = day().AddCard({"card_2", "", {60, 60, 150, 90}, 0, {}});
  const auto stroke = *day().AddStroke({1, {{{0, 200}, {300, 200}}}});
  // Its ink and width differ from the defaults and from the values chosen below, so an unwanted
  // restyle would show.
  const auto unselected = *day().AddStroke({2, {{{0, 250}, {300, 250}}}, 4, 1.5f});
  w.window->Render();
  canvas().SetSelection({under, stroke});
  model::History history([] { return model::History::TimePoint{}; });
  // Listening starts once the items exist, so only the style choices reach the history.
  day().AddListener([&](const model::Change& change) { history.Record(day(), change); });
  std::vector<model::ItemKey> order;
  for (const auto& [key, item] : day().Items()) order.push_back(key);

  ChooseStyle(canvas(), StepCardColor(canvas().Style(), 2));
  EXPECT_EQ(day().FindCard(under)->ColorIndex, 2);
  EXPECT_EQ(day().FindCard(other)->ColorIndex, 0);
  EXPECT_EQ(canvas().CardWidget(under)->Background().FillColor(), sheet::card::FaceColor(2)) << "shown so";
  EXPECT_EQ(day().FindStroke(stroke)->ColorIndex, 0) << "a card colour leaves ink alone";
  // One choice changes both ink and width, from 0 to 5 and from 2.5 to 7, and must still make a
  // single step.
  ChooseStyle(canvas(), StepWidth(StepInk(canvas().Style(), 5), 2));
  EXPECT_EQ(std::pair(day().FindStroke(stroke)->ColorIndex, day().FindStroke(stroke)->Width), std::pair(int64_t{5}, 7.f));
  EXPECT_EQ(std::pair(day().FindStroke(unselected)->ColorIndex, day().FindStroke(unselected)->Width),
            std::pair(int64_t{4}, 1.5f));
  EXPECT_EQ(day().FindCard(under)->ColorIndex, 2) << "ink leaves the card colour alone";

  std::vector<model::ItemKey> after;
  for (const auto& [key, item] : day().Items()) after.push_back(key);
  EXPECT_EQ(after, order) << "each item keeps its place in the drawing order";
  EXPECT_EQ(canvas().Selection(), (model::ItemKeys{under, stroke}));
  EXPECT_EQ(history.UndoCount(), 2u);
  // The first undo takes back ink and width together; the card's colour belongs to the earlier
  // step and goes with the second.
  history.Undo(day());
  EXPECT_EQ(day().FindStroke(stroke)->ColorIndex, 0);
  EXPECT_EQ(day().FindStroke(stroke)->Width, 2.5f);
  history.Undo(day());
  EXPECT_EQ(day().FindCard(under)->ColorIndex, 0);
  EXPECT_EQ(canvas().CardWidget(under)->Background().FillColor(), sheet::card::FaceColor(0));

  canvas().SetSelection({});
  ChooseStyle(canvas(), StepCardColor(canvas().Style(), 1));
  // Both earlier steps were undone, so the count is already 0, and a change recorded by this
  // choice would raise it to 1.
  EXPECT_EQ(history.UndoCount(), 0u) << "with nothing selected a choice changes no item";
}

// A stroke whose segments a file gave inks of their own keeps the part of them a choice leaves
// alone, and becomes one ink when every segment has the same.
TEST_F(StyleChoiceTest, ChoosingAWidthKeepsEachSegmentsOwnInkAndAnInkUnifiesThem) {
  model::Stroke mixed{1, {{{0, 200}, {100, 200}}, {{100, 200}, {200, 200}}}, 1, 1.5f};
  // One entry for each segment, in the segments' order; the stroke's own colour and width match
  // the first.
  mixed.SegmentInks = {{1, 1.5f}, {3, 4}};
  const auto key = *day().AddStroke(std::move(mixed));
  w.window->Render();
  canvas().SetSelection({key});
  // The style handed over holds a pen ink of 0 as well, but only the width was stepped, so the
  // segments keep 1 and 3 and both take the width 7.
  ChooseStyle(canvas(), StepWidth(canvas().Style(), 2));
  EXPECT_EQ(day().FindStroke(key)->SegmentInks, (std::vector<model::SegmentInk>{{1, 7}, {3, 7}}));
  ChooseStyle(canvas(), StepInk(canvas().Style(), 2));
  const model::Stroke& unified = *day().FindStroke(key);
  // Once both segments are {2, 7} the list is emptied and the stroke's own colour and width speak
  // for all of them.
  EXPECT_TRUE(unified.SegmentInks.empty());
  EXPECT_EQ(std::pair(unified.ColorIndex, unified.Width), std::pair(int64_t{2}, 7.f));
}

TEST(StyleSteps, EachTableGoesRoundAndThePenAndHighlighterKeepTheirInks) {
  StyleChoice choice;
  // One step back from the first entry, 0, wraps to the last index and not to -1.
  EXPECT_EQ(StepCardColor(choice, -1).CardColor, int64_t(sheet::card::Faces.size()) - 1);
  EXPECT_EQ(StepInk(choice, -1).PenInk, int64_t(ink::PenInks.size()) - 1);
  EXPECT_EQ(StepWidth(choice, 1).Width, ink::Widths[2]);
  EXPECT_EQ(StepWidth(StepWidth(choice, 2), 1).Width, ink::Widths[0]) << "past the widest, the narrowest";
  choice.Width = 3;  // from a file, between two widths of the table
  // A width that is not in the table steps to the next wider entry, so 3 goes to 4 and does not
  // skip past it.
  EXPECT_EQ(StepWidth(choice, 1).Width, ink::Widths[2]);

  StyleChoice pen = StepInk(StyleChoice{}, 3);
  StyleChoice highlighter = pen;
  highlighter.Highlighting = true;
  // While highlighting, a step moves the highlighter's ink and wraps within its own range, from
  // the first to the last, without running into the pen's inks.
  highlighter = StepInk(highlighter, -1);
  EXPECT_EQ(highlighter.InkColor(), ink::InkCount - 1) << "the highlighter's last ink";
  EXPECT_EQ(highlighter.PenInk, 3) << "the pen's is kept for the way back";
  // Index 6 lies among the pen's inks, so choosing it also switches highlighting off.
  EXPECT_EQ(WithInk(highlighter, 6).InkColor(), 6);
  EXPECT_FALSE(WithInk(highlighter, 6).Highlighting);
}

}  // namespace
}  // namespace sorvel::tools
