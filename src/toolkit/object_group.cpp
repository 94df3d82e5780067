#include "toolkit/object_group.h"

#include <algorithm>

#include "toolkit/renderer.h"

namespace sorvel::toolkit {

ObjectGroup::ObjectGroup(std::shared_ptr<Layout> layout, std::vector<std::shared_ptr<SceneObject>> objects)
    : layout_(std::move(layout)), objects_(std::move(objects)) {
  std::erase(objects_, nullptr);
  for (auto& o : objects_) o->SetParent(this);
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
  o.SetParent(this);
  Renderer::Changed(o, Change::Geometry);
}

void ObjectGroup::Remove(const SceneObject& object) {
  auto it = std::find_if(objects_.begin(), objects_.end(), [&](const auto& o) { return o.get() == &object; });
  if (it == objects_.end()) return;
  std::shared_ptr<SceneObject> keep = *it;  // alive until unlinked
  Renderer::Changed(*keep, Change::Detach);
  objects_.erase(it);
  if (keep->Parent() == this) keep->SetParent(nullptr);
}

void ObjectGroup::RemoveAll() {
  std::vector<std::shared_ptr<SceneObject>> old;
  old.swap(objects_);
  for (auto& o : old) {
    Renderer::Changed(*o, Change::Detach);  // still linked, so the damage reaches the window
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
