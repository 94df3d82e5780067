// selectionMarks: the canvas's selection of cards and strokes, and how it shows: selected cards
// get the blue border and a resize handle at their bottom-right corner, selected strokes are drawn
// again in the selection blue; the selection rectangle shows while it is drawn. Like the stroke layer it sits at the world origin's screen place.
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
  // The selection rectangle being drawn, world units, or none.
  void SetBand(std::optional<geometry::Rect> area);
  // Follows a change of the day: items that went leave the selection, moved ones are drawn anew.
  void Heard(const model::Change& change);
  // Keeps its place at the world origin's screen position.
  void FollowView();

  void Paint(cairo_t* cr) const override;
  toolkit::Rect PaintBounds() const override;

 private:
  toolkit::Rect toLocal(const geometry::Rect& world) const;

  const SorvelCanvas& canvas_;
  model::ItemKeys keys_;
  std::optional<geometry::Rect> bounds_;  // world units, around every selected item
  std::optional<geometry::Rect> band_;
};

}  // namespace sorvel::canvas
