// The widgets a card's rows are made of: a one-row label in a colour of its own, and a round
// checkbox with such a label beside it.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "toolkit/geometry.h"
#include "toolkit/input.h"
#include "toolkit/widgets.h"

namespace sorvel::cards {

// Card text size, in screen units: it does not follow the canvas scale.
inline constexpr float RowTextSize = 14;

// A label that draws its Text in TextColor instead of the theme's foreground.
class coloredLabel : public toolkit::Label {
 public:
  coloredLabel(std::string text, toolkit::Color col) : Label(std::move(text)), TextColor(col) {}

  toolkit::Color TextColor;

 protected:
  std::unique_ptr<toolkit::WidgetView> CreateView() override;
};

std::shared_ptr<coloredLabel> newColoredLabel(std::string text, toolkit::Color col);

// A round checkbox: a ring, a dot when checked, and a label right of the ring. A tap flips it.
class customCheck : public toolkit::Widget, public toolkit::Tappable {
 public:
  customCheck(std::string label, bool checked, std::function<void(bool)> cb)
      : Label(std::move(label)), Checked(checked), OnTappedFunc(std::move(cb)) {}

  std::string Label;
  bool Checked;
  std::function<void(bool)> OnTappedFunc;

  void Tapped(const toolkit::PointEvent& event) override;

 protected:
  std::unique_ptr<toolkit::WidgetView> CreateView() override;
};

std::shared_ptr<customCheck> newCustomCheck(std::string label, bool checked, std::function<void(bool)> cb);

}  // namespace sorvel::cards
