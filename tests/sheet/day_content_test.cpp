// The box around everything a day holds, the same from the day and from its lists: edges of cards
// and segment ends, straight segments included, nothing for an empty day.
#include "sheet/day_content.h"

#include <gtest/gtest.h>

namespace sorvel::sheet {
namespace {

TEST(ContentBounds, CoversCardsAndSegmentEndsAlike) {
  struct Case {
    const char* name;
    std::vector<model::Card> cards;
    std::vector<model::Stroke> strokes;
    std::optional<ContentBox> want;
  };
  const Case cases[] = {
      {"empty", {}, {}, std::nullopt},
      {"a stroke without segments", {}, {{1, {}}}, std::nullopt},
      {"a straight stroke", {}, {{1, {{{10, 5}, {40, 5}}}}}, ContentBox{10, 5, 40, 5}},
      {"a backwards segment", {}, {{1, {{{40, 50}, {10, 5}}}}}, ContentBox{10, 5, 40, 50}},
      {"a card and a stroke beyond it",
       {{"card_1", "", {0, 0, 60, 30}, 0, {}}},
       {{1, {{{50, 20}, {90, -10}}}}},
       ContentBox{0, -10, 90, 30}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ContentBounds(DayContent{c.cards, c.strokes}), c.want);
    model::Day day;
    for (const model::Stroke& s : c.strokes) day.AddStroke(s);
    for (const model::Card& card : c.cards) day.AddCard(card);
    EXPECT_EQ(ContentBounds(day), c.want);
  }
}

}  // namespace
}  // namespace sorvel::sheet
