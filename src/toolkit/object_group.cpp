/*
 * Keeps an ordered list of children in step with what mirrors it: each child's parent link and
 * recorded index, and a parallel list of areas for culling. Insertion links the child before
 * reporting it, and removal reports it before unlinking, so the change can be traced to the
 * window. Adding and removing leave positions alone; Refresh() or a resize runs the layout, and
 * Refresh() also passes a changed minimum size up to the parent.
 */
#include "toolkit/object_group.h"

#include <algorithm>

#include "toolkit/change_tracking.h"
#include "toolkit/layer_cache.h"

namespace sorvel::toolkit {

ObjectGroup::ObjectGroup(std::shared_ptr<Layout> layout, std::vector<std::shared_ptr<SceneObject>> objects)
    : layout_(std::move(layout)), objects_(std::move(objects)) {
  SetGroup(this);
  SetHoldsChildren();
  std::erase(objects_, nullptr);
  for (auto& o : objects_) Link(*o, this);
  childAreas_.Assign(objects_.size(), Unbounded);  // until each child reports where it is
  // Must follow Link(), which resets the index to -1; RecordChildArea() ignores a child with a
  // negative index.
  Reindex(0);
}

void ObjectGroup::Reindex(size_t from) {
  for (size_t i = from; i < objects_.size(); ++i) objects_[i]->Tracking().indexInParent = static_cast<int>(i);
}

ObjectGroup::~ObjectGroup() {
  for (auto& o : objects_) {
    // A child since linked to another parent keeps that link.
    if (o->Parent() == this) Link(*o, nullptr);
  }
}

void ObjectGroup::Add(std::shared_ptr<SceneObject> object) { Insert(objects_.size(), std::move(object)); }

void ObjectGroup::Insert(size_t index, std::shared_ptr<SceneObject> object) {
  if (!object) return;
  index = std::min(index, objects_.size());
  SceneObject& o = *object;
  auto at = static_cast<std::ptrdiff_t>(index);
  objects_.insert(objects_.begin() + at, std::move(object));
  childAreas_.Insert(index, Unbounded);
  Link(o, this);
  // Inserting at 1 among three children renumbers 1 to 3; those below keep their index.
  Reindex(index);
  ReportChange(o, Change::Attach);
}

void ObjectGroup::Remove(const SceneObject& object) {
  auto it = std::find_if(objects_.begin(), objects_.end(), [&](const auto& o) { return o.get() == &object; });
  if (it == objects_.end()) return;
  std::shared_ptr<SceneObject> keep = *it;  // alive until unlinked
  ReportChange(*keep, Change::Detach);
  auto index = static_cast<size_t>(it - objects_.begin());
  objects_.erase(it);
  childAreas_.Erase(index);
  if (keep->Parent() == this) Link(*keep, nullptr);
  Reindex(index);
}

void ObjectGroup::RemoveAll() {
  for (auto& o : objects_) ReportChange(*o, Change::Detach);  // still linked: damage reaches the window
  std::vector<std::shared_ptr<SceneObject>> old;
  // The group is already empty while the old children are unlinked and released.
  old.swap(objects_);
  childAreas_.Assign(0, {});
  for (auto& o : old) {
    if (o->Parent() == this) Link(*o, nullptr);
  }
}

// Taken by value, so a caller may pass this group's own Objects(): the copy outlives RemoveAll().
void ObjectGroup::SetObjects(std::vector<std::shared_ptr<SceneObject>> objects) {
  RemoveAll();
  for (auto& o : objects) Add(std::move(o));
}

void ObjectGroup::SetLayout(std::shared_ptr<Layout> layout) { layout_ = std::move(layout); }

Extent ObjectGroup::MinSize() const { return layout_ ? layout_->MinSize(objects_) : Extent{}; }

void ObjectGroup::Arrange() {
  if (layout_) layout_->Arrange(objects_, Size());
  lastMin_ = MinSize();
}

void ObjectGroup::Refresh() {
  // Copied first because Arrange() overwrites it. Before the first arrangement it is empty, which
  // differs from every size, so the parent is refreshed then too.
  std::optional<Extent> before = lastMin_;
  Arrange();
  Invalidate();
  // Containers size their content from its minimum; tell the parent when it changed.
  if (Parent() && before != lastMin_) Parent()->Refresh();
}

void ObjectGroup::OnResized() { Arrange(); }

void ObjectGroup::SetCached(bool cached) {
  if (cached == cached_) return;
  cached_ = cached;
  layer_.reset();
  ReportChange(*this, Change::Geometry);
}

void ObjectGroup::SetOpaque(bool opaque) {
  if (opaque == opaque_) return;
  opaque_ = opaque;
  layer_.reset();
  ReportChange(*this, Change::Geometry);
}

LayerCache& ObjectGroup::EnsureLayer() const {
  if (!layer_) layer_ = std::make_unique<LayerCache>();
  return *layer_;
}

}  // namespace sorvel::toolkit
