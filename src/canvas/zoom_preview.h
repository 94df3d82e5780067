// zoomPreview: the sheet while a zoom gesture goes on: the picture of the canvas's content as it
// was last drawn, scaled and moved to the view of each notch, so a notch costs one scaled copy of
// that picture rather than drawing the day again. The canvas draws the content sharp once the
// gesture rests.
#pragma once

#include <cairo.h>

#include <memory>

#include "geometry/view_transform.h"
#include "toolkit/object_group.h"
#include "toolkit/scene_object.h"

namespace sorvel::canvas {

class zoomPreview : public toolkit::SceneObject {
 public:
  zoomPreview();

  // Takes the picture of `content`'s cached layer, drawn for `view`; false, taking nothing, while
  // there is no such picture whole.
  bool Take(const toolkit::ObjectGroup& content, const geometry::ViewTransform& view);
  // Forgets the picture and hides.
  void Drop();
  bool Taken() const { return picture_ != nullptr; }
  // Shows the picture as `view` would show what it holds.
  void ShowAt(const geometry::ViewTransform& view);

  void Paint(cairo_t* cr) const override;
  toolkit::Rect PaintBounds() const override;

 private:
  struct surfaceRelease {
    void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
  };
  std::unique_ptr<cairo_surface_t, surfaceRelease> picture_;
  // The view the picture was drawn for, and the one it is shown for.
  geometry::ViewTransform taken_;
  geometry::ViewTransform shown_;
  // Device pixels per screen unit of the picture, and where its top-left lies, screen units.
  float pixelScale_ = 1;
  toolkit::Point origin_;
};

}  // namespace sorvel::canvas
