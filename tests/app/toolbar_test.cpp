// The toolbar in the main window as the program builds it: the canvas below, the toolbar on top,
// the tool keys installed. Taps and keys choose tools, the current one is highlighted, the column
// keeps its place, and input beside it reaches the canvas.
#include <gtest/gtest.h>

#include <regex>

#include "app/startup.h"
#include "app/style_control.h"
#include "app/toolbar.h"
#include "system/wall_clock.h"
#include "temp_config.h"
#include "theme/theme.h"
#include "toolkit/app.h"
#include "toolkit/headless_driver.h"
#include "toolkit/layout.h"
#include "tools/draw_tool.h"
#include "tools/erase_tool.h"
#include "ui/frame.h"

namespace sorvel::app {
namespace {

using toolkit::Importance;
using toolkit::Point;
// Checks the tool column by tapping, dragging and pressing keys through the window, then reading
// the canvas's tool, the buttons' importance, their places and the drawn pixels. A tool's enum
// value doubles as its button's index, which ties the icons, the highlights and the positions
// together. High importance marks the current tool and Low the others. Tests call open first, as
// the window, the canvas and the toolbar do not exist before it.
constexpr auto Low = Importance::Low;
constexpr auto High = Importance::High;

// Making the window is left to open instead of the constructor, so that a test can choose the icon
// loader and extra buttons and can start capturing error output beforehand.
class ToolbarTest : public ::testing::Test {
 protected:
  ToolbarTest() : app(std::string(AppID), std::make_unique<toolkit::HeadlessDriver>()) {
    app.SetTheme(theme::NewSorvelTheme());
  }

  void open(const IconLoader& loadIcon = assets::loadEmbeddedResource, std::function<void()> carry = nullptr,
            bool withStyle = false) {
    window = setupMainWindow(app);
    days = setupDays(dates::DateTime::At(system::Now()));
    canvas = days->CanvasPtr();
    // Must come before the toolbar, which takes the style cell as an argument. When it is skipped,
    // the cell passed on is the default one of an untouched StyleControl.
    if (withStyle) style = setupStyleControl(canvas);
    toolbar = setupToolbar(canvas, loadIcon, std::move(carry), style.Cell);
    window->SetContent(std::make_shared<toolkit::ObjectGroup>(
        toolkit::NewStackLayout(), std::vector<std::shared_ptr<toolkit::SceneObject>>{canvas, toolbar}));
    setupKeyboardShortcuts(*window, days);
    window->Show();
  }

  // The lookup is checked: a tool without a button throws instead of reading past the end.
  const toolkit::Button& button(tools::ToolType tool) const { return *toolbar->toolButtons().at(tool); }

  // Taps the button through the window and returns what was printed.
  std::string tap(tools::ToolType tool) {
    const toolkit::Button& b = button(tool);
    Point at = b.AbsolutePosition();
    ::testing::internal::CaptureStdout();
    // The middle of the button: for one at 9, 174 that is 35 units square, the tap lands at 26.5,
    // 191.5.
    toolkit::Tap(*window, {at.X + b.Size().Width / 2, at.Y + b.Size().Height / 2});
    return ::testing::internal::GetCapturedStdout();
  }

  // Listed in column order: select, card, draw, erase.
  std::vector<Importance> importances() const {
    std::vector<Importance> result;
    for (const auto& b : toolbar->toolButtons()) result.push_back(b->ButtonImportance);
    return result;
  }

  testing::TempConfig config;
  toolkit::App app;
  std::shared_ptr<toolkit::Window> window;
  std::shared_ptr<Days> days;
  std::shared_ptr<canvas::SorvelCanvas> canvas;
  std::shared_ptr<Toolbar> toolbar;
  StyleControl style;
};

TEST_F(ToolbarTest, FourUnlabelledButtonsWithTheirToolIconsAndSelectHighlighted) {
  ::testing::internal::CaptureStderr();
  open();
  // Nothing on standard error means that no icon failed to load, since a failure is logged there.
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  // The order must match the values of ToolType, because the loop turns each index into a tool.
  const char* icons[] = {"select.svg", "card.svg", "draw.svg", "eraser.svg"};
  ASSERT_EQ(toolbar->toolButtons().size(), std::size(icons));
  for (size_t i = 0; i < std::size(icons); ++i) {
    const toolkit::Button& b = button(static_cast<tools::ToolType>(i));
    EXPECT_EQ(b.Label, "") << icons[i];
    ASSERT_NE(b.Icon, nullptr) << icons[i];
    EXPECT_EQ(b.Icon->Name, icons[i]);
    EXPECT_FALSE(b.Icon->Content.empty()) << icons[i];
  }
  // Select is highlighted from the start, before any tap or key.
  EXPECT_EQ(importances(), (std::vector{High, Low, Low, Low}));
}

TEST_F(ToolbarTest, TappingAButtonSelectsItsToolAndHighlightsOnlyIt) {
  open();
  struct Case {
    tools::ToolType tool;
    const char* printed;
    std::vector<Importance> highlight;
  };
  // Select is current at first, so beginning with Draw makes every row a real change, and each row
  // also shows that the previous highlight went out.
  const Case cases[] = {
      {tools::ToolDraw, "Selected Tool: Draw Mode\n", {Low, Low, High, Low}},
      {tools::ToolSelect, "Selected Tool: Select Mode\n", {High, Low, Low, Low}},
      {tools::ToolErase, "Selected Tool: Erase Mode\n", {Low, Low, Low, High}},
      {tools::ToolCard, "Selected Tool: Card Mode\n", {Low, High, Low, Low}},
  };
  for (const auto& c : cases) {
    // A tap prints "Selected Tool:" where a tool key prints just "Tool:", so the text also tells
    // which way the tool was chosen.
    EXPECT_EQ(tap(c.tool), c.printed);
    EXPECT_EQ(canvas->CurrentTool, c.tool) << c.printed;
    EXPECT_EQ(importances(), c.highlight) << c.printed;
  }
}

TEST_F(ToolbarTest, TappingTheActiveButtonAgainPrintsAgainAndMakesAFreshTool) {
  open();
  EXPECT_EQ(tap(tools::ToolDraw), "Selected Tool: Draw Mode\n");
  // The tool this points to may be gone after the second tap, so from then on the pointer is only
  // compared, never followed.
  const tools::Tool* first = canvas->ActiveTool.get();
  ASSERT_NE(dynamic_cast<const tools::DrawTool*>(first), nullptr);
  // The new tool is made while the old one still lives, so equal addresses would mean no new tool.
  EXPECT_EQ(tap(tools::ToolDraw), "Selected Tool: Draw Mode\n");
  EXPECT_NE(canvas->ActiveTool.get(), first);
  EXPECT_NE(dynamic_cast<const tools::DrawTool*>(canvas->ActiveTool.get()), nullptr);
  EXPECT_EQ(importances(), (std::vector{Low, Low, High, Low}));
}

TEST_F(ToolbarTest, AMissingIconIsLoggedAndItsEmptyButtonStillWorks) {
  ::testing::internal::CaptureStderr();
  // Fails for a single name and passes the rest to the real loader, so one button can be compared
  // with its intact neighbours.
  open([](std::string_view path) -> std::expected<toolkit::NamedResource, std::string> {
    if (path == "eraser.svg") return std::unexpected("open eraser.svg: file does not exist");
    return assets::loadEmbeddedResource(path);
  });
  const std::string logged = ::testing::internal::GetCapturedStderr();
  // The two literals join into one pattern: a time such as 2025/03/07 14:03:22, then the message
  // with the loader's own error text.
  const std::regex expected(R"(\d{4}/\d{2}/\d{2} \d{2}:\d{2}:\d{2} )"
                            R"(Could not load icon: eraser\.svg open eraser\.svg: file does not exist\n)");
  // The whole output has to match, so a second logged line would fail the test too.
  EXPECT_TRUE(std::regex_match(logged, expected)) << logged;

  ASSERT_EQ(toolbar->toolButtons().size(), 4u);
  EXPECT_EQ(button(tools::ToolErase).Icon, nullptr);
  EXPECT_EQ(button(tools::ToolErase).Label, "");
  EXPECT_NE(button(tools::ToolDraw).Icon, nullptr);
  EXPECT_EQ(button(tools::ToolErase).Size(), (toolkit::Extent{35, 35})) << "keeps its cell";

  EXPECT_EQ(tap(tools::ToolErase), "Selected Tool: Erase Mode\n");
  EXPECT_EQ(canvas->CurrentTool, tools::ToolErase);
  EXPECT_NE(dynamic_cast<const tools::EraseTool*>(canvas->ActiveTool.get()), nullptr);
  EXPECT_EQ(importances(), (std::vector{Low, Low, Low, High}));
}

TEST_F(ToolbarTest, TheHighlightFollowsToolKeysAndEscape) {
  open();
  // Starts from Erase, so that the key 2 and then Escape each have to move the highlight.
  tap(tools::ToolErase);
  ::testing::internal::CaptureStdout();
  window->InjectKey("2");
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "Tool: Draw Mode\n");
  EXPECT_EQ(importances(), (std::vector{Low, Low, High, Low}));
  window->InjectKey("Escape");
  EXPECT_EQ(importances(), (std::vector{Low, High, Low, Low}));
}

TEST_F(ToolbarTest, TheColumnSitsNineUnitsInAndStaysVerticallyCentred) {
  open();
  // Four 35-unit cells, one theme padding (4) apart.
  constexpr float columnHeight = 4 * 35 + 3 * 4;
  // The first size is the one the window opens with, so the loop checks it without a resize.
  const toolkit::Extent sizes[] = {{600, 500}, {900, 300}, {400, 800}};
  for (const auto& size : sizes) {
    if (window->Size() != size) window->InjectResize(size);
    // The column is 152 units high, so its top is at 174 in a window 500 high, at 74 for 300 and
    // at 324 for 800.
    const float top = (size.Height - columnHeight) / 2;
    for (tools::ToolType tool : {tools::ToolSelect, tools::ToolCard, tools::ToolDraw, tools::ToolErase}) {
      // Each button is 39 units below the last, 35 for the cell and 4 for the gap; at height 500
      // they start at 174, 213, 252 and 291.
      EXPECT_EQ(button(tool).AbsolutePosition(), (Point{9, top + static_cast<float>(tool) * 39}))
          << size.Width << " x " << size.Height << ", button " << tool;
      EXPECT_EQ(button(tool).Size(), (toolkit::Extent{35, 35}));
    }
  }
}

TEST_F(ToolbarTest, TheWholeColumnWithTheStyleAndCarryButtonsFitsInsideTheFramesSideTab) {
  // The carry function does nothing; it is given so that the column has its carry button, which is
  // measured below.
  open(assets::loadEmbeddedResource, [] {}, true);
  const float tabHeight = ui::NewMetaballBorder(toolkit::Color{0, 31, 45, 255})->TabHeight;
  for (const toolkit::Extent size : {toolkit::Extent{600, 500}, {320, 300}, {900, 1400}}) {
    if (window->Size() != size) window->InjectResize(size);
    // Tab and column are both centred on the window's height, so what decides the fit is which of
    // them is taller. In a low window the tab's top may even be negative.
    const float tabTop = (size.Height - tabHeight) / 2;
    // A copy of the list, so adding the two extra buttons leaves the toolbar's own list alone.
    // They are added in column order, because the checks take the first as the top and the last as
    // the bottom.
    auto buttons = toolbar->toolButtons();
    buttons.push_back(style.Button);
    buttons.push_back(toolbar->carryButton());
    EXPECT_GE(buttons.front()->AbsolutePosition().Y, tabTop) << size.Height;
    EXPECT_LE(buttons.back()->AbsolutePosition().Y + buttons.back()->Size().Height, tabTop + tabHeight) << size.Height;
  }
}

TEST_F(ToolbarTest, ADragBesideTheColumnPansTheCanvas) {
  open();
  // The column spans x 9–44 and y 174–326 in the 600 × 500 window.
  const Point starts[] = {
      {3, 250},     // in the left margin
      {26, 211},    // in the gap between the first two buttons
      {60, 250},    // right of the column
      {26, 100},    // above it
      {300, 250},   // far from it
  };
  for (Point from : starts) {
    // Read anew for each drag, since the pans add up: after all five the offset is 150, 100.
    const Point before = canvas->View().Offset;
    // The secondary button pans whichever tool is chosen, and the sheet moves by exactly the
    // drag's length.
    toolkit::Drag(*window, from, {from.X + 30, from.Y + 20}, 4, toolkit::MouseButton::Secondary);
    EXPECT_EQ(canvas->View().Offset, (Point{before.X + 30, before.Y + 20})) << from.X << ", " << from.Y;
  }
}

TEST_F(ToolbarTest, ADragThatStartsOnAButtonNeitherDrawsNorPans) {
  open();
  // With Draw chosen, a primary drag on the sheet would leave a stroke, so an empty day proves
  // something.
  tap(tools::ToolDraw);
  const toolkit::Button& b = button(tools::ToolDraw);
  const Point from = b.AbsolutePosition() + Point{17, 17};
  // Both drags end 120 units to the right, well outside the column, so most of their moves pass
  // over the canvas. What counts is that the press was on the button.
  toolkit::Drag(*window, from, {from.X + 120, from.Y + 40}, 12);
  toolkit::Drag(*window, from, {from.X + 120, from.Y + 40}, 12, toolkit::MouseButton::Secondary);
  EXPECT_TRUE(canvas->Day().Items().empty()) << "a stroke was drawn from under the toolbar";
  EXPECT_EQ(canvas->View().Offset, (Point{0, 0}));
  EXPECT_EQ(canvas->CurrentTool, tools::ToolDraw);
}

TEST_F(ToolbarTest, OnlyTheChosenButtonIsFilledWithThePrimaryColour) {
  open();
  tap(tools::ToolDraw);
  window->InjectMouseMove({300, 250});  // no hover shade over the buttons
  const toolkit::Image& frame = window->Capture();
  const toolkit::Color primary = toolkit::ThemeColor(toolkit::colors::Primary);
  for (tools::ToolType tool : {tools::ToolSelect, tools::ToolCard, tools::ToolDraw, tools::ToolErase}) {
    // Inside the rounded fill, left of the centred icon.
    Point at = button(tool).AbsolutePosition();
    // For the Draw button, at 9, 252 in the 600 by 500 window, this reads the pixel at 13, 269.
    toolkit::Color pixel = frame.At(static_cast<int>(at.X) + 4, static_cast<int>(at.Y) + 17);
    // Compares two truths, so it fails both when Draw is not filled and when another button is.
    EXPECT_EQ(pixel == primary, tool == tools::ToolDraw) << "button " << tool;
  }
}

}  // namespace
}  // namespace sorvel::app
