/*
 * Answers hit queries in two stages: the day's VisitSegments supplies candidates for an area, then
 * exact line geometry accepts or rejects each one. Segment references are resolved through the day
 * during the visit, and only keys or references are returned, not pointers.
 */
#include "sheet/stroke/hit_test.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace sorvel::sheet::stroke {
namespace {

// Liang–Barsky: clips the parameter range [0, 1] of a–b against each side of the area.
bool clipsToArea(double a, double d, double low, double high, double& t0, double& t1) {
  // A segment with no extent along this axis cannot be divided by d; it passes if it lies between
  // the two sides, and the range stays as it was.
  if (d == 0) return a >= low && a <= high;
  double enter = (low - a) / d, leave = (high - a) / d;
  // A segment running towards lower coordinates reaches the high side first. From -5 with d 20
  // against 0 to 10, the range becomes 0.25 to 0.75.
  if (enter > leave) std::swap(enter, leave);
  t0 = std::max(t0, enter);
  t1 = std::min(t1, leave);
  return t0 <= t1;
}

}  // namespace

double DistanceToSegment(geometry::Point p, geometry::Point a, geometry::Point b) {
  const double dx = double(b.X) - a.X, dy = double(b.Y) - a.Y;
  const double lengthSq = dx * dx + dy * dy;
  double px = a.X, py = a.Y;
  // Segments shorter than 0.01 are treated as the point a, which also avoids dividing by zero.
  if (lengthSq >= 0.0001) {
    double t = ((double(p.X) - a.X) * dx + (double(p.Y) - a.Y) * dy) / lengthSq;
    t = std::fmax(0.0, std::fmin(1.0, t));
    px = a.X + t * dx;
    py = a.Y + t * dy;
  }
  return std::hypot(double(p.X) - px, double(p.Y) - py);
}

// The second axis narrows the range left by the first, so the segment must be within both at the
// same parameter, not merely overlap each separately.
bool SegmentMeetsArea(geometry::Point a, geometry::Point b, const geometry::Rect& area) {
  double t0 = 0, t1 = 1;
  return clipsToArea(a.X, double(b.X) - a.X, area.X, double(area.X) + area.Width, t0, t1) &&
         clipsToArea(a.Y, double(b.Y) - a.Y, area.Y, double(area.Y) + area.Height, t0, t1);
}

std::unordered_set<model::ItemKey> StrokesMeeting(const model::Day& day, const geometry::Rect& area) {
  std::unordered_set<model::ItemKey> strokes;
  day.VisitSegments(area, [&](const model::SegmentRef& ref) {
    // One meeting segment is enough, so the rest of that stroke is skipped.
    if (strokes.contains(ref.Stroke)) return;
    const model::Segment& s = day.FindStroke(ref.Stroke)->Segments[ref.Index];
    if (SegmentMeetsArea(s.P1, s.P2, area)) strokes.insert(ref.Stroke);
  });
  return strokes;
}

std::optional<model::SegmentRef> SegmentNear(const model::Day& day, geometry::Point p, float reach) {
  std::optional<model::SegmentRef> top;
  // The square only gathers candidates: for a reach of 3 its corner is about 4.24 from p, so the
  // distance is still tested.
  day.VisitSegments({p.X - reach, p.Y - reach, 2 * reach, 2 * reach}, [&](const model::SegmentRef& ref) {
    // The higher key wins, then the higher index within a stroke, so the result does not depend on
    // visiting order. Testing this first spares the distance calculation for segments that could
    // not win.
    if (top && (ref.Stroke != top->Stroke ? ref.Stroke < top->Stroke : ref.Index < top->Index)) return;
    const model::Segment& s = day.FindStroke(ref.Stroke)->Segments[ref.Index];
    if (DistanceToSegment(p, s.P1, s.P2) <= reach) top = ref;
  });
  return top;
}

}  // namespace sorvel::sheet::stroke
