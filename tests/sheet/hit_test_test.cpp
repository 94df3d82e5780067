// Hit tests by kind: a card is hit anywhere on its area, edges included, and a stroke within a reach
// of its line (not its box), the topmost of each kind.
#include <gtest/gtest.h>

#include "sheet/card/hit_test.h"
#include "sheet/stroke/hit_test.h"

namespace sorvel::sheet {
namespace {

TEST(HitTest, DistanceIsToTheSegmentNotTheEndlessLine) {
  struct Case {
    geometry::Point p, a, b;
    double distance;
  };
  const Case cases[] = {
      {{50, 10}, {0, 0}, {100, 0}, 10},  {{106, 8}, {0, 0}, {100, 0}, 10},  // beyond an end
      {{-6, -8}, {0, 0}, {100, 0}, 10},  {{0, 0}, {0, 0}, {100, 0}, 0},
      {{3, 4}, {0, 0}, {0, 0}, 5},  // a degenerate segment is its point
  };
  for (const auto& k : cases) EXPECT_NEAR(stroke::DistanceToSegment(k.p, k.a, k.b), k.distance, 1e-9) << k.p.X << "," << k.p.Y;
}

TEST(HitTest, APointTakesTheTopmostCardOrTheTopmostSegmentWithinReach) {
  model::Day day;
  const model::ItemKey low = day.AddCard({"low", "", {0, 0, 90, 60}, 0, {}});
  const model::ItemKey high = day.AddCard({"high", "", {60, 30, 90, 60}, 0, {}});
  const model::ItemKey line = *day.AddStroke({0, {{{0, 100}, {100, 100}}, {{100, 100}, {100, 200}}}});
  struct Case {
    geometry::Point p;
    std::optional<model::ItemKey> card;
    std::optional<model::SegmentRef> segment;
  };
  const std::vector<Case> cases = {
      {{10, 10}, low, std::nullopt},
      {{70, 40}, high, std::nullopt},
      {{150, 90}, high, std::nullopt},  // bottom-right corner, edges included
      {{90, 90}, high, model::SegmentRef{line, 0}},  // 10 from the line, inclusive
      {{151, 91}, std::nullopt, std::nullopt},
      {{100, 100}, std::nullopt, model::SegmentRef{line, 1}},  // the joint: the later segment is on top
      {{110, 150}, std::nullopt, model::SegmentRef{line, 1}},
      {{-10, 100}, std::nullopt, model::SegmentRef{line, 0}},  // beyond the end, distance 10
      {{-10.01f, 100}, std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(card::CardAt(day, c.p), c.card) << c.p.X << "," << c.p.Y;
    EXPECT_EQ(stroke::SegmentNear(day, c.p, 10), c.segment) << c.p.X << "," << c.p.Y;
  }
}

}  // namespace
}  // namespace sorvel::sheet
