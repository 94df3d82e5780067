// cardSketches: the day's cards as the canvas shows them zoomed far out, where their text would be
// too small to read, each sketched by the card's painter straight from the day model, so thousands
// of cards cost a few rectangles each instead of a widget each. Like the stroke layer it sits at
// the world origin on screen, so a pan only moves it.
#pragma once

#include "toolkit/scene_object.h"

namespace sorvel::canvas {

class SorvelCanvas;

// Below this zoom cards are sketched: their text would be under four screen units tall.
inline constexpr float SketchCardsBelow = 0.3f;

class cardSketches : public toolkit::SceneObject {
 public:
  explicit cardSketches(const SorvelCanvas& canvas) : canvas_(canvas) {}

  void Paint(cairo_t* cr) const override;
  toolkit::Rect PaintBounds() const override;

 private:
  const SorvelCanvas& canvas_;  // owns the sketches, so outlives them
};

}  // namespace sorvel::canvas
