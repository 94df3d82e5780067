// strokeLayer: draws every stroke of the canvas's day straight from the day model, above all cards,
// so the canvas needs no scene object per segment. It sits at the screen position of the world
// origin: a pan moves it, and only what the pan uncovers is drawn.
#pragma once

#include "model/day.h"
#include "model/item_keys.h"
#include "toolkit/scene_object.h"

namespace sorvel::canvas {

class SorvelCanvas;

class strokeLayer : public toolkit::SceneObject {
 public:
  explicit strokeLayer(const SorvelCanvas& canvas);

  const SorvelCanvas& Canvas() const { return canvas_; }
  const geometry::Rect& WorldBounds() const { return bounds_; }
  bool Empty() const { return empty_; }

  // The stroke's segments changed inside `world`: that part, and as far past it as its ink
  // reaches, is drawn again.
  void Changed(const geometry::Rect& world, const model::Stroke& stroke);
  // Takes its bounds afresh from the model, as for a day shown anew.
  void Rebound();
  // Draws every stroke but these (which are shown elsewhere while they are dragged).
  void LeaveOut(model::ItemKeys strokes);

  void Paint(cairo_t* cr) const override;
  toolkit::Rect PaintBounds() const override;

 private:
  toolkit::Rect toLocal(const geometry::Rect& world) const;
  // An empty layer is hidden and not moved by pans; it takes the world origin's place before it
  // draws again.
  void followView();

  const SorvelCanvas& canvas_;
  // The world area its strokes' ink covers; grows as they do, so damage and culling never miss one.
  geometry::Rect bounds_;
  // The furthest any of its strokes' ink reaches past its segments, world units.
  float reach_ = 0;
  bool empty_ = true;
  model::ItemKeys leftOut_;
};

}  // namespace sorvel::canvas
