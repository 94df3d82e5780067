// Internal to the toolkit: how scene changes become damaged areas, how cached group layers are
// kept, and how a window's frame is painted from them.
#pragma once

#include <memory>
#include <span>
#include <vector>

#include <cairo.h>

#include "toolkit/geometry.h"
#include "toolkit/image.h"

namespace sorvel::toolkit {

class ObjectGroup;
class SceneObject;
class Window;

// A few rectangles covering every area added; nearby areas merge so painting needs only a short
// list of clip rectangles. Areas are clipped to a limit; once the limit is covered, adding is free.
class DamageSet {
 public:
  static constexpr size_t MaxRects = 16;

  void SetLimit(const Rect& limit);
  void Add(const Rect& area);
  void Clear();
  bool Empty() const { return rects_.empty(); }
  const std::vector<Rect>& Rects() const { return rects_; }
  Rect Bounds() const;

 private:
  std::vector<Rect> rects_;
  Rect limit_;
  bool full_ = false;
};

// The area of a child that may hold children: never culled by it.
inline constexpr Rect Unbounded{-1e30f, -1e30f, 2e30f, 2e30f};

// What happened to an object, which decides how much of its subtree is damaged.
enum class Change {
  Self,        // the object's own look; children unaffected
  Appearance,  // the object and its subtree redrawn in place (cached groups report their own)
  Geometry,    // the subtree's window positions or visibility changed
  Moved,       // Geometry caused by a move; a cached parent records it to shift its layer
  Detach,      // the subtree leaves the window
};

// A child of a cached group that moved since the layer was last brought up to date.
struct MoveRecord {
  std::weak_ptr<SceneObject> object;
  Point delta;   // total movement, window units
  Rect oldArea;  // the subtree's window area when the layer was last drawn
  Rect newArea;  // its area after the last move
};

// The layer of a cached ObjectGroup: device pixels of the window area the group covers.
struct LayerCache {
  LayerCache() = default;
  LayerCache(const LayerCache&) = delete;
  LayerCache& operator=(const LayerCache&) = delete;
  ~LayerCache();
  void Allocate(int width, int height);

  Image image;
  cairo_surface_t* surface = nullptr;
  int originX = 0, originY = 0;  // device pixel of the window at the layer's top-left
  float scale = 0;
  bool valid = false;            // false: redraw it whole at the next frame
  DamageSet damage;              // window units
  std::vector<MoveRecord> moves;
};

// One window's frame, its damage and the painting of its scene.
class Renderer {
 public:
  Renderer();
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // Reports a change of `object` to the window that shows it (no-op outside windows).
  static void Changed(SceneObject& object, Change kind, Point moved = {});

  void SetViewport(Extent size, float scale);
  void Damage(const Rect& area);
  void DamageAll();
  bool NeedsRender() const { return !damage_.Empty(); }

  // Paints the damaged areas of `root` into the frame and forgets the damage.
  const Image& Render(const SceneObject& root, Color background);
  // Paints everything afresh into a separate image, cached layers rebuilt from scratch.
  const Image& Capture(const SceneObject& root, Color background);
  const std::vector<Rect>& LastPainted() const { return lastPainted_; }
  const Image& Frame() const { return frame_; }

 private:
  struct Pass;
  struct Access;  // reaches the private state of scene objects and groups
  void PaintNode(Pass& pass, const SceneObject& object, Point parentAbs);
  void PaintChildren(Pass& pass, const SceneObject& parent, Point abs);
  void PaintCached(Pass& pass, const ObjectGroup& group, Point abs);
  void UpdateLayer(const ObjectGroup& group, LayerCache& layer, const Rect& area, Point groupAbs);
  void ApplyMoves(const ObjectGroup& group, LayerCache& layer);
  void PaintLayerAreas(const ObjectGroup& group, LayerCache& layer, std::span<const Rect> areas,
                       Point groupAbs, bool fresh);
  std::vector<Rect> DeviceRects(std::span<const Rect> areas, int originX, int originY, int width,
                                int height) const;

  Extent size_{};
  float scale_ = 1;
  Image frame_;
  cairo_surface_t* frameSurface_ = nullptr;
  Image capture_;
  DamageSet damage_;
  std::vector<Rect> lastPainted_;
};

}  // namespace sorvel::toolkit
