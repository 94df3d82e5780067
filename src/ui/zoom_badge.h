// ZoomBadge: a short sign of the sheet's zoom ("150 %") at the window's bottom-right corner, in the
// frame's colour, that fades a second after the last zoom. It covers the window as a layer (laid out
// whether or not it shows) and takes no input: everything passes to the layers below.
#pragma once

#include <memory>
#include <string>

#include "toolkit/app.h"
#include "toolkit/clock.h"
#include "toolkit/widget.h"

namespace sorvel::ui {

class zoomBadgeView;

class ZoomBadge : public toolkit::Widget {
 public:
  static constexpr toolkit::Duration ShownFor = std::chrono::seconds(1);
  static constexpr toolkit::Duration FadeDuration = std::chrono::milliseconds(300);
  // From the window's right and bottom edges: clear of the frame's band.
  static constexpr float Margin = 22;
  static constexpr float TextSize = 13;

  explicit ZoomBadge(toolkit::Color color);

  // How far up from the window's bottom edge the badge reaches.
  static float Reach();

  // Shows `scale` as a whole percentage, at full strength, and starts its time again.
  void ShowScale(float scale);
  const std::string& Text() const { return text_; }
  // 1 while shown, falling to 0 as it fades; 0 once gone.
  float Strength() const { return strength_; }

 protected:
  std::unique_ptr<toolkit::WidgetView> CreateView() override;

 private:
  friend class zoomBadgeView;
  void fadeStep();

  const toolkit::Color color_;
  std::string text_;
  float strength_ = 0;
  toolkit::TimePoint fadeStart_{};
  std::shared_ptr<toolkit::Timer> timer_;
};

// The badge's text for `scale`: "150 %".
std::string ZoomText(float scale);

std::shared_ptr<ZoomBadge> NewZoomBadge(toolkit::Color color);

}  // namespace sorvel::ui
