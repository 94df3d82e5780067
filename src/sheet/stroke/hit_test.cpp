#include "sheet/stroke/hit_test.h"

#include <cmath>

namespace sorvel::sheet::stroke {

double DistanceToSegment(geometry::Point p, geometry::Point a, geometry::Point b) {
  const double dx = double(b.X) - a.X, dy = double(b.Y) - a.Y;
  const double lengthSq = dx * dx + dy * dy;
  double px = a.X, py = a.Y;
  if (lengthSq >= 0.0001) {
    double t = ((double(p.X) - a.X) * dx + (double(p.Y) - a.Y) * dy) / lengthSq;
    t = std::fmax(0.0, std::fmin(1.0, t));
    px = a.X + t * dx;
    py = a.Y + t * dy;
  }
  return std::hypot(double(p.X) - px, double(p.Y) - py);
}

std::optional<model::SegmentRef> SegmentNear(const model::Day& day, geometry::Point p, float reach) {
  std::optional<model::SegmentRef> top;
  day.VisitSegments({p.X - reach, p.Y - reach, 2 * reach, 2 * reach}, [&](const model::SegmentRef& ref) {
    if (top && (ref.Stroke != top->Stroke ? ref.Stroke < top->Stroke : ref.Index < top->Index)) return;
    const model::Segment& s = day.FindStroke(ref.Stroke)->Segments[ref.Index];
    if (DistanceToSegment(p, s.P1, s.P2) <= reach) top = ref;
  });
  return top;
}

}  // namespace sorvel::sheet::stroke
