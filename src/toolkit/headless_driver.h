// A driver without a screen, for tests and benchmarks: windows of a chosen size and scale,
// a virtual clock, events injected through the windows' normal dispatch, frames as images.
#pragma once

#include <memory>

#include "toolkit/driver.h"

namespace sorvel::toolkit {

class HeadlessDriver : public Driver {
 public:
  // `shiftsPixels`: the windows take frames as a screen that keeps their pixels would (a pan as a
  // shift of them and a few painted areas), as the X server's presenting does.
  explicit HeadlessDriver(float scale = 1, bool shiftsPixels = false);

  std::unique_ptr<WindowBackend> CreateWindowBackend(Window& window) override;
  VirtualClock& GetClock() override { return clock_; }
  // Runs queued work and due timers once, without moving the clock.
  void Run(App& app) override;
  void Quit() override {}
  void Wake() override {}
  // A clipboard of its own, so tests never touch the desktop's.
  void SetClipboardText(const std::string& text) override { clipboard_ = text; }
  std::string ClipboardText() override { return clipboard_; }
  // And a primary selection of its own, for the same reason.
  void SetPrimarySelectionText(const std::string& text) override { primarySelection_ = text; }
  std::string PrimarySelectionText() override { return primarySelection_; }
  std::expected<std::optional<ImageBytes>, std::string> ClipboardImage(std::span<const std::string_view> mimeTypes) override;
  // What the clipboard holds as an image, as another program would offer it.
  void SetClipboardImage(std::optional<ImageBytes> image) { clipboardImage_ = std::move(image); }

  // Moves the virtual clock forward, firing each timer at its own deadline in order and running
  // work handed to the user-interface thread (also from other threads) along the way. Work that
  // another thread posts while this runs may land before or after it returns: to wait for a
  // thread's posts, join the thread (or otherwise know it posted), then call Flush().
  void Advance(Duration duration);
  // Runs queued work until none is left (work that queues more work included).
  void Flush();

 private:
  VirtualClock clock_;
  float scale_;
  bool shiftsPixels_;
  App* app_ = nullptr;
  std::string clipboard_;
  std::string primarySelection_;
  std::optional<ImageBytes> clipboardImage_;
};

// Conveniences over a window's Inject* calls (window units, primary button unless given).
void Tap(Window& window, Point at, MouseButton button = MouseButton::Primary);
// Press at `from`, move in `steps` equal steps to `to`, release there.
void Drag(Window& window, Point from, Point to, int steps = 4, MouseButton button = MouseButton::Primary);
// Delivers each code point of the UTF-8 text as a typed character (U+FFFD for each maximal
// ill-formed subpart).
void Type(Window& window, std::string_view utf8);

}  // namespace sorvel::toolkit
