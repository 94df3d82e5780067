// The zoom as the shell drives it: the keys about the window's middle, the zoom kept with the day
// and saved by the countdown as a change (no undo step) and shown again when the day is read, and
// the badge that shows the level and fades.
#include <gtest/gtest.h>

#include <chrono>

#include "app/startup.h"
#include "app/zoom_controls.h"
#include "system/wall_clock.h"
#include "temp_config.h"
#include "theme/palette.h"
#include "toolkit/headless_driver.h"
#include "toolkit/layout.h"
#include "toolkit/object_group.h"
#include "ui/frame.h"

namespace sorvel::app {
namespace {

using namespace std::chrono_literals;
using dates::DateTime;

// Drives the zoom with injected keys and scroll steps on a window holding only the canvas and the
// badge, and moves the driver's clock by hand to reach the save and the fade without waiting. A
// zoom changes the canvas's view; from there it shows up in the badge's text and strength and,
// once the countdown runs out, in the day's file. The fixture's constructor makes only the app, so
// each test calls start() first. The days are opened on one fixed date, so the file's name is
// known in advance.
const DateTime kDay = DateTime::Local(2025, 3, 7, 14, 3, 22);

class ZoomControlsTest : public ::testing::Test {
 protected:
  ZoomControlsTest() {
    auto d = std::make_unique<toolkit::HeadlessDriver>();
    driver = d.get();
    app = std::make_unique<toolkit::App>(std::string(AppID), std::move(d));
  }

  // A 600 × 500 window on `kDay`, with the shortcuts and the badge.
  void start() {
    days = setupDays(kDay);
    window = setupMainWindow(*app);
    badge = setupZoomBadge(days);
    window->SetContent(std::make_shared<toolkit::ObjectGroup>(
        toolkit::NewStackLayout(), std::vector<std::shared_ptr<toolkit::SceneObject>>{days->CanvasPtr(), badge}));
    setupKeyboardShortcuts(*window, days);
    window->Show();
  }
  canvas::SorvelCanvas& canvas() { return days->Canvas(); }

  testing::TempConfig config;
  toolkit::HeadlessDriver* driver;
  std::unique_ptr<toolkit::App> app;
  std::shared_ptr<Days> days;
  std::shared_ptr<toolkit::Window> window;
  std::shared_ptr<ui::ZoomBadge> badge;
};

TEST_F(ZoomControlsTest, KeysZoomAboutTheMiddleGoBackAndFit) {
  start();
  canvas().SetView({{-40, 25}, 1});
  const geometry::Point middleWorld = canvas().ScreenToWorld({300, 250});
  struct Step {
    const char* key;
    toolkit::Modifiers mods;
    float scale;
  };
  const Step steps[] = {
      {"Equal", toolkit::ModControl, 1.1f},
      {"Equal", toolkit::ModControl | toolkit::ModShift, 1.21f},
      {"KP_Add", toolkit::ModControl, 1.331f},
      {"Minus", toolkit::ModControl, 1.21f},
      {"KP_Subtract", toolkit::ModControl, 1.1f},
      {"0", toolkit::ModControl, 1},
      {"Minus", toolkit::ModControl, 1 / 1.1f},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.key);
    window->InjectKey(step.key, step.mods);
    EXPECT_NEAR(canvas().View().Scale, step.scale, 1e-5f);
    const geometry::Point now = canvas().ScreenToWorld({300, 250});
    EXPECT_NEAR(now.X, middleWorld.X, 1e-3f);
    EXPECT_NEAR(now.Y, middleWorld.Y, 1e-3f);
  }
  canvas().Day().AddCard({"far", "", {3000, 3000, 150, 90}, 0, DateTime::At(system::Now())});
  window->InjectKey("9", toolkit::ModControl);
  // The whole day, clear of the toolbar's tab at the left and of the badge and date tab below.
  const geometry::Rect card = canvas().View().AreaToScreen({3000, 3000, 150, 90});
  EXPECT_GE(card.X, ui::MetaballBorder::Thickness + ui::MetaballBorder::TabWidth);
  EXPECT_LE(card.Right(), 600 - ui::MetaballBorder::Thickness);
  EXPECT_GE(card.Y, ui::MetaballBorder::Thickness);
  EXPECT_LE(card.Bottom(), 500 - ui::ZoomBadge::Reach());
}

TEST_F(ZoomControlsTest, AZoomIsSavedWithTheDayAndShownWhenItIsReadAgain) {
  start();
  canvas().Day().AddCard({"card_1", "milk", {30, 30, 90, 60}, 0, DateTime::At(system::Now())});
  driver->Advance(2s);
  ASSERT_FALSE(days->Store().IsDirty(kDay));
  const size_t steps = days->Store().History(kDay).UndoCount();

  window->InjectScroll({100, 80}, 0, 2, toolkit::ModControl);
  EXPECT_FALSE(days->Store().IsDirty(kDay)) << "a zoom is no change of the day";
  driver->Advance(1999ms);
  EXPECT_NE(testing::Slurp(config.Days() / "2025-03-07.sorvel").find("\"scale\": 1,"), std::string::npos);
  driver->Advance(1ms);
  EXPECT_NE(testing::Slurp(config.Days() / "2025-03-07.sorvel").find("\"scale\": 1.2"), std::string::npos);
  EXPECT_EQ(days->Store().History(kDay).UndoCount(), steps) << "a zoom is no undo step";

  auto again = setupDays(kDay);
  EXPECT_NEAR(again->Canvas().View().Scale, 1.21f, 1e-6f);
}

TEST_F(ZoomControlsTest, TheBadgeShowsTheLevelAndFades) {
  start();
  // In the window's bottom-right corner, clear of the frame's band.
  const int corner = int(ui::ZoomBadge::Margin) + 4;
  auto atCorner = [&] { return window->Render().At(600 - corner, 500 - corner); };
  EXPECT_EQ(atCorner(), theme::GridBg);
  window->InjectScroll({100, 80}, 0, 1, toolkit::ModControl);
  EXPECT_EQ(badge->Text(), "110 %");
  EXPECT_EQ(atCorner(), BorderColor);
  // At the end of ShownFor the badge is still at full strength, and the fade starts only then.
  // Half of FadeDuration lands partway, and the whole one after it goes past the end.
  driver->Advance(ui::ZoomBadge::ShownFor);
  EXPECT_EQ(badge->Strength(), 1);
  driver->Advance(ui::ZoomBadge::FadeDuration / 2);
  EXPECT_GT(badge->Strength(), 0);
  EXPECT_LT(badge->Strength(), 1);
  driver->Advance(ui::ZoomBadge::FadeDuration);
  EXPECT_EQ(badge->Strength(), 0);
  EXPECT_EQ(atCorner(), theme::GridBg);
  // A zoom key brings the faded badge back at full strength at once.
  window->InjectKey("0", toolkit::ModControl);
  EXPECT_EQ(badge->Text(), "100 %");
  EXPECT_EQ(badge->Strength(), 1);
}

}  // namespace
}  // namespace sorvel::app
