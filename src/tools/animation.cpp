#include "tools/animation.h"

#include <chrono>

#include "toolkit/app.h"

namespace sorvel::tools {

namespace {
using namespace std::chrono_literals;
constexpr auto FramePeriod = 16ms;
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

std::shared_ptr<toolkit::Timer> AnimateCardBounce(Canvas& c, model::ItemKey card) {
  toolkit::Clock& clock = toolkit::App::Current()->GetClock();
  const toolkit::TimePoint start = clock.Now();
  // A point at the centre: the card shows nothing until the first frame.
  if (const model::Card* record = c.Day().FindCard(card)) {
    const auto& a = record->Area;
    c.SetCardDisplayArea(card, geometry::Rect{a.X + 0.5f * a.Width, a.Y + 0.5f * a.Height, 0, 0});
  }
  c.Refresh();
  // Frames stay on the 16 ms grid counted from the start; ticks the loop was late for are skipped.
  return toolkit::Every(FramePeriod, [weak = c.WeakCanvas(), card, start, &clock] {
    auto canvas = weak.lock();
    if (!canvas) return;
    const model::Card* record = canvas->Day().FindCard(card);
    const auto area = record ? bounceArea(record->Area, clock.Now() - start) : std::nullopt;
    canvas->SetCardDisplayArea(card, area);
    canvas->Refresh();
    if (!area) canvas->HoldCardAnimation(card, nullptr);
  });
}

}  // namespace sorvel::tools
