// The stroke painter's polylines: points the drawn line passes close to are left out, corners and
// both ends of every stroke kept; a whole day gathered in groups is the day gathered in order.
#include "sheet/stroke/painter.h"

#include <gtest/gtest.h>

#include <vector>

#include "model/day.h"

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

}  // namespace
}  // namespace sorvel::sheet::stroke
