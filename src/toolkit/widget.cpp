/*
 * Makes a widget's view on first need and keeps the widget's children equal to the objects that
 * view returns. Asking for the minimum size or the children goes through View() and so can create
 * the view, while Resize() leaves an unmade view alone, since View() lays it out at the current
 * size anyway.
 */
#include "toolkit/widget.h"

#include <algorithm>

#include "toolkit/change_tracking.h"

namespace sorvel::toolkit {

Widget::Widget() { SetHoldsChildren(); }

Widget::~Widget() {
  if (view_) view_->Destroy();
  for (auto& o : objects_) {
    if (o && o->Parent() == this) Link(*o, nullptr);
  }
}

WidgetView& Widget::View() const {
  if (!view_) {
    auto* self = const_cast<Widget*>(this);
    view_ = self->CreateView();
    TakeObjects();
    view_->Layout(Size());
    // Made while already shown: the new objects must reach the screen.
    if (GetWindow()) ReportChange(*self, Change::Geometry);
  }
  return *view_;
}

Extent Widget::MinSize() const { return View().MinSize(); }

void Widget::Resize(Extent size) {
  if (size == Size()) return;
  SceneObject::Resize(size);
  if (view_) view_->Layout(size);
}

void Widget::Refresh() {
  View().Refresh();
  TakeObjects();
  Invalidate();
}

std::span<const std::shared_ptr<SceneObject>> Widget::Children() const {
  View();
  return objects_;
}

void Widget::TakeObjects() const {
  auto* self = const_cast<Widget*>(this);
  std::vector<std::shared_ptr<SceneObject>> next = view_->Objects();
  std::erase(next, nullptr);
  if (next == objects_) return;
  for (auto& o : objects_) {
    if (o->Parent() != self || std::find(next.begin(), next.end(), o) != next.end()) continue;
    // Detach is reported while the object still has its parent, and Attach below once it has one.
    // Objects in both lists that are still linked here report nothing.
    ReportChange(*o, Change::Detach);
    Link(*o, nullptr);
  }
  std::vector<SceneObject*> added;
  for (auto& o : next) {
    if (o->Parent() != self) added.push_back(o.get());
  }
  objects_ = std::move(next);
  for (SceneObject* o : added) {
    Link(*o, self);
    ReportChange(*o, Change::Attach);
  }
}

}  // namespace sorvel::toolkit
