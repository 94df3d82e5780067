#include "app/zoom_controls.h"

#include "app/startup.h"
#include <algorithm>

#include "canvas/zoom.h"
#include "ui/frame.h"

namespace sorvel::app {
namespace {

void stepZoom(canvas::SorvelCanvas& c, int steps) { c.ZoomStep(canvas::NextScaleStep(c.View().Scale, steps), c.Middle()); }

// The whole day, clear of the frame's band, of its side tab with the toolbar in it, of its date
// tab and of the badge that shows the new zoom.
void fitClearOfTheFrame(canvas::SorvelCanvas& c) {
  using Frame = ui::MetaballBorder;
  c.ZoomToFit({.Left = Frame::Thickness + Frame::TabWidth,
               .Top = Frame::Thickness,
               .Right = Frame::Thickness,
               .Bottom = std::max(Frame::Thickness + Frame::BottomTabHeight, ui::ZoomBadge::Reach())});
}

}  // namespace

void addZoomKeys(toolkit::Window& w, const std::shared_ptr<Days>& days) {
  std::weak_ptr<Days> weak = days;
  auto on = [weak](void (*action)(canvas::SorvelCanvas&)) {
    return [weak, action] {
      if (auto d = weak.lock()) action(d->Canvas());
    };
  };
  const auto zoomIn = on([](canvas::SorvelCanvas& c) { stepZoom(c, +1); });
  const auto zoomOut = on([](canvas::SorvelCanvas& c) { stepZoom(c, -1); });
  using toolkit::ModControl, toolkit::ModShift;
  w.AddShortcut({std::string(toolkit::keys::Equal), ModControl}, zoomIn);
  w.AddShortcut({std::string(toolkit::keys::Equal), ModControl | ModShift}, zoomIn);
  w.AddShortcut({std::string(toolkit::keys::KeypadAdd), ModControl}, zoomIn);
  w.AddShortcut({std::string(toolkit::keys::Minus), ModControl}, zoomOut);
  w.AddShortcut({std::string(toolkit::keys::KeypadSubtract), ModControl}, zoomOut);
  w.AddShortcut({"0", ModControl}, on([](canvas::SorvelCanvas& c) { c.ZoomTo(1, c.Middle()); }));
  w.AddShortcut({"9", ModControl}, on(fitClearOfTheFrame));
}

std::shared_ptr<ui::ZoomBadge> setupZoomBadge(const std::shared_ptr<Days>& days) {
  auto badge = ui::NewZoomBadge(BorderColor);
  std::weak_ptr<Days> weakDays = days;
  days->Canvas().SetOnViewChanged([weakDays, weakBadge = std::weak_ptr(badge)](const geometry::ViewTransform& before) {
    auto d = weakDays.lock();
    if (!d) return;
    // A pan is kept with the day too, but it is saved only with whatever is saved next.
    const float scale = d->Canvas().View().Scale;
    if (scale == before.Scale) return;
    d->Zoomed();
    if (auto b = weakBadge.lock()) b->ShowScale(scale);
  });
  return badge;
}

}  // namespace sorvel::app
