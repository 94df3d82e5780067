// Widget: a scene object that hands the toolkit a WidgetView, made on first need. The view owns
// the objects that draw the widget and lays them out.
#pragma once

#include <memory>
#include <vector>

#include "toolkit/scene_object.h"

namespace sorvel::toolkit {

class WidgetView {
 public:
  virtual ~WidgetView() = default;
  // The objects that draw the widget, bottom first, in the widget's coordinates.
  virtual std::vector<std::shared_ptr<SceneObject>> Objects() const = 0;
  virtual void Layout(Extent size) = 0;
  virtual Extent MinSize() const = 0;
  // Brings the objects up to date with the widget's state.
  virtual void Refresh() = 0;
  virtual void Destroy() {}
};

class Widget : public SceneObject {
 public:
  Widget();
  ~Widget() override;

  // The view, created (and laid out at the current size) on first use.
  WidgetView& View() const;
  Extent MinSize() const override;
  // Lays the view out again only when the size changed.
  void Resize(Extent size) override;
  // Refreshes the view, takes its object list again and redraws.
  void Refresh() override;
  std::span<const std::shared_ptr<SceneObject>> Children() const override;
  // A widget draws through its view's objects only.
  Rect PaintBounds() const override { return {}; }

 protected:
  virtual std::unique_ptr<WidgetView> CreateView() = 0;

 private:
  void TakeObjects() const;

  mutable std::unique_ptr<WidgetView> view_;
  mutable std::vector<std::shared_ptr<SceneObject>> objects_;
};

}  // namespace sorvel::toolkit
