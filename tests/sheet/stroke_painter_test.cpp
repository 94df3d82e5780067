// The stroke painter's polylines: points the drawn line passes close to are left out, corners and
// both ends of every stroke kept.
#include "sheet/stroke/painter.h"

#include <gtest/gtest.h>

#include <vector>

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

}  // namespace
}  // namespace sorvel::sheet::stroke
