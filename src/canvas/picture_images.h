// PictureImages: the decoded images that every day scene's picture layer draws from, one cache and
// one decoding thread for the process, so that the memory bound holds however many days are kept
// aside. A layer that asks is drawn again whenever a decode lands, for as long as it lives.
#pragma once

#include <memory>
#include <mutex>
#include <vector>

#include "sheet/picture/decoded_images.h"
#include "toolkit/scene_object.h"

namespace sorvel::canvas {

class PictureImages {
 public:
  // The cache the layers share: made when the first asks, gone with the last. Any thread.
  static std::shared_ptr<PictureImages> Shared();

  sheet::picture::DecodedImages& Images() { return *images_; }
  // Draws `layer` again after each decode from now on, until it is gone. Any thread.
  void RedrawOnDecode(std::weak_ptr<toolkit::SceneObject> layer);

 private:
  PictureImages() = default;
  void redrawLayers();

  std::unique_ptr<sheet::picture::DecodedImages> images_;
  std::mutex mutex_;
  std::vector<std::weak_ptr<toolkit::SceneObject>> layers_;
};

}  // namespace sorvel::canvas
