// The frame picture as a scene object: made for the pixel size the object is drawn at (or for a
// smaller one the owner asks for), kept while its inputs stay the same, stretched over the object.
#pragma once

#include <functional>
#include <optional>

#include "toolkit/image.h"
#include "toolkit/scene_object.h"
#include "ui/frame_picture.h"

namespace sorvel::ui {

class FrameRaster : public toolkit::SceneObject {
 public:
  // The picture's inputs for the object's present size in device pixels.
  using InputsFor = std::function<FramePictureInputs(int pixelWidth, int pixelHeight)>;

  explicit FrameRaster(InputsFor inputsFor);

  void Paint(cairo_t* cr) const override;

  // The picture as last made, and how many times one was made.
  const toolkit::Image& Picture() const { return picture_; }
  int Generations() const { return generations_; }

 private:
  InputsFor inputsFor_;
  mutable toolkit::Image picture_;
  mutable std::optional<FramePictureInputs> painted_;
  mutable int generations_ = 0;
};

}  // namespace sorvel::ui
