// The style control in the main window: its keys step through the card colours, inks and widths
// (a card being edited keeps its letters), the toolbar button opens and closes the panel beside the
// column, a swatch names itself and a tap on it chooses it for new items and the selection, and
// the button's preview and the panel's marks follow every choice; in the whole window the panel
// closes on Escape, on a press elsewhere (which does what it does there) and as another panel opens,
// and the month calendar closes as it opens.
#include <gtest/gtest.h>

#include "app/startup.h"
#include "app/style_control.h"
#include "app/toolbar.h"
#include "app/week.h"
#include "system/wall_clock.h"
#include "temp_config.h"
#include "theme/theme.h"
#include "toolkit/headless_driver.h"
#include "toolkit/layout.h"
#include "tools/card_tool.h"
#include "tools/tool_type.h"
#include "ui/frame.h"

namespace sorvel::app {
namespace {

using toolkit::Point;
namespace ink = sheet::stroke;

// Drives the style control by keys, taps and hovering, and compares the canvas's style with what
// the button's preview and the panel show. The first fixture stacks just the canvas, the toolbar
// and the panel layer, which is enough for choosing styles. The second builds the program's full
// content, because closing the panel depends on the other panels, the calendar and the Escape key.
// In both, the canvas holds the style that the tests take as the truth.
class StyleControlTest : public ::testing::Test {
 protected:
  StyleControlTest() : app(std::string(AppID), std::make_unique<toolkit::HeadlessDriver>()) {
    app.SetTheme(theme::NewSorvelTheme());
    window = setupMainWindow(app);
    days = setupDays(dates::DateTime::At(system::Now()));
    // The control comes before the toolbar, which takes its cell into the column; its panel layer
    // goes last in the stack, above both.
    control = setupStyleControl(days->CanvasPtr());
    window->SetContent(std::make_shared<toolkit::ObjectGroup>(
        toolkit::NewStackLayout(),
        std::vector<std::shared_ptr<toolkit::SceneObject>>{
            days->CanvasPtr(), setupToolbar(days->CanvasPtr(), assets::loadEmbeddedResource, {}, control.Cell),
            control.PanelLayer}));
    setupKeyboardShortcuts(*window, days);
    window->Show();
  }

  canvas::SorvelCanvas& canvas() { return days->Canvas(); }
  // A key as the platform sends it: the key, then its character.
  void type(std::string_view key, toolkit::Modifiers mods, char32_t character) {
    window->InjectKey(key, mods);
    window->InjectCharacter(character);
  }
  void tapButton() {
    // The position is read at each tap, and 17 units in from the corner lands inside the button.
    const Point at = control.Button->AbsolutePosition();
    toolkit::Tap(*window, {at.X + 17, at.Y + 17});
  }

  // First among the members, so the test's folders are in force before the days are set up and
  // outlive everything that uses them.
  testing::TempConfig config;
  toolkit::App app;
  std::shared_ptr<toolkit::Window> window;
  std::shared_ptr<Days> days;
  StyleControl control;
};

TEST_F(StyleControlTest, KeysStepThroughColoursInksAndWidthsAndThePreviewFollows) {
  // The card colour, ink and width are those expected after the key, not before it.
  struct Step {
    std::string_view key;
    toolkit::Modifiers mods;
    int64_t card, ink;
    float width;
  };
  const Step steps[] = {
      {"C", toolkit::ModNone, 1, 0, 2.5f},
      {"C", toolkit::ModShift, 0, 0, 2.5f},
      {"C", toolkit::ModShift, 7, 0, 2.5f},
      {"I", toolkit::ModNone, 7, 1, 2.5f},
      {"H", toolkit::ModNone, 7, ink::HighlighterBase, 2.5f},
      {"I", toolkit::ModShift, 7, ink::InkCount - 1, 2.5f},
      {"H", toolkit::ModNone, 7, 1, 2.5f},
      {"W", toolkit::ModNone, 7, 1, 4},
      {"W", toolkit::ModShift, 7, 1, 2.5f},
      {"W", toolkit::ModShift, 7, 1, 1.5f},
  };
  for (const Step& s : steps) {
    // Without Shift the character is the small letter: for C, 67 - 65 + 97 gives 99, which is c.
    type(s.key, s.mods, s.mods ? s.key[0] : s.key[0] - 'A' + 'a');
    const tools::StyleChoice& style = canvas().Style();
    EXPECT_EQ(std::tuple(style.CardColor, style.InkColor(), style.Width), std::tuple(s.card, s.ink, s.width))
        << s.key << (s.mods ? " with Shift" : "");
    EXPECT_EQ(control.Preview->Choice(), style);
    EXPECT_EQ(control.Panel->Choice(), style);
  }
}

TEST_F(StyleControlTest, ACardBeingEditedKeepsTheLetters) {
  // The new card is left being edited, so the letters typed next go to it.
  tools::MakeCardAt(canvas(), {300, 200});
  type("C", toolkit::ModNone, 'c');
  type("W", toolkit::ModShift, 'W');
  // The day held no other item, so the last one is the card just made.
  const model::Card& card = std::get<model::Card>(std::prev(canvas().Day().Items().end())->second);
  EXPECT_EQ(card.Text, "cW");
  // Equal to a default style, which shows that neither letter also stepped a colour or a width.
  EXPECT_EQ(canvas().Style(), tools::StyleChoice{});
}

TEST_F(StyleControlTest, TheButtonOpensThePanelWhoseSwatchesChooseForNewItemsAndTheSelection) {
  const auto card = canvas().Day().AddCard({"card_1", "", {300, 300, 90, 60}, 0, {}});
  // With the card selected, a colour swatch has something to recolour besides setting the colour
  // for new items.
  canvas().SetSelection({card});
  EXPECT_EQ(control.Button->Tooltip, StyleTooltip);
  ASSERT_FALSE(control.Panel->Visible());
  tapButton();
  ASSERT_TRUE(control.Panel->Visible());
  const Point panel = control.Panel->AbsolutePosition();
  // The border is made only to read how wide the side tab is; the panel has to start at or beyond
  // that width.
  EXPECT_GE(panel.X, ui::NewMetaballBorder(toolkit::Color{0, 31, 45, 255})->TabWidth) << "clear of the side tab";

  // Swatch positions are relative to the panel's corner, so the corner is added. It was read after
  // the panel opened and holds while the panel stays put.
  auto tapSwatch = [&](Point middle) { toolkit::Tap(*window, {panel.X + middle.X, panel.Y + middle.Y}); };
  const struct {
    Point swatch;
    std::string_view name;
  } tooltips[] = {{ui::StylePanel::CardColorSwatch(1), "wine card"},
                  {ui::StylePanel::InkSwatch(4), "blue"},
                  {ui::StylePanel::InkSwatch(ink::HighlighterBase), "yellow highlighter"},
                  {ui::StylePanel::WidthSwatch(1), "2.5 wide"}};
  for (const auto& [swatch, name] : tooltips) {
    window->InjectMouseMove({panel.X + swatch.X, panel.Y + swatch.Y});
    EXPECT_EQ(window->TooltipText(), name);
  }
  // Two units in from the corner is still the panel's edge, before the first swatch.
  window->InjectMouseMove({panel.X + 2, panel.Y + 2});
  EXPECT_EQ(window->TooltipText(), "") << "beside the swatches";
  tapSwatch(ui::StylePanel::CardColorSwatch(5));
  EXPECT_EQ(canvas().Day().FindCard(card)->ColorIndex, 5);
  tapSwatch(ui::StylePanel::InkSwatch(ink::HighlighterBase + 2));
  tapSwatch(ui::StylePanel::WidthSwatch(3));
  EXPECT_EQ(std::tuple(canvas().Style().CardColor, canvas().Style().InkColor(), canvas().Style().Width),
            std::tuple(int64_t{5}, ink::HighlighterBase + 2, ink::Widths[3]));
  EXPECT_EQ(control.Preview->Choice(), canvas().Style());
  // A copy, so that it keeps the old values if the tap below should change the style.
  const tools::StyleChoice before = canvas().Style();
  // Padding plus one swatch is the right edge of the row's first swatch; two units more falls in
  // the gap before the next.
  toolkit::Tap(*window, {panel.X + ui::StylePanel::Padding + ui::StylePanel::Swatch + 2, panel.Y + 14});
  EXPECT_EQ(canvas().Style(), before) << "between two swatches nothing is chosen";
  EXPECT_EQ(canvas().Selection(), (model::ItemKeys{card})) << "a tap on the panel leaves the sheet alone";
  tapButton();
  EXPECT_FALSE(control.Panel->Visible());
}

// The main window as the program builds it.
class StylePanelInWindowTest : public ::testing::Test {
 protected:
  StylePanelInWindowTest() {
    auto d = std::make_unique<toolkit::HeadlessDriver>();
    driver = d.get();
    app = std::make_unique<toolkit::App>(std::string(AppID), std::move(d));
    app->SetTheme(theme::NewSorvelTheme());
    content = buildMainContent(dates::DateTime::At(system::Now()));
    window = setupMainWindow(*app);
    window->SetContent(content.Layers);
    setupKeyboardShortcuts(*window, content.Days, content.Frame);
    addSearchShortcut(*window, content.Search);
    addWeekShortcut(*window, content.Week, content.Frame);
    addRoutineKey(*window, content.Routines);
    window->Show();
  }
  // A destructor's body runs before its members are destroyed, so a search refresh still under way
  // ends while the content and the test's folders exist.
  ~StylePanelInWindowTest() override { content.Search->WaitForRefresh(); }

  canvas::SorvelCanvas& canvas() { return content.Days->Canvas(); }
  bool panelOpen() const { return content.Style.Panel->Visible(); }
  void openPanel() {
    const Point at = content.Style.Button->AbsolutePosition();
    toolkit::Tap(*window, {at.X + 17, at.Y + 17});
    // ASSERT_TRUE leaves only this helper when it fails; the calling test runs on, though it is
    // marked as failed.
    ASSERT_TRUE(panelOpen());
  }

  testing::TempConfig config;
  toolkit::HeadlessDriver* driver;
  std::unique_ptr<toolkit::App> app;
  MainContent content;
  std::shared_ptr<toolkit::Window> window;
};

TEST_F(StylePanelInWindowTest, EscapeClosesOnlyThePanel) {
  canvas().SetTool(tools::ToolDraw);
  openPanel();
  // The first Escape is used up by the panel; only the second, with the panel closed, reaches the
  // choice of tool.
  window->InjectKey(toolkit::keys::Escape);
  EXPECT_FALSE(panelOpen());
  EXPECT_EQ(canvas().CurrentTool, tools::ToolDraw) << "the tool is left as it was";
  window->InjectKey(toolkit::keys::Escape);
  EXPECT_EQ(canvas().CurrentTool, tools::ToolCard);
}

TEST_F(StylePanelInWindowTest, APressOnTheSheetClosesThePanelAndDrawsThere) {
  canvas().SetTool(tools::ToolDraw);
  openPanel();
  const size_t before = canvas().Day().SegmentCount();
  // Only the press is sent, so the check below shows that the panel closes on it and does not wait
  // for the release.
  window->InjectMouseButton({300, 300}, toolkit::MouseButton::Primary, true);
  EXPECT_FALSE(panelOpen());
  window->InjectMouseMove({340, 320});
  window->InjectMouseMove({380, 300});
  window->InjectMouseButton({380, 300}, toolkit::MouseButton::Primary, false);
  // Had the panel swallowed the press, the moves would have had no stroke to extend and the count
  // would be unchanged.
  EXPECT_GT(canvas().Day().SegmentCount(), before) << "the press drew as it would have";
}

TEST_F(StylePanelInWindowTest, AnotherPanelOpeningClosesIt) {
  const auto card = canvas().Day().AddCard({"card_1", "[] water the plants", {300, 300, 150, 60}, 0, {}});
  const struct {
    const char* panel;
    toolkit::Shortcut key;
    // A function, not a value, as it is asked twice: after the opening key and after Escape.
    std::function<bool()> isOpen;
  } openers[] = {
      {"week", {"W", toolkit::ModAlt}, [&] { return content.Week->Panel()->IsOpen(); }},
      {"search", {"F", toolkit::ModControl}, [&] { return content.Search->Panel()->IsOpen(); }},
      {"routine", {"R", toolkit::ModControl}, [&] { return content.Routines->Panel()->IsOpen(); }},
  };
  for (const auto& opener : openers) {
    // Ctrl+R opens its panel only with a card to work on. Selecting afresh each round keeps a row
    // from depending on what the one before left selected.
    canvas().SetSelection({card});
    openPanel();
    window->InjectKey(opener.key.Key, opener.key.Mods);
    ASSERT_TRUE(opener.isOpen()) << opener.panel;
    EXPECT_FALSE(panelOpen()) << opener.panel;
    // Closes the other panel again, so that the next round starts with none open.
    window->InjectKey(toolkit::keys::Escape);
    ASSERT_FALSE(opener.isOpen()) << opener.panel;
  }
}

TEST_F(StylePanelInWindowTest, OpeningThePanelClosesTheMonthCalendarAndTheCalendarTabClosesThePanel) {
  content.Frame->ToggleCalendar();
  driver->Advance(std::chrono::seconds(1));
  ASSERT_TRUE(content.Frame->BottomTabExpanded());
  openPanel();
  // Checked with no time advanced: the calendar counts as closed as soon as the panel opens.
  EXPECT_FALSE(content.Frame->BottomTabExpanded());
  driver->Advance(std::chrono::seconds(1));
  // The date tab in the middle of the window's bottom edge.
  toolkit::Tap(*window, {window->Size().Width / 2, window->Size().Height - 12});
  EXPECT_TRUE(content.Frame->BottomTabExpanded());
  EXPECT_FALSE(panelOpen());
}

}  // namespace
}  // namespace sorvel::app
