// Strokes as the draw tool adds them and the simplification it applies to a finished stroke.
#include "tools/strokes.h"

#include <gtest/gtest.h>

namespace sorvel::tools {
namespace {

using toolkit::Point;

// Zero and negative identifiers ask for a fresh one, a known identifier extends its stroke, and an
// unknown positive one starts a stroke under that number.
TEST(AddStrokeTest, ExtendsTheStrokeWithThatIdentifierOrStartsOne) {
  model::Day day;
  AddStroke(day, {0, 0}, {30, 0}, 0);  // a fresh identifier: 1
  AddStroke(day, {30, 0}, {30, 30}, 1);
  AddStroke(day, {5, 5}, {6, 6}, 7);
  // The fresh number is one past the highest in use, 7, and does not fill the gap at 2.
  AddStroke(day, {8, 8}, {9, 9}, -1);  // none: a fresh one, 8
  ASSERT_EQ(day.Items().size(), 3u);
  EXPECT_EQ(day.FindStroke(*day.StrokeWithID(1))->Segments.size(), 2u);
  EXPECT_EQ(day.FindStroke(*day.StrokeWithID(7))->Segments.size(), 1u);
  EXPECT_EQ(day.FindStroke(*day.StrokeWithID(8))->Segments.size(), 1u);
  EXPECT_EQ(day.GenerateStrokeID(), 9) << "a later stroke must not join stroke 8";
}

TEST(SimplifyStrokeTest, KeepsOnlyPointsFartherThanEpsilonFromTheirChordSegment) {
  using P = std::vector<Point>;
  struct Case {
    const char* what;
    P in, out;
  };
  // Distances are to the chord as a segment, not as an endless line: from {0, 0} to {10, 0}, the
  // turn at {20, 0} is 10 away and stays.
  const Case cases[] = {
      {"empty", {}, {}},
      {"one point", {{4, 4}}, {{4, 4}}},
      {"two points", {{0, 0}, {10, 0}}, {{0, 0}, {10, 0}}},
      {"small bump", {{0, 0}, {5, 1}, {10, 0}}, {{0, 0}, {10, 0}}},
      {"large bump", {{0, 0}, {5, 4}, {10, 0}}, {{0, 0}, {5, 4}, {10, 0}}},
      {"exactly epsilon is dropped", {{0, 0}, {5, 3}, {10, 0}}, {{0, 0}, {10, 0}}},
      {"out and back keeps the turn", {{0, 0}, {20, 0}, {10, 0}}, {{0, 0}, {20, 0}, {10, 0}}},
      {"closed loop measures to the start", {{0, 0}, {10, 0}, {10, 10}, {0, 0}},
       {{0, 0}, {10, 0}, {10, 10}, {0, 0}}},
      {"doubled point collapses", {{0, 0}, {10, 5}, {10, 5}, {20, 0}}, {{0, 0}, {10, 5}, {20, 0}}},
      {"all equal keeps both ends", {{0, 0}, {0, 0}, {0, 0}}, {{0, 0}, {0, 0}}},
      {"first of equal distances wins", {{0, 0}, {5, 4}, {15, 4}, {20, 0}}, {{0, 0}, {5, 4}, {20, 0}}},
      {"recursion on both sides", {{0, 0}, {1, 1}, {10, 10}, {20, 0}, {21, 1}, {30, 0}},
       {{0, 0}, {10, 10}, {20, 0}, {30, 0}}},
  };
  for (const auto& k : cases) {
    // With 3 as the limit, {5, 4} and {15, 4} tie at 4 and the first is kept; the other is then
    // about 2.6 from the chord {5, 4} to {20, 0} and goes.
    EXPECT_EQ(SimplifyStroke(k.in, 3), k.out) << k.what;
  }
}

TEST(SimplifyStrokeTest, ZeroEpsilonDropsOnlyCollinearPoints) {
  std::vector<Point> in{{0, 0}, {1, 0}, {2, 0}, {3, 1}};
  // {2, 0} is farthest from the first chord and stays; {1, 0} then lies at distance 0, which is
  // not above the limit.
  EXPECT_EQ(SimplifyStroke(in, 0), (std::vector<Point>{{0, 0}, {2, 0}, {3, 1}}));
}

TEST(SimplifyStrokeTest, ALongStraightStrokeBecomesOneSegment) {
  std::vector<Point> in;
  // The points zigzag by 1, below the limit, and the last index is even, so the end is at y 0.
  for (int i = 0; i <= 10000; ++i) in.push_back({float(i), i % 2 ? 1.0f : 0.0f});
  EXPECT_EQ(SimplifyStroke(in, 3), (std::vector<Point>{{0, 0}, {10000, 0}}));
}

}  // namespace
}  // namespace sorvel::tools
