#include "tools/animation.h"

#include <chrono>

namespace sorvel::tools {

namespace {
using namespace std::chrono_literals;
constexpr auto Duration = 400ms;
}  // namespace

float BounceEasing(float t) {
  if (t < 0.4f) return (t / 0.4f) * 1.2f;
  if (t < 0.7f) return 1.2f - ((t - 0.4f) / 0.3f) * 0.4f;
  return ((t - 0.7f) / 0.3f) * 0.2f + 0.8f;
}

namespace {

// The card's display area at `elapsed` into the bounce, or none once it is over.
std::optional<geometry::Rect> bounceArea(const geometry::Rect& area, toolkit::Duration elapsed) {
  if (elapsed > Duration) return std::nullopt;
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count();
  const float scale = BounceEasing(static_cast<float>(ms) / 400.0f);
  const float w = area.Width * scale, h = area.Height * scale;
  const Point center{area.X + 0.5f * area.Width, area.Y + 0.5f * area.Height};
  return geometry::Rect{center.X - 0.5f * w, center.Y - 0.5f * h, w, h};
}

}  // namespace

void AnimateCardBounce(Context& c, model::ItemKey card) {
  // A point at the centre: the card shows nothing until the first frame.
  if (const model::Card* record = c.Day().FindCard(card)) {
    const auto& a = record->Area;
    c.SetCardDisplayArea(card, geometry::Rect{a.X + 0.5f * a.Width, a.Y + 0.5f * a.Height, 0, 0});
  }
  c.Refresh();
  // The frames run while the card is on the sheet, and so does the context.
  c.AnimateCard(card, Duration, [&c, card](toolkit::Duration elapsed) {
    const model::Card* record = c.Day().FindCard(card);
    c.SetCardDisplayArea(card, record ? bounceArea(record->Area, elapsed) : std::nullopt);
    c.Refresh();
  });
}

}  // namespace sorvel::tools
