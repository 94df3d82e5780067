// The canvas's zoom and wheel: Control+wheel and the keys' zooms, the fit of the whole day, and
// the wheel's pans.
#include "canvas/canvas.h"
#include "canvas/zoom.h"
#include "sheet/day_content.h"
#include "toolkit/window.h"

namespace sorvel::canvas {

namespace {
// Screen units of room left around the day by a fit.
constexpr float FitMargin = 40;
}  // namespace

void SorvelCanvas::ZoomTo(float scale, Point anchor) {
  const float clamped = ClampZoom(scale);
  if (clamped == view.Scale) return;
  SetView(view.ScaledAbout(anchor, clamped));
  if (onZoomed) onZoomed(view.Scale);
}

void SorvelCanvas::ZoomToFit() {
  const auto bounds = sheet::ContentBounds(*day);
  if (!bounds) return;
  const geometry::ViewTransform fit = FitView(bounds->Area(), Size(), FitMargin);
  const bool rescaled = fit.Scale != view.Scale;
  SetView(fit);
  if (rescaled && onZoomed) onZoomed(view.Scale);
}

Point SorvelCanvas::Middle() const { return {Size().Width / 2, Size().Height / 2}; }

void SorvelCanvas::Scrolled(const toolkit::ScrollEvent& event) {
  if (event.Mods & toolkit::ModControl) {
    ZoomTo(ScaleAfterNotches(view.Scale, event.DY / toolkit::Window::WheelStep), event.Position);
    return;
  }
  // A mouse wheel turns only up and down; with Shift that moves the sheet sideways.
  const bool across = (event.Mods & toolkit::ModShift) && event.DX == 0;
  const Point by = across ? Point{event.DY, 0} : Point{event.DX, event.DY};
  SetView({view.Offset + by, view.Scale});
}

}  // namespace sorvel::canvas
