// Carrying unfinished items forward: which day they come from, what the new card and the marked
// source hold, that nothing is carried twice, and that one undo on the day carried to takes back both.
#include "days/carry_over.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>

#include "../app/temp_config.h"
#include "days/day_summary.h"
#include "sheet/day_file.h"
#include "storage/storage.h"

namespace sorvel::days {
namespace {

class CarryOverTest : public ::testing::Test {
 protected:
  void writeDay(const dates::DateTime& date, std::vector<std::string> texts) {
    model::Day day;
    for (std::string& text : texts) day.AddCard({day.NewCardID(), std::move(text), {0, 0, 90, 60}, 0, now});
    ASSERT_TRUE(storage::SaveWorkspace(date, sheet::ToWorkspaceState(day, {}, date.DayText()), now));
  }
  std::vector<std::string> texts(const dates::DateTime& date) {
    EXPECT_TRUE(store.Open(date));
    std::vector<std::string> all;
    for (const auto& [key, item] : store.Content(date)->Items()) all.push_back(std::get<model::Card>(item).Text);
    return all;
  }
  std::expected<std::optional<Carried>, storage::Error> carry() {
    return carrier.Carry(today, [](size_t items) { return model::Rect{30, 30, 240, 30.f * items}; }, now);
  }

  app::testing::TempConfig config;
  DayStore store{{.Clock = [] { return std::chrono::steady_clock::time_point{}; }}};
  CarryOver carrier{store};
  const dates::DateTime now = dates::DateTime::Local(2026, 12, 16, 9, 0, 0);
  const dates::DateTime today = now;
};

TEST_F(CarryOverTest, TheLatestEarlierDayWithItemsGoesIntoOneNewCardAndIsMarked) {
  writeDay(today.AddDays(-9), {"[] oldest"});
  writeDay(today.AddDays(-5), {"plan\n[] call Ann\n[x] done\n  [ ] buy bread  ", "- note\n[] [ ] twice marked"});
  writeDay(today.AddDays(-2), {"[x] all ticked\n[]not an item"});
  std::ofstream(config.Days() / (today.AddDays(-1).DayText() + ".sorvel")) << R"({"cards": [{"content": "[] unreadable)";
  writeDay(today.AddDays(1), {"[] tomorrow is not earlier"});
  ASSERT_TRUE(store.Open(today));

  auto carried = carry();
  ASSERT_TRUE(carried && *carried);
  EXPECT_EQ((*carried)->From.DayText(), today.AddDays(-5).DayText());
  EXPECT_EQ((*carried)->Items, 3u);
  const model::Card* card = store.Content(today)->FindCard((*carried)->Card);
  ASSERT_TRUE(card);
  EXPECT_EQ(card->Text, "[] call Ann\n[] buy bread\n[] twice marked");
  EXPECT_EQ(card->Area, (model::Rect{30, 30, 240, 90}));
  EXPECT_EQ(texts(today.AddDays(-5)),
            (std::vector<std::string>{"plan\n[>] call Ann\n[x] done\n[>] buy bread", "- note\n[>] twice marked"}));
  EXPECT_EQ(store.History(today).UndoCount(), 1u);
  EXPECT_EQ(store.History(today.AddDays(-5)).UndoCount(), 1u);

  // Both days reach their files through the store.
  for (const dates::DateTime& day : store.DirtyDays()) ASSERT_TRUE(store.Save(day, now));
  auto saved = storage::LoadWorkspace(today.AddDays(-5));
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved->Cards[0].Content, "plan\n[>] call Ann\n[x] done\n[>] buy bread");
  EXPECT_EQ(SummarizeDay(today.AddDays(-5))->UntickedItems, 0) << "the calendar's dot counts what is left to carry";
  EXPECT_EQ(SummarizeDay(today.AddDays(-9))->UntickedItems, 1);
}

TEST_F(CarryOverTest, NothingIsCarriedTwice) {
  writeDay(today.AddDays(-9), {"[] older"});
  writeDay(today.AddDays(-3), {"[] newer"});
  ASSERT_TRUE(store.Open(today));
  ASSERT_EQ((*carry())->From.DayText(), today.AddDays(-3).DayText());
  auto second = carry();
  ASSERT_TRUE(second && *second);
  EXPECT_EQ((*second)->From.DayText(), today.AddDays(-9).DayText()) << "the newer day has nothing left to carry";
  auto third = carry();
  ASSERT_TRUE(third);
  EXPECT_FALSE(*third);
  EXPECT_EQ(texts(today), (std::vector<std::string>{"[] newer", "[] older"}));

  // A day passed over once is looked at again when another program changes its file.
  writeDay(today.AddDays(-6), {"[x] ticked"});
  ASSERT_FALSE(*carry());
  writeDay(today.AddDays(-6), {"[] synced in"});
  auto fourth = carry();
  ASSERT_TRUE(fourth && *fourth);
  EXPECT_EQ((*fourth)->From.DayText(), today.AddDays(-6).DayText());
}

TEST_F(CarryOverTest, ADayChangedInMemoryCountsAsItIsNow) {
  writeDay(today.AddDays(-2), {"[] from the file"});
  const dates::DateTime yesterday = today.AddDays(-1);
  ASSERT_TRUE(store.Open(yesterday));  // no file yet: only its unsaved card holds the item
  store.Content(yesterday)->AddCard({"card_1", "[] typed, not saved", {}, 0, now});
  ASSERT_TRUE(store.Open(today));
  EXPECT_EQ((*carry())->From.DayText(), yesterday.DayText());
  EXPECT_EQ(texts(yesterday), std::vector<std::string>{"[>] typed, not saved"});
}

TEST_F(CarryOverTest, OneUndoOnTheDayCarriedToTakesBackBoth) {
  const dates::DateTime source = today.AddDays(-4);
  writeDay(source, {"[] a\n[] b"});
  ASSERT_TRUE(store.Open(today));
  const model::ItemKey card = (*carry())->Card;
  // Whatever happened to the source since is kept: one marked line was edited there.
  const model::ItemKey sourceCard = store.Content(source)->Items().begin()->first;
  store.Content(source)->SetCardText(sourceCard, "[>] a\n[>] b, changed");

  ASSERT_TRUE(store.Undo(today));
  EXPECT_FALSE(store.Content(today)->FindCard(card));
  EXPECT_EQ(texts(source), std::vector<std::string>{"[] a\n[>] b, changed"});
  ASSERT_TRUE(store.Redo(today));
  EXPECT_TRUE(store.Content(today)->FindCard(card));
  EXPECT_EQ(texts(source), std::vector<std::string>{"[>] a\n[>] b, changed"});

  // Erasing the card is no undo: its items stay carried.
  store.Content(today)->RemoveCard(card);
  EXPECT_EQ(texts(source), std::vector<std::string>{"[>] a\n[>] b, changed"});
  ASSERT_TRUE(store.Undo(today));  // the erase
  ASSERT_TRUE(store.Undo(today));  // the carry
  EXPECT_EQ(texts(source), std::vector<std::string>{"[] a\n[>] b, changed"});
}

}  // namespace
}  // namespace sorvel::days
