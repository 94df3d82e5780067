// Routines in the window: Ctrl+R on a selected card makes it a routine whose cards come to the days
// it names as they are shown (once, not again once removed), on such a card changes its routine, on
// a card being edited works the same, without a card says so; at midnight the day that begins gets
// its cards.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <variant>

#include "app/routine_maker.h"
#include "main_window.h"

namespace sorvel::app {
namespace {

using namespace std::chrono_literals;
using dates::DateTime;
using Repeat = storage::RoutineRule::Repeat;

const DateTime Wednesday = DateTime::Local(2026, 12, 16, 10, 0, 0);

class RoutineMakerTest : public ::testing::Test, protected testing::MainWindowFixture {
 protected:
  RoutineMakerTest() {
    openMainWindow(Wednesday);
    setupKeyboardShortcuts(*window, content.Days, content.Frame);
    addRoutineKey(*window, content.Routines);
    window->Render();
  }
  Days& days() { return *content.Days; }
  ui::RoutinePanel& panel() { return *content.Routines->Panel(); }
  // The standup card on the day shown, selected.
  void selectStandup() {
    const model::ItemKey key = days().Canvas().Day().AddCard({"card_7", "[] standup\nnotes", {30, 60, 150, 90}, 1, {}});
    days().Canvas().SetSelectedCard(key);
  }
  std::vector<std::string> cardsOn(const DateTime& date) {
    EXPECT_TRUE(days().SwitchTo(date));
    std::vector<std::string> texts;
    for (const auto& [key, item] : days().Canvas().Day().Items()) texts.push_back(std::get<model::Card>(item).Text);
    return texts;
  }
};

TEST_F(RoutineMakerTest, ASelectedCardBecomesARoutineWhoseCardsComeToTheDaysItNames) {
  selectStandup();
  window->InjectKey("R", toolkit::ModControl);
  ASSERT_TRUE(panel().IsOpen());
  EXPECT_EQ(panel().Rule().Kind, Repeat::OnWeekdays) << "every Wednesday, to begin with";
  EXPECT_EQ(panel().Rule().Weekdays, 1u << 3);
  EXPECT_EQ(panel().Rule().First, "2026-12-16");
  panel().SetRepeat(Repeat::Weekdays);
  window->InjectKey("Return");
  EXPECT_FALSE(panel().IsOpen());
  ASSERT_TRUE(std::filesystem::exists(config.Days() / "routines.json")) << "saved at once";

  const std::vector<std::string> standup{"[] standup\nnotes"};
  EXPECT_EQ(cardsOn(Wednesday.AddDays(1)), standup);
  EXPECT_EQ(cardsOn(Wednesday.AddDays(3)), std::vector<std::string>{}) << "a Saturday";
  EXPECT_EQ(cardsOn(Wednesday.AddDays(-1)), std::vector<std::string>{}) << "before it was made";
  EXPECT_EQ(cardsOn(Wednesday), standup) << "the card itself, not a second one";
  // Removed from Thursday, it stays removed.
  cardsOn(Wednesday.AddDays(1));
  days().Canvas().Day().RemoveCard(days().Canvas().Day().Items().begin()->first);
  cardsOn(Wednesday);
  EXPECT_EQ(cardsOn(Wednesday.AddDays(1)), std::vector<std::string>{});
}

TEST_F(RoutineMakerTest, OnARoutinesCardBeingEditedItChangesTheRoutine) {
  selectStandup();
  window->InjectKey("R", toolkit::ModControl);
  window->InjectKey("Return");
  days().Canvas().FocusCard(days().Canvas().Day().Items().begin()->first);
  window->InjectKey("R", toolkit::ModControl);
  ASSERT_TRUE(panel().IsOpen());
  EXPECT_EQ(panel().Rule().Weekdays, 1u << 3) << "the routine's own rule";
  panel().SetRepeat(Repeat::EveryDay);
  window->InjectKey("Return");
  ASSERT_EQ(days().Routines().State().Routines.size(), 1u);
  EXPECT_EQ(days().Routines().State().Routines[0].Rule.Kind, Repeat::EveryDay);
  EXPECT_EQ(cardsOn(Wednesday.AddDays(3)).size(), 1u) << "Saturday too now";
}

TEST_F(RoutineMakerTest, WithoutACardItSaysSo) {
  window->InjectKey("R", toolkit::ModControl);
  EXPECT_FALSE(panel().IsOpen());
  ASSERT_EQ(days().GetNotices().Showing().size(), 1u);
  EXPECT_EQ(days().GetNotices().Showing()[0].Text, "Select one card to make it a routine");
}

TEST_F(RoutineMakerTest, AtMidnightTheDayThatBeginsGetsItsCards) {
  const DateTime thursday = Wednesday.AddDays(1);
  ASSERT_TRUE(days().SwitchTo(thursday));
  // Made while Thursday is shown, as a routine another computer made would arrive.
  days().Routines().Add({"card_1", "[] water plants", {0, 0, 90, 60}, 0, {}}, Wednesday,
                        {.Kind = Repeat::EveryDay, .First = Wednesday.DayText()}, Wednesday);
  DateTime clock = DateTime::Local(2026, 12, 16, 23, 59, 30);
  RoutineMaker maker(content.Days, {0, 31, 45, 255}, [&clock] { return clock; });
  maker.FollowMidnight();
  driver->Advance(29s);
  EXPECT_EQ(days().Canvas().Day().CardCount(), 0u);
  clock = DateTime::Local(2026, 12, 17, 0, 0, 1);
  driver->Advance(2s);
  EXPECT_EQ(days().Canvas().Day().CardCount(), 1u);
}

}  // namespace
}  // namespace sorvel::app
