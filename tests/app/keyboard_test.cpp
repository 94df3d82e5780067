// The main window's keys for making cards and leaving: N makes a card at the pointer (or the
// middle of the sheet) ready for typing, as a double click on empty sheet does with the select
// tool; Escape closes the calendar or the search panel before it touches the sheet; Ctrl+Q closes
// the window.
#include <gtest/gtest.h>

#include <filesystem>

#include "main_window.h"
#include "tools/card_tool.h"

namespace sorvel::app {
namespace {

using toolkit::Point;

class KeyboardTest : public ::testing::Test, protected testing::MainWindowFixture {
 protected:
  KeyboardTest() {
    openMainWindow(dates::DateTime::Local(2026, 12, 16, 10, 0, 0));
    setupKeyboardShortcuts(*window, content.Days, content.Frame);
    addSearchShortcut(*window, content.Search);
    // A view off the grid's origin, so that a card placed by screen units alone would be caught.
    canvas().SetView({{17, -8}, 1.5f});
  }
  ~KeyboardTest() override { content.Search->WaitForRefresh(); }

  // N as the platform sends it: the key, then its character.
  void pressN() {
    window->InjectKey("N");
    window->InjectCharacter('n');
  }
  canvas::SorvelCanvas& canvas() { return content.Days->Canvas(); }
  model::Day& day() { return canvas().Day(); }
  // The cards of the day, bottom to top.
  std::vector<model::Card> cards() {
    std::vector<model::Card> out;
    for (const auto& [key, item] : day().Items())
      if (const auto* card = std::get_if<model::Card>(&item)) out.push_back(*card);
    return out;
  }
  // The newest card is at the grid cell under `screen`, of the placed size, and takes typing.
  void expectNewCardAt(Point screen) {
    ASSERT_FALSE(cards().empty());
    const Point at = canvas().View().ToWorld(screen);
    const float cell = canvas::GridSize;
    const geometry::Rect expected{canvas().Snap(at.X), canvas().Snap(at.Y), tools::PlacedCardColumns * cell,
                                  tools::PlacedCardRows * cell};
    EXPECT_EQ(cards().back().Area, expected);
    const std::string before = cards().back().Text;
    window->InjectCharacter('k');
    EXPECT_EQ(cards().back().Text, before + "k") << "the new card has the keyboard";
  }
};

TEST_F(KeyboardTest, NMakesAFocusedCardAtThePointerOrTheMiddle) {
  pressN();
  ASSERT_EQ(cards().size(), 1u);
  EXPECT_EQ(cards()[0].Text, "") << "the key that made the card is not typed into it";
  expectNewCardAt(canvas().Middle());

  pressN();
  EXPECT_EQ(cards().size(), 1u);
  EXPECT_EQ(cards()[0].Text, "kn") << "a card being edited keeps its letters";
  window->InjectKey(toolkit::keys::Escape);
  window->InjectMouseMove({130, 170});
  pressN();
  ASSERT_EQ(cards().size(), 2u);
  expectNewCardAt({130, 170});
  window->InjectKey(toolkit::keys::Escape);
  window->InjectKey("N", toolkit::ModShift);
  EXPECT_EQ(cards().size(), 2u) << "only the plain key";
}

TEST_F(KeyboardTest, NOverTheOpenCalendarClosesItSoTheNewCardShows) {
  content.Frame->ToggleCalendar();
  driver->Advance(std::chrono::seconds(1));
  ASSERT_TRUE(content.Frame->BottomTabExpanded());
  pressN();
  EXPECT_FALSE(content.Frame->BottomTabExpanded());
  ASSERT_EQ(cards().size(), 1u);
  expectNewCardAt(canvas().Middle());
}

TEST_F(KeyboardTest, DoubleClickOnEmptySheetWithTheSelectToolMakesACard) {
  canvas().SetTool(tools::ToolSelect);
  toolkit::Tap(*window, {200, 300});
  driver->Advance(std::chrono::milliseconds(500));
  toolkit::Tap(*window, {200, 300});
  EXPECT_TRUE(cards().empty()) << "clicks too far apart in time";
  driver->Advance(std::chrono::milliseconds(100));
  toolkit::Tap(*window, {203, 297});
  ASSERT_EQ(cards().size(), 1u);
  expectNewCardAt({203, 297});

  // On the card, or elsewhere after a click on it, a double click makes nothing.
  window->InjectKey(toolkit::keys::Escape);
  const Point onCard = canvas().View().ToScreen({cards()[0].Area.X + 10, cards()[0].Area.Y + 10});
  toolkit::Tap(*window, onCard);
  toolkit::Tap(*window, onCard);
  driver->Advance(std::chrono::seconds(1));
  toolkit::Tap(*window, {400, 120});
  toolkit::Tap(*window, {410, 120});
  EXPECT_EQ(cards().size(), 1u) << "clicks too far apart on the sheet";

  canvas().SetTool(tools::ToolErase);
  driver->Advance(std::chrono::seconds(1));
  toolkit::Tap(*window, {400, 120});
  toolkit::Tap(*window, {400, 120});
  EXPECT_EQ(cards().size(), 1u) << "only the select tool";
}

TEST_F(KeyboardTest, EscapeClosesTheCalendarOrTheSearchFirst) {
  canvas().SetTool(tools::ToolSelect);
  const model::ItemKey stroke = *day().AddStroke({0, {{{0, 0}, {90, 0}}}});
  canvas().SetSelection({stroke});
  const model::ItemKeys selected{stroke};

  content.Frame->ToggleCalendar();
  driver->Advance(std::chrono::seconds(1));
  ASSERT_TRUE(content.Frame->BottomTabExpanded());
  window->InjectKey(toolkit::keys::Escape);
  EXPECT_FALSE(content.Frame->BottomTabExpanded());
  driver->Advance(std::chrono::seconds(1));

  window->InjectKey("F", toolkit::ModControl);
  ASSERT_TRUE(content.Search->Panel()->IsOpen());
  window->InjectKey(toolkit::keys::Escape);
  EXPECT_FALSE(content.Search->Panel()->IsOpen());

  EXPECT_EQ(canvas().Selection(), selected) << "neither Escape reached the sheet";
  EXPECT_EQ(canvas().CurrentTool, tools::ToolSelect);
  window->InjectKey(toolkit::keys::Escape);
  EXPECT_TRUE(canvas().Selection().empty()) << "with nothing open Escape is the sheet's again";
}

TEST_F(KeyboardTest, CtrlQClosesTheWindowAlsoWhileACardIsEdited) {
  pressN();
  window->InjectKey("Q", toolkit::ModControl);
  EXPECT_TRUE(window->Closed());
  EXPECT_EQ(cards().size(), 1u);
}

}  // namespace
}  // namespace sorvel::app
