// strokeRun: draws, straight from the day model, the strokes whose keys lie between two cards (or
// before the first, or after the last), so the canvas needs no scene object per segment. It sits at
// the screen position of the world origin: a pan moves it, and only what the pan uncovers is drawn.
#pragma once

#include <optional>

#include "model/day.h"
#include "toolkit/scene_object.h"

namespace sorvel::canvas {

class SorvelCanvas;

class strokeRun : public toolkit::SceneObject {
 public:
  // Strokes with keys above `after` and below `before` (nullopt: no bound).
  strokeRun(const SorvelCanvas& canvas, model::ItemKey after, std::optional<model::ItemKey> before);

  model::ItemKey After() const { return after_; }
  std::optional<model::ItemKey> Before() const { return before_; }
  void SetBefore(std::optional<model::ItemKey> before) { before_ = before; }
  bool Holds(model::ItemKey key) const { return key > after_ && (!before_ || key < *before_); }
  const SorvelCanvas& Canvas() const { return canvas_; }
  const geometry::Rect& WorldBounds() const { return bounds_; }
  bool Empty() const { return empty_; }

  // The strokes changed inside `world`: that part is drawn again.
  void Changed(const geometry::Rect& world);
  // Takes its bounds afresh from the model, after strokes left it or it took over another run's.
  void Rebound();

  void Paint(cairo_t* cr) const override;
  toolkit::Rect PaintBounds() const override;

 private:
  toolkit::Rect toLocal(const geometry::Rect& world) const;
  // An empty run is hidden and not moved by pans; it takes the world origin's place before it
  // draws again.
  void followView();

  const SorvelCanvas& canvas_;
  model::ItemKey after_;
  std::optional<model::ItemKey> before_;
  // The world area its strokes cover; grows as they do, so damage and culling never miss one.
  geometry::Rect bounds_;
  bool empty_ = true;
};

// The world box of a stroke's segments.
std::optional<geometry::Rect> StrokeBounds(const std::vector<model::Segment>& segments);

}  // namespace sorvel::canvas
