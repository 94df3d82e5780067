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
  // Damage from a child's move that a cached layer recorded: with a screen that shifts pixels it
  // may become a shift of the frame and the few areas the shift leaves wrong.
  void DamageByMove(const Rect& area);
  void DamageAll();
  bool NeedsRender() const { return !damage_.Empty() || !moveDamage_.Empty(); }
  // Whether the screen takes frames as a shift of its own pixels followed by the painted areas;
  // then only those areas of the frame are kept up to date.
  void SetShiftsOnScreen(bool shifts) { shiftsOnScreen_ = shifts; }

  // Paints the damaged areas of `root` into the frame and forgets the damage.
  const Image& Render(const SceneObject& root, Color background);
  // Paints everything afresh into a separate image, cached layers rebuilt from scratch.
  const Image& Capture(const SceneObject& root, Color background);
  // The device pixel rectangles the last Render() painted.
  const std::vector<Rect>& LastPainted() const { return lastPainted_; }
  // How the screen's pixels must move before the last Render()'s painted areas are put.
  const PixelShift& LastShift() const { return lastShift_; }

 private:
  // Makes the frame fit the viewport; a new frame is damaged whole.
  void FitFrame(int width, int height);
  // The device pixel rectangles of `dev` that no opaque cached layer is copied over: only these
  // need the background.
  std::vector<Rect> BareAreas(const SceneObject& root, std::vector<Rect> dev) const;
  // Turns the damage of recorded moves into a shift of the frame where a layer shifted, else
  // into plain damage; returns the areas to paint.
  std::vector<Rect> TakeMoveDamage(const SceneObject& root);

  Extent size_{};
  float scale_ = 1;
  Image frame_;
  cairo_surface_t* frameSurface_ = nullptr;
  Image capture_;
  DamageSet damage_;
  DamageSet moveDamage_;
  bool shiftsOnScreen_ = false;
  std::vector<Rect> lastPainted_;
  PixelShift lastShift_;
};

}  // namespace sorvel::toolkit
