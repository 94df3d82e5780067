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

namespace {

struct Bounce {
  Canvas& canvas;
  toolkit::Clock& clock;
  std::shared_ptr<cards::SorvWidget> card;
  toolkit::TimePoint start;
  Point pos;
  toolkit::Extent size;
  Point center;
};

// The next frame on the 16 ms grid counted from the start, skipping ticks the loop was late for.
// One-shot timers need no handle to stop, so the animation holds no reference to itself and
// nothing outlives the loop.
void scheduleFrame(std::shared_ptr<Bounce> b);

void frame(const std::shared_ptr<Bounce>& b) {
  const auto elapsed = b->clock.Now() - b->start;
  if (elapsed > Duration) {
    b->card->WorldSize = b->size;
    b->card->WorldPos = b->pos;
    b->canvas.Refresh();
    return;
  }
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count();
  const float scale = BounceEasing(static_cast<float>(ms) / 400.0f);
  const float w = b->size.Width * scale;
  const float h = b->size.Height * scale;
  b->card->WorldSize = {w, h};
  b->card->WorldPos = {b->center.X - 0.5f * w, b->center.Y - 0.5f * h};
  b->canvas.Refresh();
  scheduleFrame(b);
}

void scheduleFrame(std::shared_ptr<Bounce> b) {
  const auto now = b->clock.Now();
  const auto next = b->start + ((now - b->start) / FramePeriod + 1) * FramePeriod;
  toolkit::After(next - now, [b = std::move(b)] { frame(b); });
}

}  // namespace

void AnimateCardBounce(Canvas& c, std::shared_ptr<cards::SorvWidget> card) {
  const Point pos = card->WorldPos;
  const toolkit::Extent size = card->WorldSize;
  const Point center{pos.X + 0.5f * size.Width, pos.Y + 0.5f * size.Height};

  card->WorldSize = {0, 0};
  card->WorldPos = center;
  c.Refresh();

  toolkit::Clock& clock = toolkit::App::Current()->GetClock();
  scheduleFrame(std::make_shared<Bounce>(Bounce{c, clock, std::move(card), clock.Now(), pos, size, center}));
}

}  // namespace sorvel::tools
