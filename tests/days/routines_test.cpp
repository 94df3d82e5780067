// Routines: which days each kind of rule names, the cards they make on a day (once, from the day
// they were made on, never again once removed, edits reaching only days to come), and their
// file through save, reload, a merge with another program's version and a damaged file.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <variant>

#include "../app/temp_config.h"
#include "days/routines.h"
#include "model/history.h"

namespace sorvel::days {
namespace {

using Repeat = storage::RoutineRule::Repeat;
using dates::DateTime;

// Sunday 2 March 2025 and the days after it.
DateTime march(int day) { return DateTime::Local(2025, 3, day, 9, 30); }

// Lists the days of March 2025 from `from` to `to`, both included, that the rule names, separated
// by spaces, so a whole run compares as one text: weekdays from 1 to 10 give "3 4 5 6 7 10", as
// the 1st is a Saturday.
std::string daysNamed(const storage::RoutineRule& rule, int from, int to) {
  std::string days;
  for (int day = from; day <= to; ++day) {
    if (RuleNames(rule, march(day))) days += (days.empty() ? "" : " ") + std::to_string(day);
  }
  return days;
}

// First and Last both belong to the rule. Bit n of Weekdays is the nth day after Sunday: 1u << 1 |
// 1u << 4 is Monday and Thursday, hence 3, 6, 10, 13 and 17. An interval counts from First, so
// every 3 days from the 2nd gives 2, 5, 8 and 11.
TEST(RoutineRule, NamesItsDaysFromItsFirstToItsLast) {
  const struct {
    const char* what;
    storage::RoutineRule rule;
    int from, to;
    const char* days;
  } cases[] = {
      {"every day, from the 4th", {.Kind = Repeat::EveryDay, .First = "2025-03-04"}, 1, 8, "4 5 6 7 8"},
      {"every day until the 5th", {.Kind = Repeat::EveryDay, .First = "2025-03-01", .Last = "2025-03-05"}, 1, 8,
       "1 2 3 4 5"},
      {"weekdays", {.Kind = Repeat::Weekdays, .First = "2025-03-01"}, 1, 10, "3 4 5 6 7 10"},
      {"Mondays and Thursdays", {.Kind = Repeat::OnWeekdays, .Weekdays = 1u << 1 | 1u << 4, .First = "2025-03-01"}, 1, 17,
       "3 6 10 13 17"},
      {"every 3 days from the 2nd", {.Kind = Repeat::EveryNDays, .Interval = 3, .First = "2025-03-02"}, 1, 12,
       "2 5 8 11"},
      {"the 5th of the month", {.Kind = Repeat::DayOfMonth, .MonthDay = 5, .First = "2025-03-01"}, 1, 31, "5"},
      {"the 31st falls on a short month's last day", {.Kind = Repeat::DayOfMonth, .MonthDay = 31, .First = "2025-01-01"},
       1, 31, "31"},
  };
  for (const auto& c : cases) EXPECT_EQ(daysNamed(c.rule, c.from, c.to), c.days) << c.what;
  // A month day beyond the month's end falls on its last day: 31 names 28 February and 30 April,
  // but not 29 April, so such a month still gets just one day.
  const storage::RoutineRule monthly{.Kind = Repeat::DayOfMonth, .MonthDay = 31, .First = "2025-01-01"};
  EXPECT_TRUE(RuleNames(monthly, DateTime::Local(2025, 2, 28))) << "February's last day";
  EXPECT_TRUE(RuleNames(monthly, DateTime::Local(2025, 4, 30)));
  EXPECT_FALSE(RuleNames(monthly, DateTime::Local(2025, 4, 29)));
}

class RoutineBookTest : public ::testing::Test {
 protected:
  // A weekday routine made on Tuesday the 4th from its card there.
  std::string addStandup(RoutineBook& into) {
    return into.Add(standup, march(4), {.Kind = Repeat::Weekdays, .First = "2025-03-04"}, march(4));
  }
  // std::get throws if an item is not a card, so this is for days that hold cards alone.
  static std::vector<std::string> texts(const model::Day& day) {
    std::vector<std::string> found;
    for (const auto& [key, item] : day.Items()) found.push_back(std::get<model::Card>(item).Text);
    return found;
  }
  std::filesystem::path file() const { return config.Days() / "routines.json"; }

  // Declared before the book, so the temporary configuration is in place when the book is built
  // and outlives it.
  app::testing::TempConfig config;
  RoutineBook book;
  const model::Card standup{"card_4", "[] standup", {30, 60, 150, 90}, 2, {}};
};

TEST_F(RoutineBookTest, MakesItsCardOnceOnEachDayItNamesFromTheDayItWasMade) {
  addStandup(book);
  model::Day tuesday, monday, wednesday, saturday;
  // The second argument is the day the cards are for, the third the day it is now. Adding the
  // routine already entered the 4th among its instances, with the card it was made from.
  EXPECT_EQ(book.MakeInstances(tuesday, march(4), march(4)), 0) << "the card it was made from is that day's";
  EXPECT_EQ(book.MakeInstances(monday, march(3), march(4)), 0) << "none before it was made";
  EXPECT_EQ(book.MakeInstances(saturday, march(8), march(4)), 0) << "not a weekday";
  ASSERT_EQ(book.MakeInstances(wednesday, march(5), march(4)), 1);
  EXPECT_EQ(texts(wednesday), std::vector<std::string>{"[] standup"});
  const model::Card& made = std::get<model::Card>(wednesday.Items().begin()->second);
  EXPECT_EQ(made.Area, standup.Area);
  EXPECT_EQ(made.ColorIndex, 2);
  // The book finds the routine behind a card by the day and the card's ID together.
  EXPECT_EQ(book.InstanceOf(march(5), made.ID)->ID, book.State().Routines[0].ID);

  EXPECT_EQ(book.MakeInstances(wednesday, march(5), march(5)), 0) << "never twice";
  // The card goes from the day, but the routine's record of having come to the 5th stays. That
  // record, not what lies on the day, decides whether a card is made.
  wednesday.RemoveCard(wednesday.Items().begin()->first);
  EXPECT_EQ(book.MakeInstances(wednesday, march(5), march(5)), 0) << "a removed card stays removed";
}

TEST_F(RoutineBookTest, AnEditReachesOnlyTheDaysNotComeTo) {
  const std::string id = addStandup(book);
  model::Day wednesday, thursday;
  book.MakeInstances(wednesday, march(5), march(5));
  // Wednesday's card was made before the edit and keeps its text; Thursday's is made after it and
  // takes the new one.
  ASSERT_TRUE(book.Edit(id, "[] standup at 10", {.Kind = Repeat::EveryDay, .First = "2025-03-04"}, march(5)));
  book.MakeInstances(thursday, march(6), march(5));
  EXPECT_EQ(texts(wednesday), std::vector<std::string>{"[] standup"});
  EXPECT_EQ(texts(thursday), std::vector<std::string>{"[] standup at 10"});
  EXPECT_FALSE(book.Edit("no such", "", {}, march(5)));
}

TEST_F(RoutineBookTest, AnEditFollowsIntoTheCardsOfDaysToComeThatStillReadAsTheRoutineDid) {
  DayStore store{{.Clock = [] { return std::chrono::steady_clock::time_point{}; }}};
  const std::string id = addStandup(book);
  // The cards of the 5th to the 7th are made ahead, while it is still the 4th, so the edit finds
  // cards already lying on days to come.
  for (int day = 5; day <= 7; ++day) {
    ASSERT_TRUE(store.Open(march(day)));
    book.MakeInstances(*store.Content(march(day)), march(day), march(4));
  }
  auto text = [&](int day) { return texts(*store.Content(march(day))); };
  // Friday's card was changed by hand.
  store.Content(march(7))->SetCardText(store.Content(march(7))->Items().begin()->first, "[] standup, short");
  // A copy, not a reference: Edit changes the routine inside the book, and FollowEdit needs the
  // old text to tell an untouched card from one changed by hand.
  const storage::Routine before = book.State().Routines[0];
  ASSERT_TRUE(book.Edit(id, "[] standup at 10", before.Rule, march(5)));
  FollowEdit(store, before, book.State().Routines[0], march(5));
  EXPECT_EQ(text(5), std::vector<std::string>{"[] standup"}) << "today's is gone by";
  EXPECT_EQ(text(6), std::vector<std::string>{"[] standup at 10"});
  EXPECT_EQ(text(7), std::vector<std::string>{"[] standup, short"}) << "changed by hand, it stays";

  const storage::Routine mondays = book.State().Routines[0];
  // The text stays and only the rule changes. Thursday the 6th is no longer named, so its
  // untouched card is taken away, while Friday's, changed by hand, stays although the rule no
  // longer names it either.
  ASSERT_TRUE(book.Edit(id, mondays.Text, {.Kind = Repeat::OnWeekdays, .Weekdays = 1u << 1, .First = "2025-03-04"},
                        march(5)));
  FollowEdit(store, mondays, book.State().Routines[0], march(5));
  EXPECT_EQ(text(6), std::vector<std::string>{}) << "Thursday is no Monday";
  EXPECT_EQ(book.MakeInstances(*store.Content(march(6)), march(6), march(5)), 0) << "nor made again";
  EXPECT_EQ(text(7), std::vector<std::string>{"[] standup, short"});
}

TEST_F(RoutineBookTest, MakingADaysCardsIsOneUndoStep) {
  for (int i = 0; i < 3; ++i) addStandup(book);
  model::Day wednesday;
  model::History history([] { return model::History::TimePoint{}; });
  // The history learns of changes through this listener alone, so it must be added before the
  // cards are made.
  wednesday.AddListener([&](const model::Change& change) { history.Record(wednesday, change); });
  ASSERT_EQ(book.MakeInstances(wednesday, march(5), march(5)), 3);
  EXPECT_EQ(history.UndoCount(), 1u);
}

// The two books play two computers that share one routines file, each saving over what the other
// wrote.
TEST_F(RoutineBookTest, TheFileThroughSaveReloadAndAnotherProgramsVersion) {
  // Save gives true when it wrote, false when it did not, and otherwise an error. Comparing with
  // false, rather than negating, keeps an error from passing as "nothing to write".
  EXPECT_EQ(book.Save(), false) << "nothing to write";
  const std::string id = addStandup(book);
  model::Day wednesday;
  book.MakeInstances(wednesday, march(5), march(5));
  ASSERT_EQ(book.Save(), true);

  RoutineBook other;
  ASSERT_TRUE(other.Load());
  EXPECT_EQ(other.State(), book.State());

  // Another computer makes Thursday's card and a routine of its own, and its version arrives
  // while this one adds Friday's.
  model::Day thursday, friday;
  other.MakeInstances(thursday, march(6), march(6));
  other.Add({"card_1", "water plants", {0, 0, 60, 30}, 0, {}}, march(6), {.Kind = Repeat::EveryDay, .First = "2025-03-06"},
            march(6));
  ASSERT_EQ(other.Save(), true);
  book.MakeInstances(friday, march(7), march(7));
  // This book has not seen the 6th or the second routine yet. Its save must merge them in from the
  // file, or the other's work would be lost.
  ASSERT_EQ(book.Save(), true);

  // A day shown after another version arrived gets that version's routines too.
  model::Day saturday;
  ASSERT_TRUE(book.FollowFile());
  EXPECT_FALSE(book.Dirty()) << "nothing of its own to write";
  // The 8th is a Saturday, which the weekday routine skips, so the card made here comes from
  // "water plants".
  other.MakeInstances(saturday, march(8), march(8));
  ASSERT_EQ(other.Save(), true);
  // Without following the file first, this book would not know that Saturday's card was made and
  // would make it a second time.
  ASSERT_TRUE(book.FollowFile());
  EXPECT_EQ(book.MakeInstances(saturday, march(8), march(8)), 0) << "the other copy made Saturday's already";

  RoutineBook merged;
  ASSERT_TRUE(merged.Load());
  ASSERT_EQ(merged.State().Routines.size(), 2u);
  const storage::Routine& standupRoutine = merged.State().Routines[0];
  EXPECT_EQ(standupRoutine.ID, id);
  std::string days;
  // From "2025-03-05" substr(8) leaves "05". The 4th comes from Add, the 5th from before the books
  // parted, the 6th from the other book and the 7th from this one.
  for (const auto& [day, card] : standupRoutine.Instances) days += day.substr(8) + " ";
  EXPECT_EQ(days, "04 05 06 07 ") << "the days both came to";
  EXPECT_EQ(merged.State().Routines[1].Text, "water plants");
}

TEST_F(RoutineBookTest, ADamagedFileIsNeverReplaced) {
  std::filesystem::create_directories(config.Days());
  // Well-formed JSON, but the id is a number where a text is expected, so loading fails on the
  // content and not on the syntax.
  std::ofstream(file()) << "{\"routines\": [{\"id\": 3}]}";
  RoutineBook damaged;
  const auto loaded = damaged.Load();
  ASSERT_FALSE(loaded);
  EXPECT_TRUE(loaded.error().Message.starts_with("failed to read routines: ")) << loaded.error().Message;
  // Gives the book something to write, so that the false from Save below means it held back and
  // not that nothing had changed.
  addStandup(damaged);
  EXPECT_EQ(damaged.Save(), false);
  EXPECT_EQ(app::testing::Slurp(file()), "{\"routines\": [{\"id\": 3}]}");
}

}  // namespace
}  // namespace sorvel::days
