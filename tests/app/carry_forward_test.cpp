// Carrying unfinished items from the window: the key and the toolbar's button put them into a new
// card in the view of the day shown, say what they did, and Ctrl+Z takes the carry back.
#include "app/carry_forward.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/startup.h"
#include "app/toolbar.h"
#include "temp_config.h"
#include "toolkit/headless_driver.h"
#include "toolkit/layout.h"
#include "toolkit/object_group.h"

namespace sorvel::app {
namespace {

// Builds the window's parts over a temporary configuration with one stored day, three days before
// a fixed `today`. `config` is declared first, so it is destroyed after everything that uses it.
class CarryForwardTest : public ::testing::Test {
 protected:
  CarryForwardTest() : app(std::string(AppID), std::make_unique<toolkit::HeadlessDriver>()) {
    std::filesystem::create_directories(config.Days());
    // Two open items and one ticked, so a carry has to choose. The temporary stream closes at the
    // end of the statement, and the file is complete before the days are set up.
    std::ofstream(config.Days() / (today.AddDays(-3).DayText() + ".sorvel"))
        << R"({"cards": [{"id": "card_1", "content": "[] milk\n[x] eggs\n[] bread"}]})";
    window = setupMainWindow(app);
    days = setupDays(today);
    toolbar = setupToolbar(days->CanvasPtr(), assets::loadEmbeddedResource, carryAction(days));
    window->SetContent(std::make_shared<toolkit::ObjectGroup>(
        toolkit::NewStackLayout(), std::vector<std::shared_ptr<toolkit::SceneObject>>{days->CanvasPtr(), toolbar}));
    setupKeyboardShortcuts(*window, days);
    window->Show();
    // The offset is undone and divided by the scale: 300 / 2 = 150 and 600 / 2 = 300.
    days->Canvas().SetView({{-300, -600}, 2});  // the view's top left is world (150, 300)
  }

  std::string carryBy(const std::function<void()>& act) {
    ::testing::internal::CaptureStdout();
    act();
    return ::testing::internal::GetCapturedStdout();
  }
  // Null unless the day holds exactly one item and that is a card, so a doubled carry fails the
  // tests too.
  const model::Card* onlyCard() {
    const auto& items = days->Canvas().Day().Items();
    return items.size() == 1 ? std::get_if<model::Card>(&items.begin()->second) : nullptr;
  }

  testing::TempConfig config;
  toolkit::App app;
  const dates::DateTime today = dates::DateTime::Local(2026, 12, 16, 10, 0, 0);
  std::shared_ptr<toolkit::Window> window;
  std::shared_ptr<Days> days;
  std::shared_ptr<Toolbar> toolbar;
};

TEST_F(CarryForwardTest, TheKeyCarriesIntoANewCardInTheView) {
  EXPECT_EQ(carryBy([&] { window->InjectKey("C", toolkit::ModControl | toolkit::ModShift); }),
            "Carried 2 items from 2026-12-13\n");
  const model::Card* card = onlyCard();
  ASSERT_TRUE(card);
  EXPECT_EQ(card->Text, "[] milk\n[] bread");
  EXPECT_EQ(card->Area.X, 150 + 60);
  EXPECT_EQ(card->Area.Y, 300 + 60);
  EXPECT_GE(card->Area.Height, 2 * 24) << "room for both rows";
  EXPECT_EQ(carryBy([&] { window->InjectKey("C", toolkit::ModControl | toolkit::ModShift); }), "Nothing to carry\n");

  // One undo must reach the carry itself, so the second key press, which carried nothing, may not
  // have left an undo step.
  window->InjectKey("Z", toolkit::ModControl);
  EXPECT_EQ(days->Canvas().Day().CardCount(), 0u);
  // The source day is read from the store, as the canvas shows only today.
  ASSERT_TRUE(days->Store().Open(today.AddDays(-3)));
  const auto& source = days->Store().Content(today.AddDays(-3))->Items().begin()->second;
  EXPECT_EQ(std::get<model::Card>(source).Text, "[] milk\n[x] eggs\n[] bread") << "one undo takes back both days";
}

TEST_F(CarryForwardTest, TheToolbarButtonCarriesToo) {
  const auto& button = toolbar->carryButton();
  ASSERT_TRUE(button);
  EXPECT_EQ(toolbar->toolButtons().size(), 4u) << "it is no tool";
  const toolkit::Point at = button->AbsolutePosition();
  // Tapped at its centre in window coordinates, so the tap has to find its way through the layers
  // to the button.
  EXPECT_EQ(carryBy([&] { toolkit::Tap(*window, {at.X + button->Size().Width / 2, at.Y + button->Size().Height / 2}); }),
            "Carried 2 items from 2026-12-13\n");
  ASSERT_TRUE(onlyCard());
}

}  // namespace
}  // namespace sorvel::app
