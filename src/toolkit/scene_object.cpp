#include "toolkit/scene_object.h"

#include "toolkit/renderer.h"

namespace sorvel::toolkit {

SceneObject::~SceneObject() = default;

void SceneObject::Move(Point position) {
  if (position == position_) return;
  Point delta = position - position_;
  position_ = position;
  Renderer::Changed(*this, Change::Moved, delta);
}

void SceneObject::Resize(Extent size) {
  if (size == size_) return;
  size_ = size;
  // A clip or a cached layer follows the size, so the whole subtree may show differently.
  Renderer::Changed(*this, ClipsChildren() || cachedGroup_ ? Change::Geometry : Change::Self);
  OnResized();
}

void SceneObject::Show() {
  if (visible_) return;
  visible_ = true;
  Renderer::Changed(*this, Change::Geometry);
}

void SceneObject::Hide() {
  if (!visible_) return;
  visible_ = false;
  Renderer::Changed(*this, Change::Geometry);
}

void SceneObject::Refresh() { Invalidate(); }

Window* SceneObject::GetWindow() const {
  const SceneObject* top = this;
  while (top->parent_) top = top->parent_;
  return top->rootOf_;
}

Point SceneObject::AbsolutePosition() const {
  Point p = position_;
  for (const SceneObject* o = parent_; o; o = o->parent_) p += o->position_;
  return p;
}

void SceneObject::Paint(cairo_t*) const {}

void SceneObject::Invalidate() { Renderer::Changed(*this, Change::Appearance); }

void SceneObject::SetParent(SceneObject* parent) {
  parent_ = parent;
  moveRecord_ = -1;
  indexInParent_ = -1;
}

}  // namespace sorvel::toolkit
