#include "tools/animation.h"

#include <chrono>

#include "cards/sorv_widget.h"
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

void AnimateCardBounce(Canvas& c, std::shared_ptr<cards::SorvWidget> card) {
  const Point pos = card->WorldPos;
  const toolkit::Extent size = card->WorldSize;
  const Point center{pos.X + 0.5f * size.Width, pos.Y + 0.5f * size.Height};

  card->WorldSize = {0, 0};
  card->WorldPos = center;
  c.Refresh();

  toolkit::Clock& clock = toolkit::App::Current()->GetClock();
  const toolkit::TimePoint start = clock.Now();
  // The ticker's action must reach its own timer to stop it; the loop owns the timer meanwhile.
  auto self = std::make_shared<std::weak_ptr<toolkit::Timer>>();
  *self = toolkit::Every(FramePeriod, [&c, &clock, card, start, pos, size, center, self] {
    const auto elapsed = clock.Now() - start;
    if (elapsed > Duration) {
      card->WorldSize = size;
      card->WorldPos = pos;
      c.Refresh();
      if (auto timer = self->lock()) timer->Stop();
      return;
    }
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count();
    const float scale = BounceEasing(static_cast<float>(ms) / 400.0f);
    const float w = size.Width * scale;
    const float h = size.Height * scale;
    card->WorldSize = {w, h};
    card->WorldPos = {center.X - 0.5f * w, center.Y - 0.5f * h};
    c.Refresh();
  });
}

}  // namespace sorvel::tools
