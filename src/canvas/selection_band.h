// selectionBand: the outline of the selection rectangle while it is drawn, laid over the canvas's
// cached content, so a step of the rectangle draws its edges over that layer and nothing below
// them again. It sits at the world origin's screen place, as the stroke layer does.
#pragma once

#include <optional>

#include "geometry/geometry.h"
#include "toolkit/scene_object.h"

namespace sorvel::canvas {

class SorvelCanvas;

class selectionBand : public toolkit::SceneObject {
 public:
  explicit selectionBand(const SorvelCanvas& canvas);

  // The rectangle, world units, or none (the band hides).
  void Set(std::optional<geometry::Rect> area);
  void FollowView();

  void Paint(cairo_t* cr) const override;
  toolkit::Rect PaintBounds() const override;

 private:
  toolkit::Rect toLocal(const geometry::Rect& world) const;

  const SorvelCanvas& canvas_;
  std::optional<geometry::Rect> band_;
};

}  // namespace sorvel::canvas
