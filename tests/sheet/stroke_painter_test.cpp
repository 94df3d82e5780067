// The stroke painter's polylines: points the drawn line passes close to are left out, corners and
// both ends of every stroke kept; a whole day gathered in groups is the day gathered in order; a
// stroke whose segments differ is drawn in each one's ink.
#include "sheet/stroke/painter.h"

#include <gtest/gtest.h>

#include <vector>

#include "model/day.h"
#include "sheet/stroke/bounds.h"

namespace sorvel::sheet::stroke {
namespace {

// Zoomed out, the ink leaves out the points the drawn line passes within the tolerance of, and
// keeps every corner beyond it and both ends of every stroke.
TEST(StrokePainter, InkLeavesOutOnlyPointsWithinTheTolerance) {
  cairo_matrix_t identity;
  cairo_matrix_init_identity(&identity);
  auto draw = [&](const std::vector<toolkit::Point>& points, float tolerance) {
    Polylines lines;
    lines.Tolerance = tolerance;
    for (size_t i = 1; i < points.size(); ++i) lines.Add({points[i - 1], points[i]}, i > 1, identity, 1);
    lines.Finish();
    return lines.Points;
  };
  std::vector<toolkit::Point> straight, zigzag;
  for (int i = 0; i <= 6; ++i) straight.push_back({float(i) * 0.3f, 0.1f * float(i % 2)});
  for (int i = 0; i <= 6; ++i) zigzag.push_back({float(i), 2.0f * float(i % 2)});
  EXPECT_EQ(draw(straight, 0.5f), (std::vector<toolkit::Point>{straight.front(), straight.back()}));
  EXPECT_EQ(draw(zigzag, 0.5f), zigzag);
  EXPECT_EQ(draw(straight, 0), straight) << "without a tolerance every point is drawn";
  const std::vector<toolkit::Point> dot{{5, 5}, {5.1f, 5}, {5.2f, 5}};
  EXPECT_EQ(draw(dot, 0.5f), (std::vector<toolkit::Point>{dot.front(), dot.back()})) << "a tiny stroke still shows";
}

// A whole day's strokes, thousands of them in a few inks, some left out and some broken, gather
// into exactly the polylines that adding them one by one in the day's order makes.
TEST(StrokePainter, AWholeDayGathersAsItsStrokesOneByOne) {
  model::Day day;
  model::ItemKeys leftOut;
  for (int i = 0; i < 3000; ++i) {
    model::Stroke stroke;
    stroke.ColorIndex = (i * 7) % 13;
    stroke.Width = 1.5f + float(i % 5);
    const float x = float((i * 37) % 2000), y = float((i * 53) % 1500);
    for (int s = 0; s < 6; ++s) {
      // Every tenth stroke breaks in the middle.
      const float gap = (i % 10 == 0 && s == 3) ? 4.0f : 0.0f;
      stroke.Segments.push_back({{x + float(s) * 3 + gap, y + float(s % 2)}, {x + float(s + 1) * 3, y + float((s + 1) % 2)}});
    }
    const model::ItemKey key = *day.AddStroke(std::move(stroke));
    if (i % 11 == 0) leftOut.insert(key);
  }
  cairo_matrix_t toDevice;
  cairo_matrix_init(&toDevice, 2, 0, 0, 2, 10.5, -3.25);
  const float scale = 0.25f;
  const geometry::Rect everything{-100, -100, 2300, 1800};
  const Polylines gathered = CollectInk(day, everything, everything, toDevice, scale, leftOut);

  Polylines expected;
  expected.Tolerance = gathered.Tolerance;
  for (const auto& [key, item] : day.Items()) {
    if (!leftOut.contains(key)) expected.AddStroke(std::get<model::Stroke>(item), toDevice, scale);
  }
  expected.Finish();
  EXPECT_GT(gathered.Inks.size(), 10u);
  EXPECT_EQ(gathered.Points, expected.Points);
  EXPECT_EQ(gathered.Ends, expected.Ends);
  EXPECT_EQ(gathered.Looks, expected.Looks);
  EXPECT_EQ(gathered.Inks, expected.Inks);
}

// Found through the area index (a small area) or stroke by stroke (most of the day), each run of
// segments in one ink is a polyline in that ink, and the stroke's box reaches as far as its widest.
TEST(StrokePainter, AStrokeWhoseSegmentsDifferIsDrawnInEachOnesInk) {
  model::Day day;
  model::Stroke stroke{1, {{{0, 0}, {10, 0}}, {{10, 0}, {20, 0}}, {{20, 0}, {30, 0}}, {{30, 0}, {40, 0}}}, 0, 2.5f};
  stroke.SegmentInks = {{0, 2.5f}, {1, 2.5f}, {1, 2.5f}, {HighlighterBase, 7}};
  EXPECT_EQ(InkBounds(stroke)->Y, -Reach(InkOf(HighlighterBase, 7)));
  day.AddStroke(stroke);
  day.AddStroke({2, {{{0, 500}, {1000, 500}}}});  // so that the first area below is a small share
  cairo_matrix_t identity;
  cairo_matrix_init_identity(&identity);
  for (const geometry::Rect world : {geometry::Rect{-5, -5, 50, 10}, geometry::Rect{-10, -10, 1100, 600}}) {
    const Polylines lines = CollectInk(day, world, {0, 0, 1000, 500}, identity, 1);
    ASSERT_GE(lines.Looks.size(), 3u);
    EXPECT_EQ(lines.Points[lines.Ends[0]], (toolkit::Point{10, 0})) << "a new ink starts a polyline";
    EXPECT_EQ(lines.Inks[lines.Looks[0]], InkOf(0, 2.5f));
    EXPECT_EQ(lines.Inks[lines.Looks[1]], InkOf(1, 2.5f));
    EXPECT_EQ(lines.Inks[lines.Looks[2]], InkOf(HighlighterBase, 7));
  }
}

}  // namespace
}  // namespace sorvel::sheet::stroke
