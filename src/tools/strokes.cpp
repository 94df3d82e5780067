#include "tools/strokes.h"

#include <cmath>
#include <utility>

namespace sorvel::tools {
namespace {

using toolkit::Point;

float distance(Point p1, Point p2) {
  float dx = p2.X - p1.X, dy = p2.Y - p1.Y;
  return std::sqrt(dx * dx + dy * dy);
}

// Distance from point to the segment lineStart–lineEnd.
float perpendicularDistance(Point point, Point lineStart, Point lineEnd) {
  float dx = lineEnd.X - lineStart.X, dy = lineEnd.Y - lineStart.Y;
  float mag = std::sqrt(dx * dx + dy * dy);
  if (mag < 0.0001f) return distance(point, lineStart);
  float ux = dx / mag, uy = dy / mag;
  float pvx = point.X - lineStart.X, pvy = point.Y - lineStart.Y;
  float dot = pvx * ux + pvy * uy;
  if (dot < 0) return distance(point, lineStart);
  if (dot > mag) return distance(point, lineEnd);
  return std::fabs(pvy * ux - pvx * uy);
}

}  // namespace

std::vector<Point> SimplifyStroke(const std::vector<Point>& points, float epsilon) {
  if (points.size() < 3) return points;
  std::vector<Point> out;
  // Ranges still to simplify, left ones on top, so points come out in order. Each range emits
  // its kept points except its last, which the next range (or the final push) supplies. An
  // explicit stack keeps long strokes off the call stack.
  std::vector<std::pair<size_t, size_t>> ranges{{0, points.size() - 1}};
  while (!ranges.empty()) {
    auto [lo, hi] = ranges.back();
    ranges.pop_back();
    if (hi - lo < 2) {
      out.push_back(points[lo]);
      continue;
    }
    float dmax = 0;
    size_t index = 0;
    for (size_t i = lo + 1; i < hi; ++i) {
      float d = perpendicularDistance(points[i], points[lo], points[hi]);
      if (d > dmax) {
        index = i;
        dmax = d;
      }
    }
    if (dmax > epsilon && index > lo) {  // index > lo: a negative epsilon must not loop
      ranges.emplace_back(index, hi);
      ranges.emplace_back(lo, index);
    } else {
      out.push_back(points[lo]);
    }
  }
  out.push_back(points.back());
  return out;
}

void AddStroke(model::Day& day, Point p1, Point p2, int64_t strokeID, const StyleChoice& style) {
  const model::Segment segment{p1, p2};
  if (strokeID > 0) {
    if (auto key = day.StrokeWithID(strokeID)) {
      day.AppendSegment(*key, segment);
      return;
    }
  }
  day.AddStroke({strokeID, {segment}, style.InkColor(), style.Width});
}

}  // namespace sorvel::tools
