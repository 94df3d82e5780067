// Internal to the toolkit: paints a scene object and its subtree into a target clipped to a few
// areas. Objects whose areas miss them are skipped, by the areas groups keep of their children
// unless painting from scratch; cached groups are drawn from their layers, brought up to date
// on the way.
#pragma once

#include <optional>
#include <span>
#include <vector>

#include <cairo.h>

#include "toolkit/geometry.h"

namespace sorvel::toolkit {

class ObjectGroup;
class SceneObject;
struct LayerCache;

// A Cairo context on device pixels, scaled to window units, and the areas it may change.
struct PaintTarget {
  cairo_t* cr = nullptr;
  int originX = 0, originY = 0;  // device pixel of the window at the target's top-left
  std::vector<Rect> areas;       // window units, aligned to the target's pixels
  Rect bounds;

  // Clips `cr` (in the target's device pixels) to the pixel rectangles `dev`.
  static PaintTarget Clipped(cairo_t* cr, std::span<const Rect> dev, int originX, int originY, float scale);
  bool Hits(const Rect& r) const {
    if (!r.Intersects(bounds)) return false;
    if (areas.size() == 1) return true;
    for (const Rect& a : areas) {
      if (r.Intersects(a)) return true;
    }
    return false;
  }
};

// Whether the cached group's layer, covering the window area `area`, is copied over what lies below
// rather than blended: an opaque group whose area falls on whole pixels.
bool CopiesOver(const ObjectGroup& group, const Rect& area, float scale);

// The window areas (within `clip`) that cached groups in the subtree of `object` copy their layers
// over, so nothing below them needs drawing there; `parentAbs` is the parent's top-left.
void CollectCopiedAreas(const SceneObject& object, Point parentAbs, Rect clip, float scale, std::vector<Rect>& out);

// A cached group's layer that a pan shifted, brought up to date before the frame is painted.
struct ShiftedLayer {
  PixelShift Shift;           // the layer's device pixels and how far they moved
  std::vector<Rect> Redrawn;  // window areas drawn again in the layer after the shift
  std::vector<Rect> Above;    // window areas where objects drawn over the layer may leave pixels,
                              // and those of other cached groups whose children moved
};

class ScenePainter {
 public:
  // `fresh`: trust no recorded area or kept layer, as a capture from scratch must. Without
  // `layers`, cached groups paint straight into the target, as vector targets need.
  ScenePainter(Extent window, float scale, bool fresh, bool layers = true);

  // Paints `object` and its subtree; `parentAbs` is its parent's top-left in window units.
  void PaintNode(PaintTarget& target, const SceneObject& object, Point parentAbs) const;

  // Brings the layer of the first opaque cached group (in drawing order) that recorded moves up
  // to date, so a frame can shift its own pixels as the layer's moved. Nothing when the layer was
  // not shifted.
  std::optional<ShiftedLayer> PrepareShiftedLayer(const SceneObject& root) const;

 private:
  struct ShiftSearch;
  void SearchShift(const SceneObject& object, Point parentAbs, ShiftSearch& search) const;
  void PaintChildren(PaintTarget& target, const SceneObject& parent, Point abs) const;
  void PaintCached(PaintTarget& target, const ObjectGroup& group, Point abs) const;
  // Clears the areas of the layer and draws the group's children into them.
  void PaintLayerAreas(const ObjectGroup& group, LayerCache& layer, std::span<const Rect> areas, Point groupAbs) const;

  Rect window_;
  float scale_;
  bool fresh_;
  bool layers_;
};

}  // namespace sorvel::toolkit
