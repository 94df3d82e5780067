// The platform behind the toolkit: a window backend per window, the clock and the loop's wait.
#pragma once

#include <memory>
#include <span>
#include <string>

#include "toolkit/clock.h"
#include "toolkit/geometry.h"
#include "toolkit/image.h"
#include "toolkit/input.h"

namespace sorvel::toolkit {

class App;
class Window;

class WindowBackend {
 public:
  virtual ~WindowBackend() = default;
  virtual void SetTitle(const std::string& title) = 0;
  virtual void SetSize(Extent size) = 0;
  virtual void SetIcon(const Image& icon) = 0;
  virtual void SetCursor(Cursor cursor) = 0;
  virtual void Show() = 0;
  // Shows a rendered frame; `damaged` are the device-pixel areas that changed since the last one.
  virtual void Present(const Image& frame, std::span<const Rect> damaged) = 0;
  virtual void Close() = 0;
  // Brings the shown window to the front, restored if minimised, and asks for the keyboard focus;
  // nothing where windows have no stacking order.
  virtual void Raise() {}
};

class Driver {
 public:
  virtual ~Driver() = default;
  virtual std::unique_ptr<WindowBackend> CreateWindowBackend(Window& window) = 0;
  virtual Clock& GetClock() = 0;
  // Runs the loop until every window of the app is closed: waits for events or the next timer,
  // runs due work, renders damaged windows at most once a frame.
  virtual void Run(App& app) = 0;
  virtual void Quit() = 0;
  // Thread-safe: interrupts the loop's wait.
  virtual void Wake() = 0;
  // The system clipboard as plain UTF-8 text; empty when it holds no text.
  virtual void SetClipboardText(const std::string& text) = 0;
  virtual std::string ClipboardText() = 0;
};

}  // namespace sorvel::toolkit
