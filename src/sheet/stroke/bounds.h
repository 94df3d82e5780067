// The world box a stroke's segments cover.
#pragma once

#include <optional>
#include <vector>

#include "model/records.h"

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

}  // namespace sorvel::sheet::stroke
