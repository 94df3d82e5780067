// The selection's keys in the main window: with no card focused they act on the sheet's selection
// (each one undo step), Escape clears it before it chooses a tool; while a card is edited every one
// of them goes to the card's text instead.
#include "app/selection_keys.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "app/startup.h"
#include "cards/sorv_widget.h"
#include "temp_config.h"
#include "toolkit/headless_driver.h"

namespace sorvel::app {
namespace {

using toolkit::ModControl;
using toolkit::ModNone;

// Builds the main window over a canvas holding one card and one stroke, then injects key presses
// and reads the results from the day, the canvas's selection, its current tool and the window's
// focus. Where a key ends up depends on whether a card has the focus: one test leaves the card
// unfocused, the other focuses it while the stroke is selected, so that a key taken by the wrong
// receiver would show. The configuration folder is declared first, so it is in place before the
// app is made and removed after the days are gone.
class SelectionKeysTest : public ::testing::Test {
 protected:
  SelectionKeysTest() : app(std::string(AppID), std::make_unique<toolkit::HeadlessDriver>()) {
    std::filesystem::create_directories(config.Days());
    window = setupMainWindow(app);
    days = setupDays(dates::DateTime::Local(2026, 12, 16, 10, 0, 0));
    window->SetContent(days->CanvasPtr());
    setupKeyboardShortcuts(*window, days);
    window->Show();
    card = day().AddCard({"card_1", "ab", {60, 60, 90, 60}, 0, {}});
    stroke = *day().AddStroke({0, {{{300, 300}, {400, 300}}}});
  }

  canvas::SorvelCanvas& canvas() { return days->Canvas(); }
  model::Day& day() { return canvas().Day(); }
  void key(std::string_view name, toolkit::Modifiers mods = ModNone) { window->InjectKey(name, mods); }

  testing::TempConfig config;
  toolkit::App app;
  std::shared_ptr<toolkit::Window> window;
  std::shared_ptr<Days> days;
  model::ItemKey card = 0, stroke = 0;
};

TEST_F(SelectionKeysTest, KeysActOnTheSelectionEachOneUndoStep) {
  key("A", ModControl);
  EXPECT_EQ(canvas().Selection(), (model::ItemKeys{card, stroke}));
  key(toolkit::keys::Right);
  key(toolkit::keys::Down);
  // Each arrow moves the items by 30: the card goes from (60, 60) to (90, 90), the stroke's start
  // from (300, 300) to (330, 330).
  EXPECT_EQ(day().FindCard(card)->Area, (geometry::Rect{90, 90, 90, 60}));
  EXPECT_EQ(day().FindStroke(stroke)->Segments[0].P1, (geometry::Point{330, 330}));
  key("D", ModControl);
  EXPECT_EQ(day().Items().size(), 4u);
  key(toolkit::keys::Delete);
  EXPECT_EQ(day().Items().size(), 2u) << "the duplicates went, the originals stay";
  // Four undos for four changes: right, down, duplicate and delete.
  for (int undo = 0; undo < 4; ++undo) key("Z", ModControl);
  EXPECT_EQ(day().FindCard(card)->Area, (geometry::Rect{60, 60, 90, 60}));
  EXPECT_EQ(day().Items().size(), 2u);

  canvas().SetSelection({stroke});
  key(toolkit::keys::Escape);
  EXPECT_TRUE(canvas().Selection().empty());
  EXPECT_EQ(canvas().CurrentTool, tools::ToolSelect) << "the first Escape only clears the selection";
  key(toolkit::keys::Escape);
  EXPECT_EQ(canvas().CurrentTool, tools::ToolCard);
}

TEST_F(SelectionKeysTest, AnEditedCardKeepsEveryKey) {
  canvas().SetSelection({stroke});
  canvas().FocusCard(card);
  // The caret starts at the end of "ab": Backspace leaves "a", Left steps before it, and Delete
  // removes it.
  key(toolkit::keys::Backspace);
  key(toolkit::keys::Left);
  key(toolkit::keys::Delete);
  EXPECT_EQ(day().FindCard(card)->Text, "") << "both letters went from the text";
  key("A", ModControl);
  key("D", ModControl);
  key(toolkit::keys::Down);
  // Had the sheet taken these keys, Ctrl+A would have selected both items, Ctrl+D added a copy and
  // Down moved the stroke.
  EXPECT_EQ(canvas().Selection(), (model::ItemKeys{stroke}));
  EXPECT_EQ(day().Items().size(), 2u);
  EXPECT_EQ(day().FindStroke(stroke)->Segments[0].P1, (geometry::Point{300, 300}));
  key(toolkit::keys::Escape);
  EXPECT_EQ(window->Focused(), nullptr) << "Escape ended the editing";
  EXPECT_EQ(canvas().Selection(), (model::ItemKeys{stroke}));
  EXPECT_EQ(canvas().CurrentTool, tools::ToolSelect);
}

}  // namespace
}  // namespace sorvel::app
