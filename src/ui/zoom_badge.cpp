/*
 * Shows the zoom as a percentage in the window's corner and fades it out. ShowScale sets the text
 * and full strength and starts a repeating timer; fadeStep lowers the strength from the time
 * passed, and each Refresh turns it into the alpha of box and label. At zero the shapes are hidden
 * and the timer is dropped.
 */
#include "ui/zoom_badge.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "theme/palette.h"
#include "toolkit/shapes.h"
#include "toolkit/text.h"

namespace sorvel::ui {
namespace {

constexpr float PadX = 10;
constexpr float PadY = 5;
constexpr float CornerRadius = 8;
constexpr toolkit::Duration FadeStep = std::chrono::milliseconds(40);

toolkit::Color faded(toolkit::Color color, float strength) {
  // The half rounds to the nearest: 255 at strength 0.5 gives 128. The strength must lie within 0
  // and 1 for the result to fit a byte.
  color.A = static_cast<uint8_t>(static_cast<float>(color.A) * strength + 0.5f);
  return color;
}

// Acts only on a real change, as Refresh comes here at every fade step.
void setShown(toolkit::SceneObject& shape, bool shown) {
  if (shown && !shape.Visible()) shape.Show();
  if (!shown && shape.Visible()) shape.Hide();
}

}  // namespace

// Measures a sample text because it is static and has no badge to ask; it must match the height
// and margin used in Layout.
float ZoomBadge::Reach() { return Margin + toolkit::MeasureText(ZoomText(1), TextSize, {}).Height + 2 * PadY; }

std::string ZoomText(float scale) { return fmt::format("{} %", std::lround(double(scale) * 100)); }

class zoomBadgeView : public toolkit::WidgetView {
 public:
  explicit zoomBadgeView(ZoomBadge& badge)
      : badge_(badge),
        box_(std::make_shared<toolkit::RectShape>(toolkit::Transparent)),
        label_(std::make_shared<toolkit::TextShape>("", toolkit::Transparent)) {
    box_->SetCornerRadius(CornerRadius);
    label_->SetTextSize(ZoomBadge::TextSize);
    box_->Hide();
    label_->Hide();
  }

  std::vector<std::shared_ptr<toolkit::SceneObject>> Objects() const override { return {box_, label_}; }
  toolkit::Extent MinSize() const override { return {}; }

  void Layout(toolkit::Extent size) override {
    const toolkit::Extent text = toolkit::MeasureText(badge_.text_, ZoomBadge::TextSize, {});
    const toolkit::Extent box{text.Width + 2 * PadX, text.Height + 2 * PadY};
    // Placed from the bottom-right corner: in a window of 800 by 600, a text of 40 by 16 gives a
    // box of 60 by 26 at (718, 552).
    const toolkit::Point at{size.Width - ZoomBadge::Margin - box.Width, size.Height - ZoomBadge::Margin - box.Height};
    box_->Move(at);
    box_->Resize(box);
    label_->Move({at.X + PadX, at.Y + PadY});
    label_->Resize(text);
  }

  void Refresh() override {
    setShown(*box_, badge_.strength_ > 0);
    setShown(*label_, badge_.strength_ > 0);
    label_->SetText(badge_.text_);
    box_->SetFillColor(faded(badge_.color_, badge_.strength_));
    label_->SetTextColor(faded(theme::InkWhite, badge_.strength_));
    // The text's width changes with its digits, so the box is measured and placed again.
    Layout(badge_.Size());
    box_->Refresh();
    label_->Refresh();
  }

 private:
  ZoomBadge& badge_;
  std::shared_ptr<toolkit::RectShape> box_;
  std::shared_ptr<toolkit::TextShape> label_;
};

ZoomBadge::ZoomBadge(toolkit::Color color) : color_(color) {}

std::unique_ptr<toolkit::WidgetView> ZoomBadge::CreateView() { return std::make_unique<zoomBadgeView>(*this); }

void ZoomBadge::ShowScale(float scale) {
  text_ = ZoomText(scale);
  strength_ = 1;
  // Lies in the future, so fadeStep does nothing until ShownFor has passed; a new zoom pushes it
  // back.
  fadeStart_ = toolkit::Now() + ShownFor;
  Refresh();
  timer_ = toolkit::Every(FadeStep, [this] { fadeStep(); });
}

void ZoomBadge::fadeStep() {
  const auto faded = toolkit::Now() - fadeStart_;
  if (faded < toolkit::Duration::zero()) return;
  // Taken from the clock, not from counted steps, so late ticks do not slow the fade: 120 ms in, 1
  // - 0.12 / 0.3 = 0.6. The max makes the end exactly 0, which the test below needs.
  strength_ = std::max(0.0f, 1 - std::chrono::duration<float>(faded) / std::chrono::duration<float>(FadeDuration));
  if (strength_ == 0) timer_.reset();
  Refresh();
}

std::shared_ptr<ZoomBadge> NewZoomBadge(toolkit::Color color) { return std::make_shared<ZoomBadge>(color); }

}  // namespace sorvel::ui
