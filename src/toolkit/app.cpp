/*
 * Ties the driver, the event loop and the windows into one application, and gives the rest of the
 * toolkit free functions that reach whichever app is current. Constructor and destructor keep a
 * locked list of live apps and publish its newest entry through an atomic pointer. The free
 * functions load that pointer and forward to the app, its loop or its driver; with no app they
 * drop the work or return a fallback. Timers and queued work go through the loop, which wakes the
 * driver by the callback it is built with.
 */
#include "toolkit/app.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <vector>

#include "toolkit/driver.h"
#include "toolkit/event_loop.h"
#include "toolkit/window.h"

namespace sorvel::toolkit {

namespace {

// The apps alive, oldest first; the newest is the current one, read without the lock.
std::mutex liveAppsLock;
std::vector<App*> liveApps;
std::atomic<App*> current{nullptr};

// Created on first use and kept for the rest of the program, so the reference stays valid however
// many apps come and go.
const Theme& BuiltInTheme() {
  static const std::shared_ptr<const Theme> theme = DefaultTheme();
  return *theme;
}

// What After and Every give when there is no app to run them: a timer that never fires.
class IdleTimer : public Timer {
 public:
  void Stop() override {}
  bool Active() const override { return false; }
};

}  // namespace

App::App(std::string id, std::unique_ptr<Driver> driver) : id_(std::move(id)), driver_(std::move(driver)) {
  Driver* d = driver_.get();
  // The loop borrows the driver's clock and a raw driver pointer, so the driver has to be made
  // first and outlive it.
  loop_ = std::make_unique<EventLoop>(driver_->GetClock(), [d] { d->Wake(); });
  std::lock_guard lock(liveAppsLock);
  liveApps.push_back(this);
  current = this;
}

App::~App() {
  {
    // Whichever app ends first, the newest of those still alive is the current one.
    std::lock_guard lock(liveAppsLock);
    std::erase(liveApps, this);
    current = liveApps.empty() ? nullptr : liveApps.back();
  }
  // Windows go while the loop and driver they may use still exist; the loop goes next, as its
  // clock and wake callback belong to the driver. Current() has already stopped returning this
  // app.
  windows_.clear();
  loop_.reset();
}

App* App::Current() { return current.load(); }

void App::SetTheme(std::shared_ptr<const Theme> theme) {
  theme_ = std::move(theme);
  // Views take their colours and sizes when they refresh.
  for (const auto& w : windows_) {
    if (w->Content()) w->Content()->Refresh();
    w->Damage({0, 0, w->Size().Width, w->Size().Height});
  }
}

const Theme& App::GetTheme() const { return theme_ ? *theme_ : BuiltInTheme(); }

Clock& App::GetClock() const { return driver_->GetClock(); }

std::shared_ptr<Window> App::NewWindow(const std::string& title, Extent size) {
  auto w = std::make_shared<Window>(*this, title, size);
  // The app shares ownership, so a window stays alive when the caller drops the result, until
  // WindowClosed() takes it out.
  windows_.push_back(w);
  return w;
}

void App::Run() { driver_->Run(*this); }

void App::Quit() { driver_->Quit(); }

std::shared_ptr<Timer> App::After(Duration delay, std::function<void()> action) {
  return loop_->After(delay, std::move(action));
}

std::shared_ptr<Timer> App::Every(Duration period, std::function<void()> action) {
  return loop_->Every(period, std::move(action));
}

void App::AfterDetached(Duration delay, std::function<void()> action) {
  loop_->AfterDetached(delay, std::move(action));
}

void App::RunOnUiThread(std::function<void()> work) { loop_->Post(std::move(work)); }

void App::WindowClosed(Window* window) {
  auto it = std::find_if(windows_.begin(), windows_.end(), [&](const auto& w) { return w.get() == window; });
  if (it == windows_.end()) return;
  // The window is still inside its own Close(); let the loop release it afterwards.
  std::shared_ptr<Window> keep = std::move(*it);
  windows_.erase(it);
  // The task does nothing when run; its capture is what matters, holding the app's reference until
  // the loop lets go of the task.
  loop_->Post([keep = std::move(keep)] {});
}

void RunOnUiThread(std::function<void()> work) {
  if (App* app = App::Current()) app->RunOnUiThread(std::move(work));
}

std::shared_ptr<Timer> After(Duration delay, std::function<void()> action) {
  if (App* app = App::Current()) return app->After(delay, std::move(action));
  return std::make_shared<IdleTimer>();
}

std::shared_ptr<Timer> Every(Duration period, std::function<void()> action) {
  if (App* app = App::Current()) return app->Every(period, std::move(action));
  return std::make_shared<IdleTimer>();
}

void AfterDetached(Duration delay, std::function<void()> action) {
  if (App* app = App::Current()) app->AfterDetached(delay, std::move(action));
}

TimePoint Now() {
  const App* app = App::Current();
  return app ? app->GetClock().Now() : std::chrono::steady_clock::now();
}

void SetClipboardText(const std::string& text) {
  if (App* app = App::Current()) app->GetDriver().SetClipboardText(text);
}

std::string ClipboardText() {
  App* app = App::Current();
  return app ? app->GetDriver().ClipboardText() : std::string();
}

std::expected<std::optional<ImageBytes>, std::string> ClipboardImage(std::span<const std::string_view> mimeTypes) {
  App* app = App::Current();
  // This is a successful result with no image in it, not the error string of a failed read.
  if (!app) return std::nullopt;
  return app->GetDriver().ClipboardImage(mimeTypes);
}

void SetPrimarySelectionText(const std::string& text) {
  if (App* app = App::Current()) app->GetDriver().SetPrimarySelectionText(text);
}

std::string PrimarySelectionText() {
  App* app = App::Current();
  return app ? app->GetDriver().PrimarySelectionText() : std::string();
}

const Theme& CurrentTheme() {
  App* app = App::Current();
  return app ? app->GetTheme() : BuiltInTheme();
}

Color ThemeColor(std::string_view name) {
  App* app = App::Current();
  return CurrentTheme().GetColor(name, app ? app->Variant() : ThemeVariant::Light);
}

float ThemeSize(std::string_view name) { return CurrentTheme().Size(name); }

}  // namespace sorvel::toolkit
