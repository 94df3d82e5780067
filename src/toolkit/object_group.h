// ObjectGroup: ordered children (the last drawn on top) arranged by an optional layout rule.
#pragma once

#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "toolkit/child_area_index.h"
#include "toolkit/layout.h"
#include "toolkit/scene_object.h"

namespace sorvel::toolkit {

struct LayerCache;

// The area recorded for a child that may hold children: never culled by it.
inline constexpr Rect Unbounded{-1e30f, -1e30f, 2e30f, 2e30f};

class ObjectGroup : public SceneObject {
 public:
  explicit ObjectGroup(std::shared_ptr<Layout> layout = nullptr,
                       std::vector<std::shared_ptr<SceneObject>> objects = {});
  ~ObjectGroup() override;

  const std::vector<std::shared_ptr<SceneObject>>& Objects() const { return objects_; }
  std::span<const std::shared_ptr<SceneObject>> Children() const override { return objects_; }

  // Appends on top. Adding does not arrange the group again; Refresh() does.
  void Add(std::shared_ptr<SceneObject> object);
  // Inserts at `index` in the drawing order (0 is the bottom; an index past the end appends on top).
  void Insert(size_t index, std::shared_ptr<SceneObject> object);
  // Removes by identity; the others keep their order. Unknown objects are ignored.
  void Remove(const SceneObject& object);
  void RemoveAll();
  void SetObjects(std::vector<std::shared_ptr<SceneObject>> objects);

  const std::shared_ptr<Layout>& GetLayout() const { return layout_; }
  void SetLayout(std::shared_ptr<Layout> layout);

  // The layout's minimum size; without a layout, (0, 0).
  Extent MinSize() const override;
  // Arranges the children again (with a layout) and redraws the group. When the group's minimum
  // size changed, the parent is arranged again too, so content grows inside scroll containers.
  void Refresh() override;

  // Draws children into a cached layer of their own. When, between two frames, every changed
  // child only moved by one common offset (a pan), the layer is shifted and only the uncovered
  // strips are drawn; otherwise only the damaged areas of the layer are drawn again.
  // A cached group draws only inside its own rectangle, and its own Refresh() redraws only what
  // its children reported (their moves, resizes, additions, removals and their own Refresh()).
  void SetCached(bool cached);
  bool Cached() const { return cached_; }
  // For a cached group whose children paint every pixel of its rectangle opaque (a background at
  // the bottom, say): its layer is then copied into the window rather than blended, which costs a
  // third as much. The owner keeps the promise; a group that breaks it shows stale pixels.
  void SetOpaque(bool opaque);
  bool Opaque() const { return opaque_; }

  // A group draws nothing itself; its children report their own areas.
  Rect PaintBounds() const override { return {}; }

  // The renderer's side of a group. The window area of each child as last reported, in drawing
  // order and side by side, so drawing and hit-testing cull a long list of shapes without reading
  // one; children that may hold children get Unbounded. The renderer records them as children
  // report changes; the group keeps the list in step as children come and go.
  const ChildAreaIndex& ChildAreas() const { return childAreas_; }
  void RecordChildArea(const SceneObject& child, const Rect& area) {
    int index = child.Tracking().indexInParent;
    if (child.Parent() == this && index >= 0 && static_cast<size_t>(index) < childAreas_.Size())
      childAreas_.Set(static_cast<size_t>(index), area);
  }
  // A cached group's layer, made by the renderer when it first draws the group; nullptr before.
  LayerCache* Layer() const { return layer_.get(); }
  LayerCache& EnsureLayer() const;

 protected:
  void OnResized() override;

 private:
  void Arrange();
  void Reindex(size_t from);

  std::shared_ptr<Layout> layout_;
  std::vector<std::shared_ptr<SceneObject>> objects_;
  bool cached_ = false;
  bool opaque_ = false;
  std::optional<Extent> lastMin_;  // minimum size at the last arrangement
  mutable std::unique_ptr<LayerCache> layer_;  // kept while drawing a scene that is otherwise const
  ChildAreaIndex childAreas_;
};

}  // namespace sorvel::toolkit
