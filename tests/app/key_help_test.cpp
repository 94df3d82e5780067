// The key sheet in the main window as the program builds it: F1 and Ctrl+/ open it over
// everything, also while a card is being edited; while open it takes the plain keys and the
// pointer, so nothing behind it acts; Escape, F1 or a click closes it and the card edits again.
#include <gtest/gtest.h>

#include "app/key_help.h"
#include "app/startup.h"
#include "cards/sorv_widget.h"
#include "system/wall_clock.h"
#include "temp_config.h"
#include "theme/theme.h"
#include "toolkit/app.h"
#include "toolkit/headless_driver.h"

namespace sorvel::app {
namespace {

using toolkit::ModControl;
using toolkit::ModNone;

// The fixture goes through the program's own setup functions, so the tests meet the key sheet
// wired as in a real run. addKeySheet takes the days' canvas and gives back two things: the sheet,
// kept to ask whether it is open, and the content, which must go into the window for the sheet to
// be shown.
class KeyHelpTest : public ::testing::Test {
 protected:
  KeyHelpTest() : app(std::string(AppID), std::make_unique<toolkit::HeadlessDriver>()) {
    app.SetTheme(theme::NewSorvelTheme());
    window = setupMainWindow(app);
    days = setupDays(dates::DateTime::At(system::Now()));
    setupKeyboardShortcuts(*window, days);
    auto added = addKeySheet(*window, days->CanvasPtr());
    sheet = added.Sheet;
    window->SetContent(added.Content);
    window->Show();
    window->Render();
  }

  canvas::SorvelCanvas& canvas() { return days->Canvas(); }
  void key(std::string_view name, toolkit::Modifiers mods = ModNone) { window->InjectKey(name, mods); }

  // Declared first, so it is constructed before the app and the days and destroyed after them.
  testing::TempConfig config;
  toolkit::App app;
  std::shared_ptr<toolkit::Window> window;
  std::shared_ptr<Days> days;
  std::shared_ptr<ui::KeySheet> sheet;
};

TEST_F(KeyHelpTest, OpensOnF1OrCtrlSlashAndClosesOnEscapeF1OrAClick) {
  struct Case {
    std::string open;
    toolkit::Modifiers openMods;
    std::string close;  // empty: a click
    toolkit::Modifiers closeMods;
  };
  const Case cases[] = {{"F1", ModNone, "Escape", ModNone},
                        {"F1", ModNone, "F1", ModNone},
                        {"Slash", ModControl, "Slash", ModControl},
                        {"Slash", ModControl, "", ModNone}};
  // All cases share one window, so each must leave the sheet closed: otherwise the next opening
  // key would close it instead.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.open + " then " + (c.close.empty() ? "a click" : c.close));
    key(c.open, c.openMods);
    ASSERT_TRUE(sheet->IsOpen());
    EXPECT_EQ(window->Focused().get(), static_cast<toolkit::SceneObject*>(sheet.get()));
    if (c.close.empty()) toolkit::Tap(*window, {300, 250});
    else key(c.close, c.closeMods);
    EXPECT_FALSE(sheet->IsOpen());
    // Nothing had the focus before the sheet opened, so nothing has it afterwards.
    EXPECT_EQ(window->Focused(), nullptr);
  }
  EXPECT_TRUE(canvas().Day().Items().empty()) << "the click that closed the sheet made no card";
}

TEST_F(KeyHelpTest, WhileOpenNothingBehindActsAndTheEditedCardEditsAgainAfter) {
  const auto card = canvas().Day().AddCard({"card_1", "ab", {60, 60, 90, 60}, 0, {}});
  canvas().FocusCard(card);
  const auto widget = canvas().CardWidget(card);
  ASSERT_EQ(window->Focused().get(), static_cast<toolkit::SceneObject*>(widget.get()));
  key("F1");
  ASSERT_TRUE(sheet->IsOpen()) << "the card being edited leaves F1 to the window";
  // Remembered rather than named, so the check holds whichever tool the canvas starts with.
  const tools::ToolType tool = canvas().CurrentTool;
  // Three kinds of input follow, each with its own check: a key against the tool, a character
  // against the card's text, a drag against the number of items.
  key("2");
  window->InjectCharacter(U'x');
  toolkit::Drag(*window, {300, 300}, {400, 380});
  EXPECT_EQ(canvas().CurrentTool, tool);
  EXPECT_EQ(canvas().Day().Items().size(), 1u);
  EXPECT_EQ(canvas().Day().FindCard(card)->Text, "ab");
  key("Escape");
  EXPECT_FALSE(sheet->IsOpen());
  EXPECT_EQ(window->Focused().get(), static_cast<toolkit::SceneObject*>(widget.get()));
  // The letter lands behind "ab", so the card got back its typing position as well as the focus.
  window->InjectCharacter(U'c');
  EXPECT_EQ(canvas().Day().FindCard(card)->Text, "abc");
}

}  // namespace
}  // namespace sorvel::app
