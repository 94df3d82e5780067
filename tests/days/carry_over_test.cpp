// Carrying unfinished items forward: which days they come from, what the new card and the marked
// sources hold, that nothing is carried twice, and that one undo on the day carried to takes back
// every day the carry touched.
#include "days/carry_over.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>

#include "../app/temp_config.h"
#include "days/day_summary.h"
#include "days/routines.h"
#include "sheet/day_file.h"
#include "storage/storage.h"

namespace sorvel::days {
namespace {

class CarryOverTest : public ::testing::Test {
 protected:
  // Each card sits above the one before, so the file's order is the reverse of the reading order.
  void writeDay(const dates::DateTime& date, std::vector<std::string> texts) {
    model::Day day;
    float y = 0;
    for (std::string& text : texts) day.AddCard({day.NewCardID(), std::move(text), {0, y -= 100, 90, 60}, 0, now});
    ASSERT_TRUE(storage::SaveWorkspace(date, sheet::ToWorkspaceState(day, {}, date.DayText()), now));
  }
  std::vector<std::string> texts(const dates::DateTime& date) {
    EXPECT_TRUE(store.Open(date));
    std::vector<std::string> all;
    for (const auto& [key, item] : store.Content(date)->Items()) all.push_back(std::get<model::Card>(item).Text);
    return all;
  }
  std::expected<std::optional<Carried>, storage::Error> carry(const dates::DateTime& to) {
    return carrier.Carry(to, [](const model::Day&, std::string_view text) {
      return model::Rect{30, 30, 240, 30.f * float(std::ranges::count(text, '\n') + 1)};
    }, now);
  }
  std::vector<std::string> fromDays(const Carried& carried) {
    std::vector<std::string> days;
    for (const dates::DateTime& day : carried.From) days.push_back(day.DayText());
    return days;
  }

  app::testing::TempConfig config;
  // Holding so few days, a carry from several must keep what it opens.
  DayStore store{{.Clock = [] { return std::chrono::steady_clock::time_point{}; }, .KeepDays = 2}};
  CarryOver carrier{store};
  const dates::DateTime now = dates::DateTime::Local(2026, 12, 16, 9, 0, 0);
  const dates::DateTime today = now;
};

TEST_F(CarryOverTest, EveryEarlierDayWithItemsGoesIntoOneNewCardUnderItsDayAndIsMarked) {
  writeDay(today.AddDays(-400), {"[] last year"});
  writeDay(today.AddDays(-9), {"[] oldest"});
  writeDay(today.AddDays(-5), {"plan\n[] call Ann\n[x] done\n  [ ] buy bread  ", "- note\n[] [ ] twice marked"});
  writeDay(today.AddDays(-2), {"[x] all ticked\n[]not an item\n[>] carried before"});
  std::ofstream(config.Days() / (today.AddDays(-1).DayText() + ".sorvel")) << R"({"cards": [{"content": "[] unreadable)";
  writeDay(today.AddDays(1), {"[] tomorrow is not earlier"});
  ASSERT_TRUE(store.Open(today));
  const std::shared_ptr<model::Day> shown = store.Content(today);

  auto carried = carry(today);
  ASSERT_TRUE(carried && *carried);
  EXPECT_EQ(fromDays(**carried), (std::vector<std::string>{"2025-11-11", "2026-12-07", "2026-12-11"}));
  EXPECT_EQ((*carried)->Items, 5u);
  ASSERT_TRUE(store.Holds(today));
  EXPECT_EQ(store.Content(today), shown) << "the day carried to is never dropped while the carry opens others";
  const model::Card* card = store.Content(today)->FindCard((*carried)->Card);
  ASSERT_TRUE(card);
  EXPECT_EQ(card->Text,
            "From Tue 11 Nov 2025\n[] last year\n"
            "From Mon 7 Dec\n[] oldest\n"
            "From Fri 11 Dec\n[] twice marked\n[] call Ann\n[] buy bread");
  EXPECT_EQ(card->Area, (model::Rect{30, 30, 240, 240}));
  EXPECT_EQ(texts(today.AddDays(-5)),
            (std::vector<std::string>{"plan\n[>] call Ann\n[x] done\n[>] buy bread", "- note\n[>] twice marked"}));
  EXPECT_EQ(texts(today.AddDays(-2)), std::vector<std::string>{"[x] all ticked\n[]not an item\n[>] carried before"});
  EXPECT_EQ(store.History(today).UndoCount(), 1u);
  for (int back : {-400, -9, -5}) EXPECT_EQ(store.History(today.AddDays(back)).UndoCount(), 1u) << back;

  // Every day reaches its file through the store.
  for (const dates::DateTime& day : store.DirtyDays()) ASSERT_TRUE(store.Save(day, now));
  auto saved = storage::LoadWorkspace(today.AddDays(-5));
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved->Cards[0].Content, "plan\n[>] call Ann\n[x] done\n[>] buy bread");
  for (int back : {-400, -9, -5}) {
    EXPECT_EQ(SummarizeDay(today.AddDays(back))->UntickedItems, 0) << "the calendar's dot counts what is left to carry";
  }
}

TEST_F(CarryOverTest, NothingIsCarriedTwiceAndACarriedCardGoesOnOnlyWithWhatIsLeftOnIt) {
  writeDay(today.AddDays(-9), {"[] older"});
  writeDay(today.AddDays(-3), {"[] newer"});
  ASSERT_TRUE(store.Open(today));
  ASSERT_EQ(fromDays(**carry(today)), (std::vector<std::string>{"2026-12-07", "2026-12-13"}));
  auto again = carry(today);
  ASSERT_TRUE(again);
  EXPECT_FALSE(*again);

  // The next day, the card carried today holds today's items: one ticked here stays, the other
  // goes on, and the days it first came from are not read again.
  const model::ItemKey card = store.Content(today)->Items().begin()->first;
  store.Content(today)->SetCardText(card, "From Mon 7 Dec\n[x] older\nFrom Sun 13 Dec\n[] newer");
  const dates::DateTime tomorrow = today.AddDays(1);
  ASSERT_TRUE(store.Open(tomorrow));
  auto next = carry(tomorrow);
  ASSERT_TRUE(next && *next);
  EXPECT_EQ(fromDays(**next), std::vector<std::string>{today.DayText()});
  EXPECT_EQ(texts(tomorrow), std::vector<std::string>{"From Wed 16 Dec\n[] newer"});
  EXPECT_EQ(texts(today), std::vector<std::string>{"From Mon 7 Dec\n[x] older\nFrom Sun 13 Dec\n[>] newer"});
  EXPECT_EQ(texts(today.AddDays(-9)), std::vector<std::string>{"[>] older"});
  EXPECT_EQ(texts(today.AddDays(-3)), std::vector<std::string>{"[>] newer"});
  EXPECT_FALSE(*carry(tomorrow));

  // A day passed over once is looked at again when another program changes its file.
  writeDay(today.AddDays(-6), {"[x] ticked"});
  ASSERT_FALSE(*carry(tomorrow));
  writeDay(today.AddDays(-6), {"[] synced in"});
  auto synced = carry(tomorrow);
  ASSERT_TRUE(synced && *synced);
  EXPECT_EQ(fromDays(**synced), std::vector<std::string>{today.AddDays(-6).DayText()});
}

TEST_F(CarryOverTest, ADayChangedInMemoryCountsAsItIsNow) {
  writeDay(today.AddDays(-2), {"[] from the file"});
  const dates::DateTime yesterday = today.AddDays(-1);
  ASSERT_TRUE(store.Open(yesterday));  // no file yet: only its unsaved card holds the item
  store.Content(yesterday)->AddCard({"card_1", "[] typed, not saved", {}, 0, now});
  ASSERT_TRUE(store.Open(today));
  EXPECT_EQ(fromDays(**carry(today)), (std::vector<std::string>{today.AddDays(-2).DayText(), yesterday.DayText()}));
  EXPECT_EQ(texts(yesterday), std::vector<std::string>{"[>] typed, not saved"});
}

TEST_F(CarryOverTest, OneUndoOnTheDayCarriedToTakesBackEveryDayItTouched) {
  writeDay(today.AddDays(-4), {"[] a\n  [ ] a  \n[] b"});
  writeDay(today.AddDays(-3), {"[] c"});
  writeDay(today.AddDays(-2), {"[] d", "[x] e\n[] f"});
  ASSERT_TRUE(store.Open(today));
  const model::ItemKey card = (*carry(today))->Card;
  // Whatever happened in a source since is kept: lines were added above the marked ones, and one
  // marked line was edited.
  const dates::DateTime edited = today.AddDays(-4);
  const model::ItemKey editedCard = store.Content(edited)->Items().begin()->first;
  ASSERT_EQ(texts(edited), std::vector<std::string>{"[>] a\n[>] a\n[>] b"});
  store.Content(edited)->SetCardText(editedCard, "new\n[>] a\n[>] a\n[>] b, changed");
  const std::vector<std::vector<std::string>> carried = {
      {"new\n[>] a\n[>] a\n[>] b, changed"}, {"[>] c"}, {"[>] d", "[x] e\n[>] f"}};
  const std::vector<std::vector<std::string>> back = {{"new\n[] a\n  [ ] a  \n[>] b, changed"}, {"[] c"},
                                                      {"[] d", "[x] e\n[] f"}};
  auto sources = [&] {
    std::vector<std::vector<std::string>> all;
    for (int day : {-4, -3, -2}) all.push_back(texts(today.AddDays(day)));
    return all;
  };

  ASSERT_TRUE(store.Undo(today));
  EXPECT_FALSE(store.Content(today)->FindCard(card));
  EXPECT_EQ(sources(), back);
  ASSERT_TRUE(store.Redo(today));
  EXPECT_TRUE(store.Content(today)->FindCard(card));
  EXPECT_EQ(sources(), carried);

  // Erasing the card is no undo: its items stay carried.
  store.Content(today)->RemoveCard(card);
  EXPECT_EQ(sources(), carried);
  ASSERT_TRUE(store.Undo(today));  // the erase
  ASSERT_TRUE(store.Undo(today));  // the carry
  EXPECT_EQ(sources(), back);
}

}  // namespace
}  // namespace sorvel::days

namespace sorvel::days {
namespace {

TEST_F(CarryOverTest, ARoutinesItemsStayWhenItsNextCardHoldsThemAlready) {
  // Monday's and Tuesday's daily cards, and a card of Monday's own.
  RoutineBook routines;
  const dates::DateTime monday = today.AddDays(-2), tuesday = today.AddDays(-1);
  ASSERT_TRUE(store.Open(monday));
  ASSERT_TRUE(store.Open(tuesday));
  store.Content(monday)->AddCard({"card_1", "[] water plants", {0, 0, 90, 60}, 0, now});
  store.Content(monday)->AddCard({"card_2", "[] call Ann", {0, 100, 90, 60}, 0, now});
  routines.Add(*store.Content(monday)->FindCard(1), monday,
               {.Kind = storage::RoutineRule::Repeat::EveryDay, .First = monday.DayText()}, monday);
  ASSERT_EQ(routines.MakeInstances(*store.Content(tuesday), tuesday, now), 1);
  carrier.SetKeepsBack([&routines](const dates::DateTime& day, const model::Card& card, const dates::DateTime& to) {
    return routines.ComesAgainBy(day, card.ID, to);
  });
  EXPECT_FALSE(routines.ComesAgainBy(tuesday, "card_1", today)) << "today has not been shown yet";
  // As the day shown gets it.
  ASSERT_TRUE(store.Open(today));
  ASSERT_EQ(routines.MakeInstances(*store.Content(today), today, now), 1);

  auto carried = carry(today);
  ASSERT_TRUE(carried && *carried);
  const std::string text = store.Content(today)->FindCard((*carried)->Card)->Text;
  EXPECT_EQ(text, "From Mon 14 Dec\n[] call Ann") << "the routine's items are in today's card already";
  EXPECT_EQ(texts(tuesday), std::vector<std::string>{"[] water plants"}) << "left unmarked";
}

}  // namespace
}  // namespace sorvel::days
