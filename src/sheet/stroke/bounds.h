// The world boxes a stroke's segments and its ink cover.
#pragma once

#include <optional>
#include <vector>

#include "model/records.h"
#include "sheet/stroke/style.h"

namespace sorvel::sheet::stroke {

// None for a stroke without segments.
inline std::optional<geometry::Rect> Bounds(const std::vector<model::Segment>& segments) {
  std::optional<geometry::Rect> box;
  for (const model::Segment& s : segments) {
    const geometry::Rect b = model::BoundingBox(s);
    box = box ? model::BoxUnion(*box, b) : b;
  }
  return box;
}

inline std::optional<geometry::Rect> Bounds(const model::Stroke& stroke) { return Bounds(stroke.Segments); }

// The world box the stroke's ink covers: its segments' box and as far past it as the ink reaches.
inline std::optional<geometry::Rect> InkBounds(const model::Stroke& stroke) {
  auto box = Bounds(stroke.Segments);
  if (!box) return box;
  const float reach = Reach(stroke);
  return geometry::Rect{box->X - reach, box->Y - reach, box->Width + 2 * reach, box->Height + 2 * reach};
}

}  // namespace sorvel::sheet::stroke
