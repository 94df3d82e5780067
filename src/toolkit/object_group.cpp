#include "toolkit/object_group.h"

#include <algorithm>

#include "toolkit/renderer.h"

namespace sorvel::toolkit {

ObjectGroup::ObjectGroup(std::shared_ptr<Layout> layout, std::vector<std::shared_ptr<SceneObject>> objects)
    : layout_(std::move(layout)), objects_(std::move(objects)) {
  group_ = true;
  container_ = true;
  std::erase(objects_, nullptr);
  for (auto& o : objects_) o->SetParent(this);
  childAreas_.assign(objects_.size(), Unbounded);  // until each child reports where it is
  Reindex(0);
}

void ObjectGroup::Reindex(size_t from) {
  for (size_t i = from; i < objects_.size(); ++i) objects_[i]->indexInParent_ = static_cast<int>(i);
}

ObjectGroup::~ObjectGroup() {
  for (auto& o : objects_) {
    if (o->Parent() == this) o->SetParent(nullptr);
  }
}

void ObjectGroup::Add(std::shared_ptr<SceneObject> object) {
  if (!object) return;
  SceneObject& o = *object;
  objects_.push_back(std::move(object));
  childAreas_.push_back(Unbounded);
  o.SetParent(this);
  Reindex(objects_.size() - 1);
  Renderer::Changed(o, Change::Geometry);
}

void ObjectGroup::Remove(const SceneObject& object) {
  auto it = std::find_if(objects_.begin(), objects_.end(), [&](const auto& o) { return o.get() == &object; });
  if (it == objects_.end()) return;
  std::shared_ptr<SceneObject> keep = *it;  // alive until unlinked
  Renderer::Changed(*keep, Change::Detach);
  auto index = static_cast<size_t>(it - objects_.begin());
  objects_.erase(it);
  childAreas_.erase(childAreas_.begin() + static_cast<std::ptrdiff_t>(index));
  if (keep->Parent() == this) keep->SetParent(nullptr);
  Reindex(index);
}

void ObjectGroup::RemoveAll() {
  for (auto& o : objects_) Renderer::Changed(*o, Change::Detach);  // still linked: damage reaches the window
  std::vector<std::shared_ptr<SceneObject>> old;
  old.swap(objects_);
  childAreas_.clear();
  for (auto& o : old) {
    if (o->Parent() == this) o->SetParent(nullptr);
  }
}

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
  cachedGroup_ = cached;
  layer_.reset();
  Renderer::Changed(*this, Change::Geometry);
}

}  // namespace sorvel::toolkit
