// The platform behind the toolkit: a window backend per window, the clock and the loop's wait.
#pragma once

#include <expected>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "toolkit/clock.h"
#include "toolkit/geometry.h"
#include "toolkit/image.h"
#include "toolkit/input.h"

namespace sorvel::toolkit {

class App;
class Window;

// Where a window sits and how big it is when not maximised, so that a later run can put it back.
struct WindowPlacement {
  Extent Size;                    // window units
  std::optional<Point> Position;  // the content's top-left on the screen, where the platform says
  bool Maximized = false;

  bool operator==(const WindowPlacement&) const = default;
};

// An image file's bytes as another program offers them, with their MIME type ("image/png").
struct ImageBytes {
  std::string MimeType;
  std::vector<unsigned char> Bytes;
  bool operator==(const ImageBytes&) const = default;
};

class WindowBackend {
 public:
  virtual ~WindowBackend() = default;
  virtual void SetTitle(const std::string& title) = 0;
  virtual void SetSize(Extent size) = 0;
  virtual void SetIcon(const Image& icon) = 0;
  virtual void SetCursor(Cursor cursor) = 0;
  virtual void Show() = 0;
  // Shows a rendered frame: the screen's pixels moved by `shift`, then the device-pixel areas
  // `damaged` put from the frame. Only backends that shift pixels get a shift that moves.
  virtual void Present(const Image& frame, const PixelShift& shift, std::span<const Rect> damaged) = 0;
  // Whether the screen keeps the window's pixels, so a pan can shift them there instead of
  // taking the whole frame again.
  virtual bool ShiftsPixels() const { return false; }
  virtual void Close() = 0;
  // Brings the shown window to the front, restored if minimised, and asks for the keyboard focus;
  // nothing where windows have no stacking order.
  virtual void Raise() {}
  // The smallest content size (window units) the user may resize the window to. Backends
  // without a platform window have no user to resize it and ignore it.
  virtual void SetMinSize(Extent) {}
  // The placement to keep, none where the platform keeps no window of its own.
  virtual std::optional<WindowPlacement> Placement() const { return std::nullopt; }
  // Puts the window where `placement` says (its size is set by the window before); a position
  // may be ignored where the platform does not let programs place windows.
  virtual void Place(const WindowPlacement&) {}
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
  // The X11 primary selection, which selecting text fills and a middle click pastes; platforms
  // without one keep none.
  virtual void SetPrimarySelectionText(const std::string&) {}
  virtual std::string PrimarySelectionText() { return {}; }
  // The clipboard's image in the first of `mimeTypes` it offers; none when it holds none. The cause
  // when it cannot be read.
  virtual std::expected<std::optional<ImageBytes>, std::string> ClipboardImage(std::span<const std::string_view> mimeTypes) = 0;
};

}  // namespace sorvel::toolkit
