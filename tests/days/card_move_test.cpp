// A card moved from one day to another: one step of each day, undone and redone whole from either
// day, and never half undone while the other day has newer steps.
#include <gtest/gtest.h>

#include <chrono>

#include "../app/temp_config.h"
#include "days/card_move.h"

namespace sorvel::days {
namespace {

// Moves a card between two days held by one DayStore, then undoes and redoes the move from either
// side. SetUp opens both days before touching their content and gives each one a card; adding a
// card is itself an undo step, which the tests reach once the moves are undone. Both cards are
// called card_1, so a move to Tuesday meets a taken identifier. The key is the moved card's key on
// Monday, and an undo must restore the card under it. Counting cards by text shows a lost or
// doubled card, whatever identifier it has.
class CardMoveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(store.Open(monday));
    ASSERT_TRUE(store.Open(tuesday));
    key = monDay().AddCard({"card_1", "[] call Ana", {30, 60, 150, 90}, 2, {}});
    tueDay().AddCard({"card_1", "other", {0, 0, 60, 30}, 0, {}});
  }
  model::Day& monDay() { return *store.Content(monday); }
  model::Day& tueDay() { return *store.Content(tuesday); }
  // Where the moved text lies now: on Monday, on Tuesday.
  std::pair<int, int> whereCallIs() {
    auto count = [](const model::Day& day) {
      int n = 0;
      for (const auto& [k, item] : day.Items()) {
        // Items also hold other kinds, for which get_if gives null, so the pointer is tested
        // before the text is read.
        if (auto* card = std::get_if<model::Card>(&item); card && card->Text == "[] call Ana") ++n;
      }
      return n;
    };
    return {count(monDay()), count(tueDay())};
  }

  app::testing::TempConfig config;
  // A clock that stands still keeps the outcome independent of how fast the test runs.
  DayStore store{{.Clock = [] { return std::chrono::steady_clock::time_point{}; }}};
  const dates::DateTime monday = dates::DateTime::Local(2025, 3, 10, 9, 0, 0);
  const dates::DateTime tuesday = monday.AddDays(1);
  model::ItemKey key = 0;
};

TEST_F(CardMoveTest, MovesTheCardWithAFreshIdentifierAtTheCorner) {
  auto moved = MoveCardToDay(store, monday, key, tuesday, {90, 120});
  ASSERT_TRUE(moved);
  const model::Card* card = tueDay().FindCard(*moved);
  ASSERT_NE(card, nullptr);
  EXPECT_EQ(card->ID, "card_2") << "Tuesday has a card_1 of its own";
  // Only the corner is new; the width and height of 150 by 90 come along from Monday.
  EXPECT_EQ(card->Area, (model::Rect{90, 120, 150, 90}));
  EXPECT_EQ(card->ColorIndex, 2);
  EXPECT_EQ(whereCallIs(), std::pair(0, 1));
  EXPECT_TRUE(store.IsDirty(monday));
  EXPECT_TRUE(store.IsDirty(tuesday));
  EXPECT_FALSE(MoveCardToDay(store, monday, key, tuesday, {0, 0})) << "the card is gone from Monday";
}

TEST_F(CardMoveTest, UndoAndRedoFromEitherDayTakeBothHalves) {
  // The first round undoes on Monday and redoes on Tuesday, the second the other way round. The
  // closing undo is made on the day of the redo.
  for (const bool undoOnSource : {true, false}) {
    ASSERT_TRUE(MoveCardToDay(store, monday, key, tuesday, {90, 120}));
    const dates::DateTime& undoOn = undoOnSource ? monday : tuesday;
    const dates::DateTime& redoOn = undoOnSource ? tuesday : monday;
    ASSERT_TRUE(store.Undo(undoOn));
    EXPECT_EQ(whereCallIs(), std::pair(1, 0)) << undoOnSource;
    ASSERT_TRUE(store.Redo(redoOn));
    EXPECT_EQ(whereCallIs(), std::pair(0, 1)) << undoOnSource;
    ASSERT_TRUE(store.Undo(redoOn));
    // Back on Monday under its key, for the next round.
    ASSERT_NE(monDay().FindCard(key), nullptr);
  }
  EXPECT_TRUE(store.Undo(tuesday)) << "Tuesday's own card is a step of its own";
  EXPECT_EQ(tueDay().Items().size(), 0u);
}

TEST_F(CardMoveTest, AHalfIsNeverUndoneAlone) {
  ASSERT_TRUE(MoveCardToDay(store, monday, key, tuesday, {90, 120}));
  // This card is now Tuesday's newest step and lies on top of the move, while on Monday the move
  // is still the newest.
  const model::ItemKey later = tueDay().AddCard({"card_3", "later", {0, 200, 60, 30}, 0, {}});
  EXPECT_FALSE(store.Undo(monday)) << "Tuesday's newer card stands in the way";
  EXPECT_EQ(whereCallIs(), std::pair(0, 1));
  // Takes back only the later card. The move is then the newest step on both days, so the next
  // undo from Monday can take both halves.
  ASSERT_TRUE(store.Undo(tuesday));
  EXPECT_EQ(tueDay().FindCard(later), nullptr);
  ASSERT_TRUE(store.Undo(monday));
  EXPECT_EQ(whereCallIs(), std::pair(1, 0));
}

TEST_F(CardMoveTest, WithinOneDayItIsAPlainMove) {
  auto moved = MoveCardToDay(store, monday, key, monday, {0, 300});
  // No card is created or removed within one day, so the key stays the same and a single undo
  // restores the corner.
  ASSERT_EQ(moved, key);
  EXPECT_EQ(monDay().FindCard(key)->Area, (model::Rect{0, 300, 150, 90}));
  ASSERT_TRUE(store.Undo(monday));
  EXPECT_EQ(monDay().FindCard(key)->Area, (model::Rect{30, 60, 150, 90}));
}

}  // namespace
}  // namespace sorvel::days
