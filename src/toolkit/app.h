// App: the one application object of a run. Owns the driver, the theme, the windows, the
// loop's timers and the queue of work handed to the user-interface thread.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "toolkit/clock.h"
#include "toolkit/driver.h"
#include "toolkit/geometry.h"
#include "toolkit/theme.h"

namespace sorvel::toolkit {

class Driver;
class EventLoop;
class Window;

// A one-shot or periodic timer of the event loop; its action runs on the user-interface thread.
// The handle owns the timer: dropping the last one stops it (also from inside its own action), and
// releases what the action holds.
class Timer {
 public:
  virtual ~Timer() = default;
  // Cancels the timer; a fired one-shot is unaffected. Safe to call from its own action.
  virtual void Stop() = 0;
  virtual bool Active() const = 0;
};

class App {
 public:
  App(std::string id, std::unique_ptr<Driver> driver);
  ~App();
  App(const App&) = delete;
  App& operator=(const App&) = delete;

  // The app made last that still lives, or nullptr when none does: a second app ended within the
  // life of the first hands it back.
  static App* Current();

  const std::string& ID() const { return id_; }
  void SetTheme(std::shared_ptr<const Theme> theme);
  const Theme& GetTheme() const;
  ThemeVariant Variant() const { return ThemeVariant::Light; }

  Driver& GetDriver() const { return *driver_; }
  Clock& GetClock() const;
  EventLoop& Loop() const { return *loop_; }

  // A window of `size` units from the start; without one it takes the size given later or, when
  // shown, fits its content.
  std::shared_ptr<Window> NewWindow(const std::string& title, Extent size = {});
  const std::vector<std::shared_ptr<Window>>& Windows() const { return windows_; }
  // Runs the event loop until the last window is closed.
  void Run();
  void Quit();

  [[nodiscard]] std::shared_ptr<Timer> After(Duration delay, std::function<void()> action);
  [[nodiscard]] std::shared_ptr<Timer> Every(Duration period, std::function<void()> action);
  // Fire and forget: a one-shot without a handle, which nothing can stop.
  void AfterDetached(Duration delay, std::function<void()> action);
  // The only thread-safe entry: queues the work for the user-interface thread and wakes the loop.
  void RunOnUiThread(std::function<void()> work);

 private:
  friend class Window;
  void WindowClosed(Window* window);

  std::string id_;
  std::unique_ptr<Driver> driver_;
  std::unique_ptr<EventLoop> loop_;
  std::shared_ptr<const Theme> theme_;
  std::vector<std::shared_ptr<Window>> windows_;
};

// Shorthands for App::Current(); without an app, timers never fire.
void RunOnUiThread(std::function<void()> work);
[[nodiscard]] std::shared_ptr<Timer> After(Duration delay, std::function<void()> action);
[[nodiscard]] std::shared_ptr<Timer> Every(Duration period, std::function<void()> action);
void AfterDetached(Duration delay, std::function<void()> action);
// The loop's clock (a test's virtual time), or the steady clock without an app.
TimePoint Now();
const Theme& CurrentTheme();
// The system clipboard through the current app's driver; without an app it holds nothing.
void SetClipboardText(const std::string& text);
std::string ClipboardText();
// The clipboard's image in the first of `mimeTypes` it offers, the same way (Driver::ClipboardImage).
std::expected<std::optional<ImageBytes>, std::string> ClipboardImage(std::span<const std::string_view> mimeTypes);
// The primary selection the same way.
void SetPrimarySelectionText(const std::string& text);
std::string PrimarySelectionText();
// A theme colour for the current variant, or the default theme's when no app exists.
Color ThemeColor(std::string_view name);
float ThemeSize(std::string_view name);

}  // namespace sorvel::toolkit
