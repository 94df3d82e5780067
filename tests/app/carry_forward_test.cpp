// Carrying unfinished items from the window: the key and the toolbar's button put them into a new
// card in the view of the day shown where no other card is, say what they did (nothing to carry in
// the window too), and one Ctrl+Z takes the carry back on every day it touched.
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

// Sets the sheet up on 16 December 2026 with one earlier day on disk, 13 December, whose card
// holds two open rows and one done. The day shown starts empty, so whatever appears on it in a
// test was put there by the test or by a carry.
class CarryForwardTest : public ::testing::Test {
 protected:
  CarryForwardTest() : app(std::string(AppID), std::make_unique<toolkit::HeadlessDriver>()) {
    std::filesystem::create_directories(config.Days());
    // In the raw string each \n stays two characters, which JSON then reads as a line break, so
    // the card has three rows.
    std::ofstream(config.Days() / (today.AddDays(-3).DayText() + ".sorvel"))
        << R"({"cards": [{"id": "card_1", "content": "[] milk\n[x] eggs\n[] bread"}]})";
    window = setupMainWindow(app);
    days = setupDays(today);
    toolbar = setupToolbar(days->CanvasPtr(), assets::loadEmbeddedResource, carryAction(days));
    window->SetContent(std::make_shared<toolkit::ObjectGroup>(
        toolkit::NewStackLayout(), std::vector<std::shared_ptr<toolkit::SceneObject>>{days->CanvasPtr(), toolbar}));
    setupKeyboardShortcuts(*window, days);
    window->Show();
    // The corner is the offset negated and divided by the scale: 300 / 2 = 150 and 600 / 2 = 300.
    days->Canvas().SetView({{-300, -600}, 2});  // the view's top left is world (150, 300)
  }

  std::string carryBy(const std::function<void()>& act) {
    ::testing::internal::CaptureStdout();
    act();
    return ::testing::internal::GetCapturedStdout();
  }
  // `back` is added to today, so earlier days are negative: -1 is 15 December. The text goes into
  // the JSON unescaped, so a caller must write a line break as \\n; a real one inside the string
  // would make the file invalid.
  void writeDay(int back, std::string_view text) {
    std::ofstream(config.Days() / (today.AddDays(back).DayText() + ".sorvel"))
        << R"({"cards": [{"id": "card_1", "content": ")" << text << R"("}]})";
  }
  // Reads through the store and not the file, so a carry or its undo shows before anything is
  // saved. The day is opened first because a test may ask for one that is not shown. std::get
  // throws if the day's first item is not a card.
  std::string sourceText(int back) {
    EXPECT_TRUE(days->Store().Open(today.AddDays(back)));
    return std::get<model::Card>(days->Store().Content(today.AddDays(back))->Items().begin()->second).Text;
  }
  geometry::Rect viewArea() const {
    return days->Canvas().View().AreaToWorld({0, 0, days->Canvas().Size().Width, days->Canvas().Size().Height});
  }
  // Null when the day shown holds no item, several items, or a single one that is not a card. The
  // pointer leads into the day's own items, so it must not be used once an undo has removed the
  // card.
  const model::Card* onlyCard() {
    const auto& items = days->Canvas().Day().Items();
    return items.size() == 1 ? std::get_if<model::Card>(&items.begin()->second) : nullptr;
  }

  // Declared first, so it is built before the app, the window and the days and destroyed after
  // them.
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
  EXPECT_EQ(card->Text, "From Sun 13 Dec\n[] milk\n[] bread");
  // The card goes 60 world units in from the view's corner, at (210, 360), whatever the scale is.
  EXPECT_EQ(card->Area.X, 150 + 60);
  EXPECT_EQ(card->Area.Y, 300 + 60);
  EXPECT_GE(card->Area.Height, 3 * 24) << "room for every row";
  EXPECT_TRUE(days->GetNotices().Showing().empty());
  // The second carry finds nothing because the first one marked the rows it took in the source
  // day, so they no longer count as open.
  EXPECT_EQ(carryBy([&] { window->InjectKey("C", toolkit::ModControl | toolkit::ModShift); }), "Nothing to carry\n");
  ASSERT_EQ(days->GetNotices().Showing().size(), 1u);
  EXPECT_EQ(days->GetNotices().Showing()[0].Text, "Nothing to carry");
  EXPECT_TRUE(days->GetNotices().GoesAt(days->GetNotices().Showing()[0].Key)) << "a passing notice";

  // A single undo reaches the first carry, so the empty one in between left no step of its own.
  window->InjectKey("Z", toolkit::ModControl);
  EXPECT_EQ(days->Canvas().Day().CardCount(), 0u);
  ASSERT_TRUE(days->Store().Open(today.AddDays(-3)));
  const auto& source = days->Store().Content(today.AddDays(-3))->Items().begin()->second;
  EXPECT_EQ(std::get<model::Card>(source).Text, "[] milk\n[x] eggs\n[] bread") << "one undo takes back both days";
}

TEST_F(CarryForwardTest, ThreeEarlierDaysGoIntoOneCardWhereNoCardIsAndOneUndoTakesBackEveryDay) {
  writeDay(-5, "[] call Ann");
  writeDay(-1, "[] post\\n[x] gym\\n[] rent");
  days->Canvas().SetView({{-150, -300}, 1});  // the view is world (150, 300) to (750, 800)
  model::Day& shown = days->Canvas().Day();
  // This card sits exactly where a carried card would go by default, (150 + 60, 300 + 60), which
  // forces the carry to look for another place.
  shown.AddCard({"card_1", "in the corner", {210, 360, 240, 90}, 0, today});
  // CardsMeeting counts the card itself, so a second hit is what tells of an overlap.
  auto meetsAnother = [&](model::ItemKey card) {
    const model::Rect area = shown.FindCard(card)->Area;
    return shown.CardsMeeting(area).size() > 1;
  };
  auto inView = [&](model::ItemKey card) {
    const model::Rect area = shown.FindCard(card)->Area, view = viewArea();
    return area.X >= view.X && area.Y >= view.Y && area.X + area.Width <= view.X + view.Width &&
           area.Y + area.Height <= view.Y + view.Height;
  };
  auto cards = [&] {
    std::vector<model::ItemKey> keys;
    for (const auto& [key, item] : shown.Items()) keys.push_back(key);
    return keys;
  };

  // One open row from 11 December, two from the 13th and two from the 15th make five; the done
  // rows, eggs and gym, stay behind.
  EXPECT_EQ(carryBy([&] { window->InjectKey("C", toolkit::ModControl | toolkit::ModShift); }),
            "Carried 5 items from 3 days, 2026-12-11 to 2026-12-15\n");
  ASSERT_EQ(cards().size(), 2u);
  const model::ItemKey first = cards().back();
  EXPECT_EQ(shown.FindCard(first)->Text,
            "From Fri 11 Dec\n[] call Ann\nFrom Sun 13 Dec\n[] milk\n[] bread\nFrom Tue 15 Dec\n[] post\n[] rent");
  EXPECT_FALSE(meetsAnother(first));
  EXPECT_TRUE(inView(first));
  EXPECT_EQ(sourceText(-1), "[>] post\n[x] gym\n[>] rent");

  // Items that turn up later (synced in from another computer) land beside both cards.
  writeDay(-4, "[] later");
  // Just the new row is carried: those of the first carry now read [>] in their days and are not
  // taken twice.
  EXPECT_EQ(carryBy([&] { window->InjectKey("C", toolkit::ModControl | toolkit::ModShift); }),
            "Carried 1 item from 2026-12-12\n");
  ASSERT_EQ(cards().size(), 3u);
  EXPECT_FALSE(meetsAnother(cards().back()));
  EXPECT_TRUE(inView(cards().back()));

  window->InjectKey("Z", toolkit::ModControl);
  EXPECT_EQ(cards().size(), 2u);
  EXPECT_EQ(sourceText(-4), "[] later");
  EXPECT_EQ(sourceText(-1), "[>] post\n[x] gym\n[>] rent") << "only the last carry is undone";
  window->InjectKey("Z", toolkit::ModControl);
  EXPECT_EQ(cards().size(), 1u);
  EXPECT_EQ(sourceText(-5), "[] call Ann");
  EXPECT_EQ(sourceText(-3), "[] milk\n[x] eggs\n[] bread");
  EXPECT_EQ(sourceText(-1), "[] post\n[x] gym\n[] rent");
}

TEST_F(CarryForwardTest, WithNoRoomInTheViewTheCardGoesBelowTheCardsThereAndTheViewFollows) {
  // At scale 2 the 600 × 500 window shows world (150, 300) to (450, 550), all of it under this
  // card.
  days->Canvas().Day().AddCard({"card_1", "fills the view", {0, 0, 1200, 900}, 0, today});
  ASSERT_EQ(carryBy([&] { window->InjectKey("C", toolkit::ModControl | toolkit::ModShift); }),
            "Carried 2 items from 2026-12-13\n");
  const model::Rect card = std::get<model::Card>(days->Canvas().Day().Items().rbegin()->second).Area;
  EXPECT_EQ(card.X, 150 + 60);
  EXPECT_EQ(card.Y, 900 + 30) << "a cell below the card it would have met";
  const geometry::Rect view = viewArea();
  // The card lies at 900 + 30 = 930, so the view has moved down to start at 870.
  EXPECT_EQ(view.Y + 60, card.Y) << "shown where a card placed in the view would be";
}

TEST_F(CarryForwardTest, TheToolbarButtonCarriesToo) {
  const auto& button = toolbar->carryButton();
  ASSERT_TRUE(button);
  EXPECT_EQ(toolbar->toolButtons().size(), 4u) << "it is no tool";
  // The position is the button's top left corner, so half its size is added to tap the middle.
  const toolkit::Point at = button->AbsolutePosition();
  EXPECT_EQ(carryBy([&] { toolkit::Tap(*window, {at.X + button->Size().Width / 2, at.Y + button->Size().Height / 2}); }),
            "Carried 2 items from 2026-12-13\n");
  ASSERT_TRUE(onlyCard());
}

}  // namespace
}  // namespace sorvel::app
