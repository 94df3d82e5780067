// The frame picture as a scene object: made for the pixel size the object is drawn at (or for a
// smaller one the owner asks for), kept while its inputs stay the same, stretched over the object.
// Only the rectangles that hold its band and tabs are blended: the window below shows through the
// rest, which is most of it. A ring just outside them keeps the lighter of its colour and what lies
// below, which sets the frame apart from navy cards under it and leaves the sheet untouched.
#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "toolkit/image.h"
#include "toolkit/scene_object.h"
#include "ui/frame_picture.h"

namespace sorvel::ui {

// Rectangles of picture pixels that together hold every pixel that is not fully transparent, few
// and tight enough that blending only them costs a fraction of the whole picture.
std::vector<toolkit::Rect> InkedAreas(const toolkit::Image& picture);

class FrameRaster : public toolkit::SceneObject {
 public:
  // The picture's inputs for the object's present size in device pixels.
  using InputsFor = std::function<FramePictureInputs(int pixelWidth, int pixelHeight)>;

  explicit FrameRaster(InputsFor inputsFor);

  void Paint(cairo_t* cr) const override;
  // The band's, tabs' and edge's rectangles as last painted; the whole object before that.
  std::vector<toolkit::Rect> DrawnAreas() const override;

  // The picture as last made, and how many times one was made.
  const toolkit::Image& Picture() const { return picture_; }
  int Generations() const { return generations_; }

 private:
  // Draws `image` stretched over the object, only its `inked` rectangles, with `op`.
  void paintStretched(cairo_t* cr, const toolkit::Image& image, const std::vector<toolkit::Rect>& inked,
                      bool pixelForPixel, cairo_operator_t op) const;

  InputsFor inputsFor_;
  mutable toolkit::Image picture_;
  mutable std::vector<toolkit::Rect> inked_;  // picture pixels; together they hold every visible one
  mutable toolkit::Image edge_;
  mutable std::vector<toolkit::Rect> edgeInked_;
  mutable std::optional<FramePictureInputs> painted_;
  mutable int generations_ = 0;
};

}  // namespace sorvel::ui
