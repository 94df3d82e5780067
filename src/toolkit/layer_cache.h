// Internal to the toolkit: the layer of a cached ObjectGroup and how it is brought up to date
// before a frame blends it in. A layer whose place or pixel size changed starts over; otherwise,
// when the children that moved share one whole-pixel offset (a pan), its pixels are shifted and
// only the uncovered strips join its damage. The pixels wrap around the image's edges, so a shift
// moves where the layer starts in its image rather than the pixels themselves.
#pragma once

#include <memory>
#include <vector>

#include <cairo.h>

#include "toolkit/damage_set.h"
#include "toolkit/geometry.h"
#include "toolkit/image.h"

namespace sorvel::toolkit {

class ObjectGroup;
class SceneObject;

// A child of a cached group that moved since the layer was last brought up to date.
struct MoveRecord {
  std::weak_ptr<SceneObject> object;
  Point delta;   // total movement, window units
  Rect oldArea;  // the subtree's window area when the layer was last drawn
  Rect newArea;  // its area after the last move
};

// A part of a layer that lies in its image in one piece: layer pixels `area` (from the layer's
// top-left) are stored at `area` moved by (storedDX, storedDY).
struct LayerBlock {
  Rect area;
  int storedDX = 0, storedDY = 0;
};

// Device pixels of the window area a cached group covers.
struct LayerCache {
  LayerCache() = default;
  LayerCache(const LayerCache&) = delete;
  LayerCache& operator=(const LayerCache&) = delete;
  ~LayerCache();
  // Transparent pixels of this size; the surface is kept when the size is unchanged.
  void Allocate(int width, int height);

  // Readies the layer for the group's window area `area` at `scale` and returns the window areas
  // whose pixels must be drawn again: all of it when the layer starts over, else its damage,
  // after a shift when the recorded moves make one worthwhile. The damage is then cleared.
  std::vector<Rect> Prepare(const ObjectGroup& group, const Rect& area, float scale);
  // The layer as one to four blocks, by where its pixels wrap in the image.
  std::vector<LayerBlock> Blocks() const;

  Image image;
  cairo_surface_t* surface = nullptr;
  int originX = 0, originY = 0;  // device pixel of the window at the layer's top-left
  int phaseX = 0, phaseY = 0;    // where in the image the layer's top-left pixel is stored
  float scale = 0;
  bool valid = false;            // false: redraw it whole at the next frame
  DamageSet damage;              // window units
  PixelShift shifted;            // how the last Prepare shifted the pixels, if it did
  std::vector<MoveRecord> moves;

 private:
  void ForgetMoves();
  // Turns the recorded moves into a shift of the pixels or into damage, then forgets them.
  void ApplyMoves(const ObjectGroup& group);
};

}  // namespace sorvel::toolkit
