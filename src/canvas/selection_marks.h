// selectionMarks: the canvas's selection of cards and strokes, and how it shows: selected cards
// get the blue border and a resize handle at their bottom-right corner, selected strokes are drawn
// again in the selection blue. Like the stroke layer it sits at the world origin's screen place;
// while the selection is dragged it is lifted off the sheet, drawn above it moved by the drag.
#pragma once

#include <optional>

#include "model/day.h"
#include "model/item_keys.h"
#include "toolkit/scene_object.h"

namespace sorvel::canvas {

class SorvelCanvas;

class selectionMarks : public toolkit::SceneObject {
 public:
  explicit selectionMarks(const SorvelCanvas& canvas);

  const model::ItemKeys& Keys() const { return keys_; }
  // Selects these items of the canvas's day (unknown keys are dropped).
  void Set(model::ItemKeys keys);
  // The selected card when the selection is that one card.
  std::optional<model::ItemKey> OnlyCard() const;
  // Follows a change of the day: items that went leave the selection, moved ones are drawn anew.
  void Heard(const model::Change& change);
  // Keeps its place at the world origin's screen position, moved by the lift.
  void FollowView();
  // The world units the selection is shown moved by while it is dragged, or none.
  void Lift(std::optional<geometry::Point> by);
  bool Lifted() const { return lift_.has_value(); }

  void Paint(cairo_t* cr) const override;
  toolkit::Rect PaintBounds() const override;

 private:
  toolkit::Rect toLocal(const geometry::Rect& world) const;

  const SorvelCanvas& canvas_;
  model::ItemKeys keys_;
  std::optional<geometry::Rect> bounds_;  // world units, around every selected item
  std::optional<geometry::Point> lift_;
};

}  // namespace sorvel::canvas
