/*
 * A tap runs the callable given at construction. The view only follows the widget's size, with one
 * rectangle that each layout moves to the origin and stretches over the new extent.
 */
#include "ui/frame_tapper.h"

#include "toolkit/shapes.h"

namespace sorvel::ui {
namespace {

// A fully transparent rectangle over the whole widget: nothing to see, zero minimum size.
class invisibleView : public toolkit::WidgetView {
 public:
  std::vector<std::shared_ptr<toolkit::SceneObject>> Objects() const override { return {area_}; }
  void Layout(toolkit::Extent size) override {
    area_->Move({0, 0});
    area_->Resize(size);
  }
  toolkit::Extent MinSize() const override { return {}; }
  void Refresh() override { area_->Refresh(); }

 private:
  std::shared_ptr<toolkit::RectShape> area_ = std::make_shared<toolkit::RectShape>(toolkit::Transparent);
};

}  // namespace

void invisibleTappable::Tapped(const toolkit::PointEvent&) {
  // Without an action the tap does nothing; calling an empty std::function would throw.
  if (onTapped) onTapped();
}

std::unique_ptr<toolkit::WidgetView> invisibleTappable::CreateView() { return std::make_unique<invisibleView>(); }

std::shared_ptr<invisibleTappable> newInvisibleTappable(std::function<void()> action) {
  return std::make_shared<invisibleTappable>(std::move(action));
}

}  // namespace sorvel::ui
