// Internal to the toolkit: one window's frame. Collects the damage that scene changes report
// (see change_tracking.h) and paints only the damaged areas of the scene into the frame.
#pragma once

#include <vector>

#include <cairo.h>

#include "toolkit/damage_set.h"
#include "toolkit/geometry.h"
#include "toolkit/image.h"

namespace sorvel::toolkit {

class SceneObject;

class Renderer {
 public:
  Renderer() = default;
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  void SetViewport(Extent size, float scale);
  void Damage(const Rect& area);
  void DamageAll();
  bool NeedsRender() const { return !damage_.Empty(); }

  // Paints the damaged areas of `root` into the frame and forgets the damage.
  const Image& Render(const SceneObject& root, Color background);
  // Paints everything afresh into a separate image, cached layers rebuilt from scratch.
  const Image& Capture(const SceneObject& root, Color background);
  // The device pixel rectangles the last Render() painted.
  const std::vector<Rect>& LastPainted() const { return lastPainted_; }

 private:
  // Makes the frame fit the viewport; a new frame is damaged whole.
  void FitFrame(int width, int height);
  // The device pixel rectangles of `dev` that no opaque cached layer is copied over: only these
  // need the background.
  std::vector<Rect> BareAreas(const SceneObject& root, std::vector<Rect> dev) const;

  Extent size_{};
  float scale_ = 1;
  Image frame_;
  cairo_surface_t* frameSurface_ = nullptr;
  Image capture_;
  DamageSet damage_;
  std::vector<Rect> lastPainted_;
};

}  // namespace sorvel::toolkit
