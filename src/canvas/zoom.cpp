/*
 * Works out zoom scales and the view that fits a day, as plain functions without state.
 * NextScaleStep works on logarithms to find its rung, and FitView clamps its own result.
 */
#include "canvas/zoom.h"

#include <algorithm>
#include <cmath>

namespace sorvel::canvas {

float ClampZoom(float scale) { return std::clamp(scale, MinZoom, MaxZoom); }

float ScaleAfterNotches(float scale, float notches) { return scale * std::pow(ZoomStep, notches); }

float NextScaleStep(float scale, int steps) {
  // A scale a hair off the ladder (a wheel left it between rungs) counts as the rung it is nearest.
  const double rung = std::round(std::log(double(scale)) / std::log(double(ZoomStep)));
  // A scale of 1.2 has a logarithm ratio of 1.91, so rung 2; one step up gives 1.1 cubed, 1.331.
  return float(std::pow(double(ZoomStep), rung + steps));
}

geometry::ViewTransform FitView(const geometry::Rect& content, geometry::Extent size, EdgeCover cover) {
  // A cover of 50 gives 62; one of 20 stays at 40.
  const auto margin = [](float covered) { return std::max(FitMargin, covered > 0 ? covered + FitClearance : 0); };
  const float left = margin(cover.Left), top = margin(cover.Top);
  const float roomX = std::max(1.0f, size.Width - left - margin(cover.Right));
  const float roomY = std::max(1.0f, size.Height - top - margin(cover.Bottom));
  const float fit = std::min(roomX / std::max(content.Width, 1.0f), roomY / std::max(content.Height, 1.0f));
  const float scale = ClampZoom(fit);
  const geometry::Point middle{content.X + content.Width / 2, content.Y + content.Height / 2};
  // A world point p shows at Offset + p · Scale, so this puts the content's middle at the middle
  // of the free room.
  return {{left + roomX / 2 - middle.X * scale, top + roomY / 2 - middle.Y * scale}, scale};
}

}  // namespace sorvel::canvas
