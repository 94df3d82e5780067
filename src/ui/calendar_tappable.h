// An invisible tap target that fills its cell. A right click on it is taken and ignored, so it
// never reaches what lies beneath.
#pragma once

#include <functional>
#include <memory>

#include "toolkit/input.h"
#include "toolkit/widget.h"

namespace sorvel::ui {

class tappableButton : public toolkit::Widget, public toolkit::Tappable, public toolkit::SecondaryTappable {
 public:
  tappableButton(std::function<void()> onTapped, float minHeight)
      : onTapped(std::move(onTapped)), minHeight(minHeight) {}

  std::function<void()> onTapped;
  float minHeight;

  void Tapped(const toolkit::PointEvent& event) override;
  void TappedSecondary(const toolkit::PointEvent&) override {}

 protected:
  std::unique_ptr<toolkit::WidgetView> CreateView() override;
};

std::shared_ptr<tappableButton> newTappableButton(std::function<void()> onTapped, float minHeight);

}  // namespace sorvel::ui
