// pictureLayer: every picture of the canvas's day, drawn straight from the day model below the
// cards, each by the picture painter at the zoom or, zoomed far out, sketched. Its images come from
// the decoding cache every day's layer shares, so a frame never waits for one: a picture not
// decoded yet shows its placeholder, and is drawn again once its image is there. It sits at the screen position of the
// world origin, so a pan only moves it.
#pragma once

#include <memory>
#include <optional>

#include "model/item_keys.h"

#include "model/day.h"
#include "toolkit/scene_object.h"

namespace sorvel::canvas {

class PictureImages;
class SorvelCanvas;

class pictureLayer : public toolkit::SceneObject {
 public:
  explicit pictureLayer(const SorvelCanvas& canvas);

  bool Empty() const { return empty_; }
  // A picture's area changed, was added or went: `world` is drawn again.
  void Changed(const geometry::Rect& world);
  // Takes its bounds afresh from the model, as for a day shown anew.
  void Rebound();
  // Shows the pictures among `items` moved by `by` (world units) while a drag carries them, or
  // where they lie again once it drops them.
  void ShowMoved(const model::ItemKeys& items, std::optional<geometry::Point> by);
  // Where the view puts the world origin, and whether it changed scale.
  void FollowView(bool rescaled);

  void Paint(cairo_t* cr) const override;
  toolkit::Rect PaintBounds() const override;

 private:
  toolkit::Rect toLocal(const geometry::Rect& world) const;
  // Taken once the layer holds a picture, so a day without pictures starts no decoding thread.
  void needImages();

  const SorvelCanvas& canvas_;
  std::shared_ptr<PictureImages> images_;
  mutable bool redrawOnDecode_ = false;
  // The areas of the moved pictures as shown.
  void invalidateMoved();

  geometry::Rect bounds_;
  bool empty_ = true;
  model::ItemKeys moved_;
  geometry::Point movedBy_;
};

}  // namespace sorvel::canvas
