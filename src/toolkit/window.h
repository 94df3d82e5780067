// Window: title, size, icon, content, keyboard focus and the input dispatch shared by every
// driver. Drivers turn platform events into the Inject* calls; tests call them directly.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "toolkit/driver.h"
#include "toolkit/image.h"
#include "toolkit/input.h"
#include "toolkit/resource.h"
#include "toolkit/scene_object.h"

namespace sorvel::toolkit {

class App;
class Renderer;

class Window {
 public:
  // Movement from the press point (window units) at which a press becomes a drag.
  static constexpr float DragThreshold = 3;
  // Window units one wheel step scrolls.
  static constexpr float WheelStep = 24;

  // The platform window is made at once, at `size` when one is given.
  Window(App& app, std::string title, Extent size = {});
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  const std::string& Title() const { return title_; }
  void SetTitle(std::string title);
  // Content size in window units.
  Extent Size() const { return size_; }
  void Resize(Extent size);
  // The smallest size the user may make the window; Resize never goes below it either.
  void SetMinSize(Extent size);
  Extent MinSize() const { return minSize_; }
  // Where the window is and how big when not maximised, for a later run's Place().
  WindowPlacement Placement() const;
  // Resizes the window (no smaller than its minimum) and places it; call before Show() to open
  // it there.
  void Place(const WindowPlacement& placement);
  bool Padded() const { return padded_; }
  void SetPadded(bool padded);
  // A PNG or SVG; an undecodable icon leaves the default one.
  void SetIcon(std::shared_ptr<const NamedResource> icon);
  const std::shared_ptr<SceneObject>& Content() const;
  void SetContent(std::shared_ptr<SceneObject> content);
  // Physical pixels per window unit.
  float Scale() const { return scale_; }

  void Show();
  // Shows the window and runs the app's loop until the last window closes.
  void ShowAndRun();
  void Close();
  bool Closed() const { return closed_; }
  // Asked when the user closes the window (InjectClose); false keeps it open. Close() asks nothing.
  void SetOnCloseRequest(std::function<bool()> allow) { onCloseRequest_ = std::move(allow); }
  // Brings the window to the front of the screen and asks for the keyboard focus.
  void Raise();

  // Keyboard focus. Focus() takes an object that implements Focusable; others are ignored.
  void Focus(const std::shared_ptr<SceneObject>& object);
  void Unfocus();
  std::shared_ptr<SceneObject> Focused() const;
  // Key presses while nothing has the focus and no shortcut takes them.
  void SetOnKeyDown(std::function<void(const KeyEvent&)> hook);
  // Files dropped on the window: where they fell (window units) and their paths.
  void SetOnFilesDropped(std::function<void(Point at, const std::vector<std::string>& paths)> hook) {
    filesDropped_ = std::move(hook);
  }
  // Fires when exactly the shortcut's modifiers are held and the focused object, if any, did not
  // take the key.
  void AddShortcut(Shortcut shortcut, std::function<void()> action);

  // A popover: an object over the rest of the window (a panel beside the button that opens it),
  // shown by the caller, that `close` hides on Escape, on a press outside it and `keepWith` (the
  // press goes on to whatever it falls on, as in desktop applications), and when an object takes
  // the keyboard focus (another panel opening). One at a time: opening one closes the last.
  void OpenPopover(std::shared_ptr<SceneObject> popover, std::shared_ptr<SceneObject> keepWith,
                   std::function<void()> close);
  // Closes the open popover; whether one was open.
  bool ClosePopover();

  // A tooltip: one row of `text` beside `anchor` (window units), above everything else and kept
  // inside the window, until hidden or replaced. Input passes through it.
  void ShowTooltip(std::string text, const Rect& anchor);
  void HideTooltip();
  // The text of the tooltip shown, empty while none is.
  std::string TooltipText() const;

  // Drawing. Damage() takes window-unit rectangles; objects call it through Invalidate().
  void Damage(const Rect& area);
  // Damage from a move that a cached layer recorded (the toolkit's change tracking reports it).
  void DamageByMove(const Rect& area);
  bool NeedsRender() const;
  // Paints the damaged areas into the frame (device pixels) and clears the damage.
  const Image& Render();
  // Paints the whole frame afresh.
  const Image& Capture();
  // The areas (device pixels) that the last Render() painted, for presenting.
  const std::vector<Rect>& LastPaintedAreas() const;
  // How the screen's pixels move before those areas are put (backends that shift pixels only).
  const PixelShift& LastShift() const;
  Cursor CurrentCursor() const { return cursor_; }
  // Runs `action` once, right after the next frame is on the screen (at start-up, the first), so
  // that work the first frame does not need waits for it.
  void RunAfterNextPresent(std::function<void()> action);
  // Drivers call it after each frame they put on the screen.
  void FramePresented();

  // Input entry points (window units; the same code for real and injected events).
  void InjectMouseMove(Point position);
  void InjectMouseButton(Point position, MouseButton button, bool pressed, Modifiers mods = ModNone);
  // Wheel movement in wheel steps (fractions from touchpads); positive dy shows what lies above.
  // Scrollables receive it in window units, WheelStep units per step.
  void InjectScroll(Point position, float dx, float dy, Modifiers mods = ModNone);
  // A key press or repeat (release events are not delivered to handlers): to the focused object
  // first, then to a shortcut, then (with nothing focused) to the key-down hook. The character of
  // a press that a shortcut or the hook took is not typed: InjectCharacter right after drops it.
  void InjectKey(std::string_view name, Modifiers mods = ModNone);
  void InjectCharacter(char32_t character);
  // A character whose key press a driver held back as typing and never injected: it is typed,
  // whatever became of the press before.
  void InjectTypedCharacter(char32_t character);
  void InjectResize(Extent size);
  void InjectScale(float scale);
  void InjectClose();
  void InjectDrop(Point position, const std::vector<std::string>& paths) {
    if (filesDropped_) filesDropped_(position, paths);
  }

  WindowBackend* Backend() const { return backend_.get(); }

 private:
  // Members are the implementation's; see window.cpp.
  struct Dispatch;
  class Root;
  Root& GetRoot() const;
  void UpdateCursor();
  App& app_;
  std::string title_;
  Extent size_{};
  Extent minSize_{};
  bool padded_ = true;
  float scale_ = 1;
  bool closed_ = false;
  Cursor cursor_ = Cursor::Arrow;
  std::vector<std::function<void()>> afterNextPresent_;
  std::function<void(Point, const std::vector<std::string>&)> filesDropped_;
  std::function<bool()> onCloseRequest_;
  std::unique_ptr<WindowBackend> backend_;
  std::unique_ptr<Renderer> renderer_;
  std::unique_ptr<Dispatch> dispatch_;
  std::shared_ptr<SceneObject> root_;
};

}  // namespace sorvel::toolkit
