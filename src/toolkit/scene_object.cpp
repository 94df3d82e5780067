/*
 * Stores an object's position, size and visibility and reports each real change with a kind that
 * tells how far it reaches. Setting a value already held returns early and causes no damage. New
 * state is stored before the report, so whatever handles it reads the current values.
 */
#include "toolkit/scene_object.h"

#include "toolkit/change_tracking.h"
#include "toolkit/object_group.h"

namespace sorvel::toolkit {

SceneObject::~SceneObject() = default;

void SceneObject::Move(Point position) {
  if (position == position_) return;
  Point delta = position - position_;
  position_ = position;
  ReportChange(*this, Change::Moved, delta);
}

void SceneObject::Resize(Extent size) {
  if (size == size_) return;
  size_ = size;
  // A clip or a cached layer follows the size, so the whole subtree may show differently.
  const ObjectGroup* group = AsGroup();
  ReportChange(*this, ClipsChildren() || (group && group->Cached()) ? Change::Geometry : Change::Self);
  // Runs once the new size is stored, because a group's override arranges its children within
  // Size().
  OnResized();
}

void SceneObject::Show() {
  if (visible_) return;
  visible_ = true;
  ReportChange(*this, Change::Geometry);
}

void SceneObject::Hide() {
  if (!visible_) return;
  visible_ = false;
  ReportChange(*this, Change::Geometry);
}

void SceneObject::Refresh() { Invalidate(); }

Point SceneObject::AbsolutePosition() const {
  Point p = position_;
  for (const SceneObject* o = parent_; o; o = o->parent_) p += o->position_;
  return p;
}

void SceneObject::Paint(cairo_t*) const {}

void SceneObject::Invalidate() { ReportChange(*this, Change::Appearance); }

void SceneObject::InvalidateArea(const Rect& area) { ReportPartialChange(*this, area); }

void SceneObject::Link(SceneObject& child, SceneObject* parent) {
  child.parent_ = parent;
  // Both indexes refer to the former parent's lists, so they mean nothing under another; a group
  // renumbers its children after linking.
  child.tracking_.moveRecord = -1;
  child.tracking_.indexInParent = -1;
}

}  // namespace sorvel::toolkit
