// The stroke registry (segments as glow and regular line pairs, keyed by line identity) and the
// simplification the draw tool applies to a finished stroke.
#include <gtest/gtest.h>

#include "canvas/canvas.h"
#include "theme/palette.h"

namespace sorvel::canvas {
namespace {

using toolkit::LineShape;

// Throws std::out_of_range past the end and gives null for an object that is not a line. Index 0
// holds what a new canvas already contains, so the first stroke's lines are at 1 (glow) and 2
// (regular), the next stroke's at 3 and 4.
std::shared_ptr<LineShape> lineAt(SorvelCanvas& c, size_t index) {
  return std::dynamic_pointer_cast<LineShape>(c.Content->Objects().at(index));
}

TEST(StrokeRegistryTest, AddStrokeAddsAGlowLineBelowARegularLine) {
  auto c = NewSorvelCanvas();
  // Set before the stroke is added, so the lines' positions show the shift (30 + 10 = 40, 0 + 20 =
  // 20) while the registered coordinates stay in world units.
  c->SetOffset({10, 20});
  c->AddStroke({0, 0}, {30, 0}, 0);
  ASSERT_EQ(c->Content->Objects().size(), 3u);
  auto glow = lineAt(*c, 1), regular = lineAt(*c, 2);
  ASSERT_TRUE(glow && regular);

  EXPECT_TRUE(c->IsGlowLine(*glow));
  EXPECT_FALSE(c->IsGlowLine(*regular));
  EXPECT_EQ(glow->StrokeColor(), theme::GridBg);
  EXPECT_EQ(regular->StrokeColor(), theme::InkGrey);
  EXPECT_EQ(glow->StrokeWidth(), 3.75f);
  EXPECT_EQ(regular->StrokeWidth(), 2.5f);
  for (const auto& line : {glow, regular}) {
    EXPECT_EQ(c->GetStrokeID(*line), (std::pair<int64_t, bool>{1, true}));
    auto [coords, found] = c->GetStrokeCoords(*line);
    EXPECT_TRUE(found);
    EXPECT_EQ(coords.P1, (Point{0, 0}));
    EXPECT_EQ(coords.P2, (Point{30, 0}));
    EXPECT_EQ(line->Position1(), (Point{10, 20}));
    EXPECT_EQ(line->Position2(), (Point{40, 20}));
  }
  // The pair shares one identifier, so the stroke took only 1 from the counter.
  EXPECT_EQ(c->GenerateStrokeID(), 2);
}

TEST(StrokeRegistryTest, AGivenIdentifierIsKeptAndTakesNoneFromTheCounter) {
  auto c = NewSorvelCanvas();
  c->AddStroke({0, 0}, {5, 5}, 7);
  EXPECT_EQ(c->GetStrokeID(*lineAt(*c, 1)).first, 7);
  EXPECT_EQ(c->GetStrokeID(*lineAt(*c, 2)).first, 7);
  // This call itself uses up 1, which is why the stroke below, whose -3 counts as no identifier,
  // gets 2.
  EXPECT_EQ(c->GenerateStrokeID(), 1);
  c->AddStroke({0, 0}, {5, 5}, -3);
  EXPECT_EQ(c->GetStrokeID(*lineAt(*c, 3)).first, 2);
}

TEST(StrokeRegistryTest, UnregisteredLinesAreNotFound) {
  auto c = NewSorvelCanvas();
  LineShape stray(theme::InkGrey, 1);
  EXPECT_EQ(c->GetStrokeID(stray), (std::pair<int64_t, bool>{0, false}));
  auto [coords, found] = c->GetStrokeCoords(stray);
  EXPECT_FALSE(found);
  EXPECT_EQ(coords.P1, (Point{0, 0}));
  EXPECT_FALSE(c->GetStrokePoints(stray).Found);
  EXPECT_FALSE(c->IsGlowLine(stray));

  c->RegisterStroke(stray, {1, 2}, {3, 4}, 5);
  // A second registration of the same line replaces both its coordinates and its identifier.
  c->RegisterStroke(stray, {6, 7}, {8, 9}, 10);
  EXPECT_EQ(c->GetStrokeID(stray), (std::pair<int64_t, bool>{10, true}));
  auto ends = c->GetStrokePoints(stray);
  EXPECT_EQ(ends.P1, (Point{6, 7}));
  EXPECT_EQ(ends.P2, (Point{8, 9}));
  EXPECT_FALSE(c->IsGlowLine(stray)) << "registering does not make a glow line";
  EXPECT_EQ(c->Content->Objects().size(), 1u) << "registering does not add to the content";
}

TEST(StrokeRegistryTest, OnlyPositiveIdentifiersAreValid) {
  auto c = NewSorvelCanvas();
  EXPECT_FALSE(c->ValidateStrokeID(0));
  EXPECT_FALSE(c->ValidateStrokeID(-1));
  EXPECT_FALSE(c->ValidateStrokeID(INT64_MIN));
  EXPECT_TRUE(c->ValidateStrokeID(1));
  EXPECT_TRUE(c->ValidateStrokeID(INT64_MAX));
}

TEST(SimplifyStrokeTest, KeepsOnlyPointsFartherThanEpsilonFromTheirChordSegment) {
  using P = std::vector<Point>;
  struct Case {
    const char* what;
    P in, out;
  };
  // All cases run with epsilon 3. Distance is to the segment, not the endless line: in "out and
  // back", (20,0) lies 10 past the end (10,0), though on its line. In the last case (10,10) splits
  // the stroke; (1,1) is then at distance 0 and goes, (20,0) is about 4.5 from the chord to (30,0)
  // and stays, and (21,1), now 1 from its chord, goes.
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
    EXPECT_EQ(SimplifyStroke(k.in, 3), k.out) << k.what;
  }
}

TEST(SimplifyStrokeTest, ZeroEpsilonDropsOnlyCollinearPoints) {
  std::vector<Point> in{{0, 0}, {1, 0}, {2, 0}, {3, 1}};
  // Against the chord to (3,1), (2,0) is farthest at about 0.63 and is kept; (1,0) then lies on
  // the segment to it, and 0 is not greater than 0.
  EXPECT_EQ(SimplifyStroke(in, 0), (std::vector<Point>{{0, 0}, {2, 0}, {3, 1}}));
}

TEST(SimplifyStrokeTest, ALongStraightStrokeBecomesOneSegment) {
  std::vector<Point> in;
  // A zigzag one unit high whose last index is even, so both ends lie on y = 0 and no point is
  // more than 1 from the chord.
  for (int i = 0; i <= 10000; ++i) in.push_back({float(i), i % 2 ? 1.0f : 0.0f});
  EXPECT_EQ(SimplifyStroke(in, 3), (std::vector<Point>{{0, 0}, {10000, 0}}));
}

}  // namespace
}  // namespace sorvel::canvas
