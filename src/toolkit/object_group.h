// ObjectGroup: ordered children (the last drawn on top) arranged by an optional layout rule.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "toolkit/layout.h"
#include "toolkit/scene_object.h"

namespace sorvel::toolkit {

struct LayerCache;

class ObjectGroup : public SceneObject {
 public:
  explicit ObjectGroup(std::shared_ptr<Layout> layout = nullptr,
                       std::vector<std::shared_ptr<SceneObject>> objects = {});
  ~ObjectGroup() override;

  const std::vector<std::shared_ptr<SceneObject>>& Objects() const { return objects_; }
  std::span<const std::shared_ptr<SceneObject>> Children() const override { return objects_; }

  // Appends on top. Adding does not arrange the group again; Refresh() does.
  void Add(std::shared_ptr<SceneObject> object);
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

  // A group draws nothing itself; its children report their own areas.
  Rect PaintBounds() const override { return {}; }

 protected:
  void OnResized() override;

 private:
  friend class Renderer;
  friend class Window;
  void Arrange();
  void Reindex(size_t from);

  std::shared_ptr<Layout> layout_;
  std::vector<std::shared_ptr<SceneObject>> objects_;
  bool cached_ = false;
  std::optional<Extent> lastMin_;             // minimum size at the last arrangement
  std::unique_ptr<LayerCache> layer_;  // the cached layer, see renderer.h
  // Window area of each child as last reported, side by side so culling a long list of shapes
  // reads no shape; children that may hold children get an unbounded area.
  std::vector<Rect> childAreas_;
};

}  // namespace sorvel::toolkit
