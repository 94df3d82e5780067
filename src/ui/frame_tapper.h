// An invisible area that answers a primary tap: it covers what the frame makes tappable (the closed
// tab, the backdrop of the open one) without drawing anything.
#pragma once

#include <functional>
#include <memory>

#include "toolkit/input.h"
#include "toolkit/widget.h"

namespace sorvel::ui {

class invisibleTappable : public toolkit::Widget, public toolkit::Tappable {
 public:
  explicit invisibleTappable(std::function<void()> action) : onTapped(std::move(action)) {}

  void Tapped(const toolkit::PointEvent& event) override;

 protected:
  std::unique_ptr<toolkit::WidgetView> CreateView() override;

 private:
  std::function<void()> onTapped;
};

std::shared_ptr<invisibleTappable> newInvisibleTappable(std::function<void()> action);

}  // namespace sorvel::ui
