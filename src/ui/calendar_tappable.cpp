#include "ui/calendar_tappable.h"

#include "toolkit/shapes.h"

namespace sorvel::ui {

namespace {

// Minimum width of a tap target.
constexpr float MinWidth = 30;

// One transparent rectangle over the whole button: it draws nothing, but gives the button its area.
class tappableRenderer : public toolkit::WidgetView {
 public:
  explicit tappableRenderer(const tappableButton& button)
      : button(button), area(std::make_shared<toolkit::RectShape>(toolkit::Transparent)) {}

  std::vector<std::shared_ptr<toolkit::SceneObject>> Objects() const override { return {area}; }
  void Layout(toolkit::Extent size) override {
    area->Move({0, 0});
    area->Resize(size);
  }
  toolkit::Extent MinSize() const override { return {MinWidth, button.minHeight}; }
  void Refresh() override { area->Refresh(); }

 private:
  const tappableButton& button;
  std::shared_ptr<toolkit::RectShape> area;
};

}  // namespace

void tappableButton::Tapped(const toolkit::PointEvent&) {
  if (onTapped) onTapped();
}

std::unique_ptr<toolkit::WidgetView> tappableButton::CreateView() {
  return std::make_unique<tappableRenderer>(*this);
}

std::shared_ptr<tappableButton> newTappableButton(std::function<void()> onTapped, float minHeight) {
  return std::make_shared<tappableButton>(std::move(onTapped), minHeight);
}

}  // namespace sorvel::ui
