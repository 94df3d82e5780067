/*
 * Drives an app with no display and with time that passes only on request. Run executes due work
 * once, then renders each window that needs it and presents the frame to a backend that discards
 * it. Advance and Flush turn the same event loop without presenting frames themselves, using the
 * app that Run remembered or, before any Run, the current app. The free functions at the end turn
 * gestures and text into injected window events.
 */
#include "toolkit/headless_driver.h"

#include <algorithm>
#include <cstdlib>

#include "toolkit/app.h"
#include "toolkit/event_loop.h"
#include "toolkit/window.h"
#include "unicode/utf8.h"

namespace sorvel::toolkit {

namespace {

// A window without a screen: every call is accepted and nothing is shown.
class HeadlessBackend : public WindowBackend {
 public:
  explicit HeadlessBackend(bool shiftsPixels) : shiftsPixels_(shiftsPixels) {}
  void SetTitle(const std::string&) override {}
  void SetSize(Extent) override {}
  void SetIcon(const Image&) override {}
  void SetCursor(Cursor) override {}
  void Show() override {}
  void Present(const Image&, const PixelShift&, std::span<const Rect>) override {}
  void Close() override {}
  bool ShiftsPixels() const override { return shiftsPixels_; }

 private:
  bool shiftsPixels_;
};

App& TheApp(Driver& driver) {
  App* app = App::Current();
  // Advancing time without the app that owns this driver would run nobody's timers.
  if (!app || &app->GetDriver() != &driver) std::abort();
  return *app;
}

}  // namespace

HeadlessDriver::HeadlessDriver(float scale, bool shiftsPixels) : scale_(scale), shiftsPixels_(shiftsPixels) {}

std::unique_ptr<WindowBackend> HeadlessDriver::CreateWindowBackend(Window& window) {
  window.InjectScale(scale_);
  return std::make_unique<HeadlessBackend>(shiftsPixels_);
}

// Remembering the app lets later Advance and Flush calls skip the App::Current lookup. Due work
// goes first, so that what it changes is in the frames rendered below.
void HeadlessDriver::Run(App& app) {
  app_ = &app;
  app.Loop().RunDue();
  for (const auto& w : app.Windows()) {
    if (w->NeedsRender()) {
      const Image& frame = w->Render();
      if (w->Backend()) w->Backend()->Present(frame, w->LastShift(), w->LastPaintedAreas());
    }
  }
}

// With the clock at 0 and timers due at 30 and 70, advancing by 100 stops the clock at 30, 70 and
// 100, settling each time. The deadline is asked for anew each round, so a timer started by a
// callback also fires if it falls within the span.
void HeadlessDriver::Advance(Duration duration) {
  App& app = app_ ? *app_ : TheApp(*this);
  EventLoop& loop = app.Loop();
  TimePoint end = clock_.Now() + duration;
  // Work handed over by an action runs before the clock moves on, as a real loop would.
  auto settle = [&] {
    loop.RunDue();
    while (loop.HasQueuedWork()) loop.RunDue();
  };
  settle();
  while (auto next = loop.NextDeadline()) {
    if (*next > end) break;
    // A deadline already behind the clock fires without turning time back.
    if (*next > clock_.Now()) clock_.Set(*next);
    settle();
  }
  clock_.Set(end);
  settle();
}

std::expected<std::optional<ImageBytes>, std::string> HeadlessDriver::ClipboardImage(
    std::span<const std::string_view> mimeTypes) {
  // No image and an image of a type the caller did not list give the same empty result, not an
  // error.
  if (!clipboardImage_ || std::ranges::find(mimeTypes, clipboardImage_->MimeType) == mimeTypes.end()) return std::nullopt;
  return clipboardImage_;
}

void HeadlessDriver::Flush() {
  App& app = app_ ? *app_ : TheApp(*this);
  while (app.Loop().HasQueuedWork()) app.Loop().RunDue();
}

void Tap(Window& window, Point at, MouseButton button) {
  window.InjectMouseMove(at);
  window.InjectMouseButton(at, button, true);
  window.InjectMouseButton(at, button, false);
}

void Drag(Window& window, Point from, Point to, int steps, MouseButton button) {
  // At least one step, or no move would come between press and release.
  steps = std::max(steps, 1);
  window.InjectMouseMove(from);
  window.InjectMouseButton(from, button, true);
  for (int i = 1; i <= steps; ++i) {
    // With 4 steps from X 0 to 100 the moves land on 25, 50, 75 and 100.
    float t = static_cast<float>(i) / static_cast<float>(steps);
    window.InjectMouseMove({from.X + (to.X - from.X) * t, from.Y + (to.Y - from.Y) * t});
  }
  window.InjectMouseButton(to, button, false);
}

void Type(Window& window, std::string_view utf8) {
  for (size_t i = 0; i < utf8.size();) {
    const unicode::Decoded d = unicode::Decode(utf8, i);
    window.InjectCharacter(d.CodePoint);
    i += d.Length;
  }
}

}  // namespace sorvel::toolkit
