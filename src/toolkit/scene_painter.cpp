/*
 * Walks a scene tree depth first, carrying each parent's absolute top-left, and draws every
 * visible object before its children, so later siblings end up on top. With layers in use, a
 * cached group ends the walk: its stale areas are redrawn in its layer through PaintChildren, then
 * the layer is composited into the target. Because a layer is painted by the same walk, cached
 * groups nest. Three units meet here: window units for layout, device pixels of the window, and
 * pixels as stored in a layer, linked by the scale and the origins.
 */
#include "toolkit/scene_painter.h"

#include "toolkit/layer_cache.h"
#include "toolkit/object_group.h"
#include "toolkit/render_geometry.h"
#include "toolkit/scene_object.h"

namespace sorvel::toolkit {

// Records in window units what it clips in device pixels, for Hits to test. With origin 90 and
// scale 2, a rectangle at pixel 10, 20 wide, becomes X (10 + 90) / 2 = 50 and width 10. `cr` must
// still be untransformed here; callers translate and scale afterwards.
PaintTarget PaintTarget::Clipped(cairo_t* cr, std::span<const Rect> dev, int originX, int originY, float scale) {
  PaintTarget t;
  t.cr = cr;
  t.originX = originX;
  t.originY = originY;
  for (const Rect& r : dev) {
    cairo_rectangle(cr, r.X, r.Y, r.Width, r.Height);
    Rect u{(r.X + originX) / scale, (r.Y + originY) / scale, r.Width / scale, r.Height / scale};
    t.areas.push_back(u);
    t.bounds = t.bounds.United(u);
  }
  // One clip over the whole path admits the union of the rectangles; clipping inside the loop
  // would leave only their intersection.
  cairo_clip(cr);
  return t;
}

// Both conditions matter: a see-through group has to blend with what is below, and so do edge
// pixels the area covers only partly. At scale 1.5, an edge at 10 units falls on pixel 15, one at
// 11 on 16.5.
bool CopiesOver(const ObjectGroup& group, const Rect& area, float scale) {
  return group.Opaque() && OnPixelEdges(area, scale);
}

void CollectCopiedAreas(const SceneObject& object, Point parentAbs, Rect clip, float scale, std::vector<Rect>& out) {
  if (!object.Visible()) return;
  const Point abs = parentAbs + object.Position();
  const Rect own{abs.X, abs.Y, object.Size().Width, object.Size().Height};
  // A cached group ends the walk even when it does not copy, since groups nested in it are drawn
  // into its layer rather than over the window.
  if (const ObjectGroup* group = object.AsGroup(); group && group->Cached()) {
    const Rect area = own.Intersected(clip);
    if (!area.Empty() && CopiesOver(*group, area, scale)) out.push_back(area);
    return;
  }
  // `clip` is a by-value copy, so narrowing it affects this subtree and not the siblings.
  if (object.ClipsChildren()) clip = clip.Intersected(own);
  for (const auto& child : object.Children()) {
    if (child && child->HoldsChildren()) CollectCopiedAreas(*child, abs, clip, scale, out);
  }
}

ScenePainter::ScenePainter(Extent window, float scale, bool fresh, bool layers)
    : window_{0, 0, window.Width, window.Height}, scale_(scale), fresh_(fresh), layers_(layers) {}

void ScenePainter::PaintNode(PaintTarget& target, const SceneObject& object, Point parentAbs) const {
  if (!object.Visible()) return;
  Point abs = parentAbs + object.Position();
  if (const ObjectGroup* group = object.AsGroup(); group && group->Cached() && layers_) {
    PaintCached(target, *group, abs);
    return;
  }
  // PaintBounds is in the parent's coordinates, hence the offset by parentAbs, while Paint draws
  // from the object's own top-left, hence the translation by abs.
  Rect pb = object.PaintBounds();
  if (!pb.Empty() && target.Hits(Offset(pb, parentAbs))) {
    cairo_save(target.cr);
    cairo_translate(target.cr, abs.X, abs.Y);
    object.Paint(target.cr);
    cairo_restore(target.cr);
  }
  auto children = object.Children();
  if (children.empty()) return;
  bool clips = object.ClipsChildren();
  if (clips) {
    Rect own{abs.X, abs.Y, object.Size().Width, object.Size().Height};
    // Only a clipping object may drop its children on a miss; otherwise they can reach outside its
    // box and are tested one by one.
    if (!target.Hits(own)) return;
    cairo_save(target.cr);
    cairo_rectangle(target.cr, own.X, own.Y, own.Width, own.Height);
    cairo_clip(target.cr);
  }
  PaintChildren(target, object, abs);
  if (clips) cairo_restore(target.cr);
}

// State of one search in drawing order. It looks for a candidate until `found` or `done` is set;
// after `found` the walk goes on, to collect what is drawn above.
struct ScenePainter::ShiftSearch {
  std::optional<ShiftedLayer> found;
  bool done = false;           // a layer with moves was prepared and did not shift
  std::vector<Rect> passedBy;  // cached groups drawn before it whose recorded moves need drawing
};

std::optional<ShiftedLayer> ScenePainter::PrepareShiftedLayer(const SceneObject& root) const {
  ShiftSearch search;
  if (layers_ && !fresh_) SearchShift(root, {}, search);
  if (search.found) search.found->Above.insert(search.found->Above.end(), search.passedBy.begin(), search.passedBy.end());
  // A member of a local is not moved implicitly on return, so without std::move the vectors would
  // be copied.
  return std::move(search.found);
}

void ScenePainter::SearchShift(const SceneObject& object, Point parentAbs, ShiftSearch& search) const {
  if (search.done || !object.Visible()) return;
  const Point abs = parentAbs + object.Position();
  const ObjectGroup* group = object.AsGroup();
  const bool cached = group && group->Cached();
  if (search.found) {
    // Drawn over the shifted layer. Clips are ignored: the areas may only grow by it.
    std::vector<Rect>& above = search.found->Above;
    if (cached) {
      above.push_back({abs.X, abs.Y, object.Size().Width, object.Size().Height});
      return;
    }
    for (const Rect& r : object.DrawnAreas()) {
      if (!r.Empty()) above.push_back(Offset(r, parentAbs));
    }
  } else if (cached) {
    const Rect area = Rect{abs.X, abs.Y, group->Size().Width, group->Size().Height}.Intersected(window_);
    const LayerCache* kept = group->Layer();
    // A group without a layer or recorded moves is no candidate, but leaves `done` unset, so the
    // search goes on with what is drawn next.
    if (!kept || kept->moves.empty() || area.Empty()) return;
    if (!CopiesOver(*group, area, scale_)) {
      search.passedBy.push_back(area);
      return;
    }
    LayerCache& layer = group->EnsureLayer();
    std::vector<Rect> stale = layer.Prepare(*group, area, scale_);
    // The stale areas are drawn before the layer is reported, so its pixels are complete when the
    // frame relies on them. `stale` is moved into the result only after this use.
    if (!stale.empty()) PaintLayerAreas(*group, layer, stale, abs);
    if (!layer.shifted.Moves()) {
      search.done = true;
      return;
    }
    search.found = ShiftedLayer{layer.shifted, std::move(stale), {}};
    return;
  }
  for (const auto& child : object.Children()) {
    if (child) SearchShift(*child, abs, search);
  }
}

void ScenePainter::PaintChildren(PaintTarget& target, const SceneObject& parent, Point abs) const {
  auto children = parent.Children();
  const ObjectGroup* group = parent.AsGroup();
  // A fresh capture trusts no recorded area, so it checks what it draws against itself.
  if (fresh_ || !group) {
    for (const auto& child : children) {
      if (child) PaintNode(target, *child, abs);
    }
    return;
  }
  // The recorded areas only select children by index, so they must stay in step with Children();
  // PaintNode still tests the bounds of each child it is given.
  group->ChildAreas().Each([&](const Rect& area) { return target.Hits(area); },
                                  [&](size_t i) {
                                    if (children[i]) PaintNode(target, *children[i], abs);
                                    return true;
                                  });
}

void ScenePainter::PaintCached(PaintTarget& target, const ObjectGroup& group, Point abs) const {
  Rect area = Rect{abs.X, abs.Y, group.Size().Width, group.Size().Height}.Intersected(window_);
  if (area.Empty() || !target.Hits(area)) return;

  LayerCache fresh;
  LayerCache* layer = &fresh;
  // A capture from scratch builds a temporary layer for the visible area and leaves the group's
  // kept one untouched.
  if (fresh_) {
    PixelBox px = PixelsCovering(area, scale_);
    if (px.Empty()) return;
    fresh.Allocate(px.Width(), px.Height());
    fresh.originX = px.x0;
    fresh.originY = px.y0;
    PaintLayerAreas(group, fresh, {&area, 1}, abs);
  } else {
    layer = &group.EnsureLayer();
    std::vector<Rect> stale = layer->Prepare(group, area, scale_);
    if (!stale.empty()) PaintLayerAreas(group, *layer, stale, abs);
    if (!layer->surface) return;
  }
  // The target's pixel where the layer's top-left lands.
  const double x = layer->originX - target.originX, y = layer->originY - target.originY;
  const std::vector<LayerBlock> blocks = layer->Blocks();
  cairo_save(target.cr);
  // The layer already holds device pixels, so the window scaling must not apply again. Clips set
  // earlier stay in force, as cairo keeps them in device space.
  cairo_identity_matrix(target.cr);
  if (CopiesOver(group, area, scale_)) cairo_set_operator(target.cr, CAIRO_OPERATOR_SOURCE);
  for (const LayerBlock& block : blocks) {
    cairo_save(target.cr);
    if (blocks.size() > 1) {
      cairo_rectangle(target.cr, x + block.area.X, y + block.area.Y, block.area.Width, block.area.Height);
      cairo_clip(target.cr);
    }
    // Layer pixel p is stored at p + storedDX. With x = 100, a block at 40 and storedDX -40, the
    // surface starts at 140, so target pixel 140 reads stored pixel 0. With several blocks the
    // clip above keeps out pixels that belong to another block's offset.
    cairo_set_source_surface(target.cr, layer->surface, x - block.storedDX, y - block.storedDY);
    cairo_paint(target.cr);
    cairo_restore(target.cr);
  }
  cairo_restore(target.cr);
}

void ScenePainter::PaintLayerAreas(const ObjectGroup& group, LayerCache& layer, std::span<const Rect> areas,
                                   Point groupAbs) const {
  std::vector<Rect> dev = DeviceRects(areas, scale_, layer.originX, layer.originY, layer.image.Width(), layer.image.Height());
  if (dev.empty()) return;
  // Each block of the layer is drawn as a target of its own, placed where the block is stored.
  for (const LayerBlock& block : layer.Blocks()) {
    std::vector<Rect> stored;
    for (const Rect& r : dev) {
      Rect part = r.Intersected(block.area);
      if (!part.Empty()) stored.push_back(Offset(part, {float(block.storedDX), float(block.storedDY)}));
    }
    if (stored.empty()) continue;
    // Makes stored pixels map to the right window pixels: with layer origin 90 and storedDX 10,
    // the origin is 80, and stored pixel 10 shows window pixel 90.
    const int originX = layer.originX - block.storedDX, originY = layer.originY - block.storedDY;
    PaintTarget target = PaintTarget::Clipped(cairo_create(layer.surface), stored, originX, originY, scale_);
    // An opaque group's children cover the old pixels themselves.
    if (!group.Opaque()) {
      cairo_set_operator(target.cr, CAIRO_OPERATOR_CLEAR);
      cairo_paint(target.cr);
      cairo_set_operator(target.cr, CAIRO_OPERATOR_OVER);
    }
    // Translating before scaling keeps the origin in pixels: at scale 2 and origin 80, 50 units
    // land on stored pixel 50 * 2 - 80 = 20.
    cairo_translate(target.cr, -originX, -originY);
    cairo_scale(target.cr, scale_, scale_);
    PaintChildren(target, group, groupAbs);
    cairo_destroy(target.cr);
  }
  cairo_surface_flush(layer.surface);
}

}  // namespace sorvel::toolkit
