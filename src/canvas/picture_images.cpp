#include "canvas/picture_images.h"

#include <algorithm>

#include "toolkit/app.h"

namespace sorvel::canvas {

std::shared_ptr<PictureImages> PictureImages::Shared() {
  static std::mutex made;
  static std::weak_ptr<PictureImages> current;
  std::lock_guard lock(made);
  if (auto shared = current.lock()) return shared;
  std::shared_ptr<PictureImages> shared(new PictureImages);
  // The decoding thread asks for the redraw on the user-interface thread, through a weak handle,
  // as the last layer may let the cache go meanwhile.
  shared->images_ = std::make_unique<sheet::picture::DecodedImages>([weak = std::weak_ptr(shared)] {
    toolkit::RunOnUiThread([weak] {
      if (auto images = weak.lock()) images->redrawLayers();
    });
  });
  current = shared;
  return shared;
}

void PictureImages::RedrawOnDecode(std::weak_ptr<toolkit::SceneObject> layer) {
  std::lock_guard lock(mutex_);
  layers_.push_back(std::move(layer));
}

void PictureImages::redrawLayers() {
  std::vector<std::shared_ptr<toolkit::SceneObject>> live;
  {
    std::lock_guard lock(mutex_);
    std::erase_if(layers_, [](const auto& layer) { return layer.expired(); });
    for (const auto& layer : layers_) {
      if (auto l = layer.lock()) live.push_back(std::move(l));
    }
  }
  for (const auto& layer : live) layer->Refresh();
}

}  // namespace sorvel::canvas
