#include "canvas/zoom.h"

#include <algorithm>
#include <cmath>

namespace sorvel::canvas {

float ClampZoom(float scale) { return std::clamp(scale, MinZoom, MaxZoom); }

float ScaleAfterNotches(float scale, float notches) { return scale * std::pow(ZoomStep, notches); }

float NextScaleStep(float scale, int steps) {
  // A scale a hair off the ladder (a wheel left it between rungs) counts as the rung it is nearest.
  const double rung = std::round(std::log(double(scale)) / std::log(double(ZoomStep)));
  return float(std::pow(double(ZoomStep), rung + steps));
}

geometry::ViewTransform FitView(const geometry::Rect& content, geometry::Extent size, float margin) {
  const float roomX = std::max(1.0f, size.Width - 2 * margin), roomY = std::max(1.0f, size.Height - 2 * margin);
  const float fit = std::min(roomX / std::max(content.Width, 1.0f), roomY / std::max(content.Height, 1.0f));
  const float scale = ClampZoom(fit);
  const geometry::Point middle{content.X + content.Width / 2, content.Y + content.Height / 2};
  return {{size.Width / 2 - middle.X * scale, size.Height / 2 - middle.Y * scale}, scale};
}

}  // namespace sorvel::canvas
