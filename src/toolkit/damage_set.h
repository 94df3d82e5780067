// Internal to the toolkit: the damaged areas of a frame or a cached layer.
#pragma once

#include <cstddef>
#include <vector>

#include "toolkit/geometry.h"

namespace sorvel::toolkit {

// A few rectangles covering every area added; nearby areas merge so painting needs only a short
// list of clip rectangles. Areas are clipped to a limit; once the limit is covered, adding is free.
class DamageSet {
 public:
  static constexpr size_t MaxRects = 16;

  void SetLimit(const Rect& limit);
  void Add(const Rect& area);
  void Clear();
  bool Empty() const { return rects_.empty(); }
  const std::vector<Rect>& Rects() const { return rects_; }
  Rect Bounds() const;

 private:
  // Merges the grown rectangle at `index` with every other it now overlaps or covers.
  void Absorb(size_t index);

  std::vector<Rect> rects_;
  Rect limit_;
  bool full_ = false;
};

}  // namespace sorvel::toolkit
