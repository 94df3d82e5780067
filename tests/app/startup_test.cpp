// Start-up pieces that run in the window: the auto-save countdown that a change starts, the
// window's content built on another thread (notices on top), and the keys that choose the tool.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>

#include "app/startup.h"
#include "app/toolbar.h"
#include "system/wall_clock.h"
#include "temp_config.h"
#include "toolkit/event_loop.h"
#include "toolkit/headless_driver.h"
#include "toolkit/object_group.h"
#include "tools/card_tool.h"
#include "tools/draw_tool.h"

namespace sorvel::app {
namespace {

using namespace std::chrono_literals;

// Builds the days, the window and the whole layered content the way the program does at start-up,
// on a headless driver, and watches what comes out. A change to the day shows as a deadline in the
// app's loop, measured against the driver's clock. Keys go in through the window and show as the
// canvas's tool, the frame's date or captured standard output. The fixture makes only the folders,
// the driver and the app; each test builds the rest.
class StartupTest : public ::testing::Test {
 protected:
  StartupTest() {
    // The raw pointer is taken before the move, because the app owns the driver from then on and
    // the tests still need it to advance time.
    auto d = std::make_unique<toolkit::HeadlessDriver>();
    driver = d.get();
    app = std::make_unique<toolkit::App>(std::string(AppID), std::move(d));
  }
  // Declared first, so the environment names the test's own folders before the app is made, and is
  // put back only after the app is gone.
  testing::TempConfig config;
  toolkit::HeadlessDriver* driver;
  std::unique_ptr<toolkit::App> app;
};

TEST_F(StartupTest, CanvasIsDatedTodayAndAChangeStartsTheCountdown) {
  auto today = dates::DateTime::Local(2025, 3, 7, 14, 3, 22);
  auto days = setupDays(today);
  EXPECT_EQ(days->Shown(), today);
  EXPECT_FALSE(app->Loop().NextDeadline().has_value()) << "start-up schedules no save";
  // The stroke is the change that starts both countdowns; until here the loop held no deadline at
  // all.
  days->Canvas().Day().AddStroke({1, {{{0, 0}, {30, 30}}}});
  // First the copy that an exit finding the window busy saves, then the save.
  auto deadline = app->Loop().NextDeadline();
  ASSERT_TRUE(deadline.has_value());
  EXPECT_EQ(*deadline - driver->GetClock().Now(), Days::ExitCopyDelay);
  driver->Advance(Days::ExitCopyDelay);
  deadline = app->Loop().NextDeadline();
  ASSERT_TRUE(deadline.has_value());
  // Both delays count from the stroke, so once the exit copy's time has passed only the rest of
  // the save's delay remains.
  EXPECT_EQ(*deadline - driver->GetClock().Now(), AutoSaveDelay - Days::ExitCopyDelay);
}

TEST_F(StartupTest, ContentBuiltOnAnotherThreadShowsTodayUnderTheFrameAndTheToolbar) {
  const auto today = dates::DateTime::Local(2025, 3, 7, 14, 3, 22);
  // An output stream creates a file but not its folder; without this the write would fail silently
  // and no card would be found.
  std::filesystem::create_directories(config.Days());
  // The temporary stream closes at the end of the statement, so the file is complete before the
  // other thread starts to read it.
  std::ofstream(config.Days() / "2025-03-07.sorvel") << R"({"cards": [{"id": "card_1", "content": "[] milk"}]})";

  // As at start-up: built on another thread while this one makes the window.
  auto building = std::async(std::launch::async, buildMainContent, today);
  auto window = setupMainWindow(*app);
  // Waits for the builder to finish and rethrows whatever it threw; this thread touches nothing of
  // the content before that.
  MainContent content = building.get();
  window->SetContent(content.Layers);
  setupKeyboardShortcuts(*window, content.Days);
  window->Show();
  window->Render();

  EXPECT_EQ(content.Days->Canvas().Day().CardCount(), 1u);
  auto layers = std::dynamic_pointer_cast<toolkit::ObjectGroup>(content.Layers);
  ASSERT_NE(layers, nullptr);
  // The day's events lie under the toolbar; the style panel's, the week's, the routine panel's and
  // the search panel's layers and the zoom badge between the toolbar and the notices.
  ASSERT_EQ(layers->Objects().size(), 10u);
  // Objects are listed from the bottom up: the canvas is 0, the frame 1 and the notices last.
  EXPECT_EQ(layers->Objects()[2], content.Events->Strip());
  EXPECT_EQ(layers->Objects()[5], content.Week->Layer());
  EXPECT_EQ(layers->Objects()[6], content.Routines->Layer());
  EXPECT_EQ(layers->Objects()[0], content.Days->CanvasPtr());
  EXPECT_EQ(layers->Objects()[1], content.Frame);
  EXPECT_NE(std::dynamic_pointer_cast<Toolbar>(layers->Objects()[3]), nullptr);
  EXPECT_NE(std::dynamic_pointer_cast<ui::NoticeStrip>(layers->Objects().back()), nullptr) << "the notices are on top";
  EXPECT_EQ(content.Frame->DateLabel().Text(), "2025 / 03 / 07 - Friday");
  ::testing::internal::CaptureStdout();
  window->InjectKey("Right", toolkit::ModControl);
  ::testing::internal::GetCapturedStdout();
  EXPECT_EQ(content.Frame->DateLabel().Text(), "2025 / 03 / 08 - Saturday") << "the frame follows the days";
}

TEST_F(StartupTest, ToolKeysChooseTheToolAndPrintItsMode) {
  auto window = setupMainWindow(*app);
  EXPECT_EQ(window->Title(), "Sorvel");
  EXPECT_EQ(window->Size(), (toolkit::Extent{600, 500}));
  EXPECT_FALSE(window->Padded());
  auto days = setupDays(dates::DateTime::At(system::Now()));
  auto canvas = days->CanvasPtr();
  window->SetContent(canvas);
  setupKeyboardShortcuts(*window, days);
  window->Show();

  struct Case {
    const char* key;
    toolkit::Modifiers mods;
    tools::ToolType kind;
    const char* printed;
  };
  // The rows share one canvas and run in order, so each begins with the tool the row before left.
  // Escape follows Select and moves to Card without printing; the last three keys choose nothing,
  // so Draw stays from Ctrl+2.
  const Case cases[] = {
      {"2", toolkit::ModNone, tools::ToolDraw, "Tool: Draw Mode\n"},
      {"0", toolkit::ModNone, tools::ToolSelect, "Tool: Select Mode\n"},
      {"KP3", toolkit::ModNone, tools::ToolErase, "Tool: Erase Mode\n"},
      {"1", toolkit::ModNone, tools::ToolCard, "Tool: Card Mode\n"},
      {"KP0", toolkit::ModNone, tools::ToolSelect, "Tool: Select Mode\n"},
      {"Escape", toolkit::ModNone, tools::ToolCard, ""},
      {"2", toolkit::ModControl, tools::ToolDraw, "Tool: Draw Mode\n"},
      {"4", toolkit::ModNone, tools::ToolDraw, ""},
      {"KP_Enter", toolkit::ModNone, tools::ToolDraw, ""},
      {"A", toolkit::ModNone, tools::ToolDraw, ""},
  };
  for (const auto& k : cases) {
    ::testing::internal::CaptureStdout();
    window->InjectKey(k.key, k.mods);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), k.printed) << k.key;
    EXPECT_EQ(canvas->CurrentTool, k.kind) << k.key;
  }
  // The tool's kind and the tool object are separate members, so the object is checked as well.
  EXPECT_NE(dynamic_cast<tools::DrawTool*>(canvas->ActiveTool.get()), nullptr);
  window->InjectKey("Escape");
  EXPECT_NE(dynamic_cast<tools::CardTool*>(canvas->ActiveTool.get()), nullptr);
}

TEST_F(StartupTest, EscapeEndsEditingACardWithoutChoosingATool) {
  auto window = setupMainWindow(*app);
  auto days = setupDays(dates::DateTime::At(system::Now()));
  auto canvas = days->CanvasPtr();
  window->SetContent(canvas);
  setupKeyboardShortcuts(*window, days);
  window->Show();
  // Any tool but Card will do here: Escape's choice of the card tool would otherwise go unseen.
  canvas->SetTool(tools::ToolDraw);
  const auto key = canvas->Day().AddCard({"card_1", "", {30, 30, 90, 60}, 0, dates::DateTime::At(system::Now())});
  canvas->FocusCard(key);

  window->InjectKey("Escape");
  EXPECT_EQ(window->Focused(), nullptr);
  EXPECT_EQ(canvas->CurrentTool, tools::ToolDraw);
  window->InjectKey("Escape");
  EXPECT_EQ(canvas->CurrentTool, tools::ToolCard) << "with no card focused Escape still chooses the card tool";
}

}  // namespace
}  // namespace sorvel::app
