// Cards on the canvas growing with their text through the real card widget: in whole cells as rows
// are typed, pasted or deleted, never below the height they were given, the growth undone with the
// typing; a card resized too short keeps scrolling, and leaving a card shows its first rows again.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "canvas/canvas.h"
#include "canvas_window.h"
#include "cards/sorv_widget.h"
#include "model/history.h"
#include "sheet/card/measures.h"
#include "toolkit/window.h"

namespace sorvel::canvas {
namespace {

using sheet::card::CardPadding;
using testing::CanvasWindow;
namespace keys = toolkit::keys;

class CardGrowthTest : public ::testing::Test {
 protected:
  CardGrowthTest() {
    day().AddListener([this](const model::Change& change) { history.Record(day(), change); });
  }

  model::Day& day() { return w.canvas->Day(); }
  const geometry::Rect& area() { return day().FindCard(key)->Area; }
  std::shared_ptr<cards::SorvWidget> widget() { return w.canvas->CardWidget(key); }

  void addCard(geometry::Rect at, std::string text = "") {
    key = day().AddCard({day().NewCardID(), std::move(text), at, 0, {}});
    w.window->Render();
  }
  void focus() {
    w.window->Focus(widget());
    widget()->SelectText(widget()->Layout().Lines.back().End, widget()->Layout().Lines.back().End);
  }
  // Characters typed one by one, a line feed by Return.
  void type(std::u32string_view typed) {
    for (char32_t c : typed) {
      if (c == U'\n') w.window->InjectKey(keys::Return);
      else w.window->InjectCharacter(c);
    }
  }
  float rowsHeight() { return widget()->Layout().Height; }
  // Every row shows, in no more whole cells than that takes, and none below `floor`.
  void expectFits(float floor, const std::string& context) {
    w.window->Render();
    const float needed = rowsHeight() + 2 * CardPadding;
    EXPECT_GE(area().Height, needed) << context;
    EXPECT_TRUE(area().Height == floor || area().Height - GridSize < needed) << context << ": " << area().Height;
    EXPECT_GE(area().Height, floor) << context;
    EXPECT_EQ(area().Height, GridSize * std::round(area().Height / GridSize)) << context;
    EXPECT_EQ(widget()->ScrollOffset(), 0) << context;
  }

  CanvasWindow w;
  model::History history{[] { return model::History::TimePoint{}; }};
  model::ItemKey key = 0;
};

TEST_F(CardGrowthTest, TypingGrowsTheCardInWholeCellsAndDeletingShrinksItToTheHeightItHad) {
  const struct {
    const char* name;
    geometry::Rect at;
    float scale;
    std::u32string typed;
  } cases[] = {
      {"rows typed into a card that fits its text", {60, 60, 150, 60}, 1, U"milk\n[] eggs\n- bread\nand so on\nfive"},
      {"at twice the size", {60, 60, 150, 90}, 2, U"one\ntwo\nthree\nfour"},
      {"words wrapped in a narrow card", {30, 30, 120, 60}, 1, U"a long line of words that wraps over rows"},
      {"a card from a click, widened to hold words", {30, 30, 30, 30}, 1, U"hello\nworld"},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    day().SetView({{0, 0}, k.scale});
    addCard(k.at);
    focus();
    for (char32_t c : k.typed) {
      type(std::u32string(1, c));
      expectFits(k.at.Height, "typed");
    }
    EXPECT_GT(area().Height, k.at.Height);
    EXPECT_GE(area().Width - 2 * CardPadding, 0);
    for (size_t i = 0; i < k.typed.size(); ++i) {
      w.window->InjectKey(keys::Backspace);
      expectFits(k.at.Height, "deleted");
    }
    // An empty card still shows its one row, which takes two cells.
    EXPECT_EQ(area().Height, std::max(k.at.Height, 2.0f * GridSize));
    EXPECT_EQ((geometry::Point{area().X, area().Y}), (geometry::Point{k.at.X, k.at.Y}));
  }
}

TEST_F(CardGrowthTest, UndoTakesTheGrowthBackWithTheTypingOrThePaste) {
  addCard({60, 60, 150, 60}, "milk");
  focus();
  // One run of typing, wrapped over rows.
  const size_t before = history.UndoCount();
  type(U" and eggs and bread and tea");
  const geometry::Rect grown = area();
  ASSERT_GT(grown.Height, 60);
  EXPECT_EQ(history.UndoCount(), before + 1) << "the growth was no step of its own";
  history.Undo(day());
  EXPECT_EQ(day().FindCard(key)->Text, "milk");
  EXPECT_EQ(area(), (geometry::Rect{60, 60, 150, 60}));
  history.Redo(day());
  EXPECT_EQ(day().FindCard(key)->Text, "milk and eggs and bread and tea");
  EXPECT_EQ(area(), grown);

  toolkit::SetClipboardText("one\ntwo\nthree\nfour\nfive\nsix");
  const size_t steps = history.UndoCount();
  w.window->InjectKey("V", toolkit::ModControl);
  expectFits(60, "pasted");
  EXPECT_EQ(history.UndoCount(), steps + 1);
  history.Undo(day());
  EXPECT_EQ(area(), grown);
  // Typing on after the undo grows from the height the undo left.
  type(U"\nmore");
  expectFits(60, "typed after the undo");
}

TEST_F(CardGrowthTest, ACardResizedTooShortKeepsScrollingAndEscapeShowsItsTop) {
  addCard({60, 60, 150, 180}, "one\ntwo\nthree\nfour\nfive\nsix");
  // The corner handle drawn up by three cells.
  w.window->InjectMouseButton({208, 238}, toolkit::MouseButton::Primary, true);
  for (int i = 0; i < 9; ++i) w.window->InjectMouseMove({208, 238 - 10.0f * (i + 1)});
  w.window->InjectMouseButton({208, 148}, toolkit::MouseButton::Primary, false);
  ASSERT_EQ(area().Height, 90);
  focus();
  type(U"\nseven");
  w.window->Render();
  EXPECT_EQ(area().Height, 90) << "a card made shorter than its rows stays so";
  EXPECT_GT(widget()->ScrollOffset(), 0) << "it scrolls to show the caret";
  w.window->InjectKey(keys::Escape);
  EXPECT_FALSE(widget()->HasFocus());
  EXPECT_EQ(widget()->ScrollOffset(), 0) << "left alone, it shows its first rows";

  // Made tall enough for its rows again, it grows with them once more.
  day().MoveCard(key, {60, 60, 150, 240});
  focus();
  type(U"\neight\nnine\nten\neleven\ntwelve");
  expectFits(240, "grown again");
  EXPECT_GT(area().Height, 240);
}

// A card growing past the window's edge takes the sheet with it: the caret stays in sight, clear
// of the frame over the edges, by a pan alone; typing where the caret shows moves nothing.
TEST_F(CardGrowthTest, TheSheetFollowsTheCaretOfACardGrowingPastTheWindow) {
  addCard({60, 360, 150, 60});
  focus();
  type(U"first");
  const geometry::ViewTransform still = day().View();
  EXPECT_EQ(day().View(), still) << "the caret shows: no pan";
  for (int row = 0; row < 12; ++row) {
    type(U"\nmore");
    w.window->Render();
    const auto caret = widget()->AbsolutePosition().Y + (CardPadding + widget()->Layout().Height) * day().View().Scale;
    EXPECT_LE(caret, 500 - 45 + 1) << "row " << row;
  }
  EXPECT_EQ(day().View().Scale, still.Scale);
  EXPECT_LT(day().View().Offset.Y, still.Offset.Y) << "the sheet moved up";
  EXPECT_EQ(day().View().Offset.X, still.Offset.X);
}

}  // namespace
}  // namespace sorvel::canvas
