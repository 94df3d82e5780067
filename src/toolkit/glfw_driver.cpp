/*
 * Runs the toolkit's windows on GLFW: one driver owns the library's start and end, the main loop
 * and the shared cursors, and makes a backend for each window. Input goes from GLFW's callbacks,
 * through the backend found in the window's user pointer, into the toolkit window, with sizes and
 * points converted from screen coordinates to window units. Frames go the other way: the loop
 * renders damaged windows at a limited rate and hands the images to the backend's presenter.
 * Connect must succeed before a window is made, and a closed backend's GLFW window is destroyed
 * later, between passes of the loop.
 */
#include "toolkit/glfw_driver.h"

#include <GLFW/glfw3.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <mutex>
#include <span>
#include <utility>
#include <vector>

#include "toolkit/alt_graph_keys.h"
#include "toolkit/app.h"
#include "toolkit/event_loop.h"
#include "toolkit/glfw_platform.h"
#include "toolkit/window.h"

namespace sorvel::toolkit {
namespace {

// The least time between the starts of two render passes, about 60 a second.
constexpr auto kFrameInterval = std::chrono::microseconds(16667);

Modifiers ModsFrom(int mods) {
  Modifiers m = ModNone;
  if (mods & GLFW_MOD_SHIFT) m |= ModShift;
  if (mods & GLFW_MOD_CONTROL) m |= ModControl;
  if (mods & GLFW_MOD_ALT) m |= ModAlt;
  if (mods & GLFW_MOD_SUPER) m |= ModSuper;
  return m;
}

// GLFW gives wheel events no modifiers; the keys it saw pressed tell.
Modifiers HeldModifiers(GLFWwindow* w) {
  auto down = [w](int left, int right) { return glfwGetKey(w, left) == GLFW_PRESS || glfwGetKey(w, right) == GLFW_PRESS; };
  Modifiers m = ModNone;
  if (down(GLFW_KEY_LEFT_SHIFT, GLFW_KEY_RIGHT_SHIFT)) m |= ModShift;
  if (down(GLFW_KEY_LEFT_CONTROL, GLFW_KEY_RIGHT_CONTROL)) m |= ModControl;
  if (down(GLFW_KEY_LEFT_ALT, GLFW_KEY_RIGHT_ALT)) m |= ModAlt;
  if (down(GLFW_KEY_LEFT_SUPER, GLFW_KEY_RIGHT_SUPER)) m |= ModSuper;
  return m;
}

// Letters are named by the keyboard layout, the other keys by GLFW's key code. On a French layout
// the key GLFW calls Q is named "a" by the layout and so gives "A".
std::string KeyName(int key, int scancode) {
  if (key >= GLFW_KEY_A && key <= GLFW_KEY_Z) {
    // Letters follow the keyboard layout, so Ctrl+S is where the layout puts "S".
    const char* name = glfwGetKeyName(key, scancode);
    // Only a one-byte name from a to z is taken. A Cyrillic layout gives a longer UTF-8 name, so
    // the key falls back to its US letter and Ctrl shortcuts keep working there.
    if (name && name[0] >= 'a' && name[0] <= 'z' && name[1] == '\0') return std::string(1, char(name[0] - 'a' + 'A'));
    return std::string(1, char('A' + key - GLFW_KEY_A));
  }
  if (key >= GLFW_KEY_0 && key <= GLFW_KEY_9) return std::string(1, char('0' + key - GLFW_KEY_0));
  if (key >= GLFW_KEY_KP_0 && key <= GLFW_KEY_KP_9) return "KP" + std::string(1, char('0' + key - GLFW_KEY_KP_0));
  // The function keys' codes are consecutive: F5 is 4 past F1, and 4 + 1 gives "F5".
  if (key >= GLFW_KEY_F1 && key <= GLFW_KEY_F25) return "F" + std::to_string(key - GLFW_KEY_F1 + 1);
  switch (key) {
    case GLFW_KEY_ENTER: return std::string(keys::Return);
    case GLFW_KEY_KP_ENTER: return std::string(keys::KeypadEnter);
    case GLFW_KEY_ESCAPE: return std::string(keys::Escape);
    case GLFW_KEY_BACKSPACE: return std::string(keys::Backspace);
    case GLFW_KEY_DELETE: return std::string(keys::Delete);
    case GLFW_KEY_TAB: return std::string(keys::Tab);
    case GLFW_KEY_SPACE: return std::string(keys::Space);
    case GLFW_KEY_LEFT: return std::string(keys::Left);
    case GLFW_KEY_RIGHT: return std::string(keys::Right);
    case GLFW_KEY_UP: return std::string(keys::Up);
    case GLFW_KEY_DOWN: return std::string(keys::Down);
    case GLFW_KEY_HOME: return std::string(keys::Home);
    case GLFW_KEY_END: return std::string(keys::End);
    case GLFW_KEY_PAGE_UP: return std::string(keys::PageUp);
    case GLFW_KEY_PAGE_DOWN: return std::string(keys::PageDown);
    case GLFW_KEY_EQUAL: return std::string(keys::Equal);
    case GLFW_KEY_MINUS: return std::string(keys::Minus);
    case GLFW_KEY_KP_ADD: return std::string(keys::KeypadAdd);
    case GLFW_KEY_KP_SUBTRACT: return std::string(keys::KeypadSubtract);
    case GLFW_KEY_SLASH: return std::string(keys::Slash);
    // These keys still reach the window as presses, but a handler cannot tell one from another by
    // name.
    default: return "Unknown";
  }
}

class GlfwDriver;

// One toolkit window's GLFW side. It stays a valid object when GLFW could not make the window:
// handle_ is then null, the methods that need it do nothing, and the driver's loop closes the
// window.
class GlfwBackend : public WindowBackend {
 public:
  GlfwBackend(GlfwDriver& driver, Window& window);
  ~GlfwBackend() override;

  void SetTitle(const std::string& title) override {
    if (handle_) glfwSetWindowTitle(handle_, title.c_str());
  }
  void SetSize(Extent size) override;
  void SetIcon(const Image& icon) override;
  void SetCursor(Cursor cursor) override;
  void Show() override;
  void Present(const Image& frame, const PixelShift& shift, std::span<const Rect> damaged) override;
  bool ShiftsPixels() const override { return presenter_ && presenter_->ShiftsPixels(); }
  void Close() override;
  void Raise() override {
    if (!Usable()) return;
    // Restoring a window that is not minimised would take back its maximised state and its size.
    if (glfwGetWindowAttrib(handle_, GLFW_ICONIFIED)) glfwRestoreWindow(handle_);
    glfwFocusWindow(handle_);
  }
  void SetMinSize(Extent size) override;
  std::optional<WindowPlacement> Placement() const override { return placement_; }
  void Place(const WindowPlacement& placement) override;

  Window& GetWindow() const { return window_; }
  // Ready to be drawn. A window not yet shown is neither usable nor failed, so the loop keeps it
  // open without rendering it.
  bool Usable() const { return handle_ && presenter_ && shown_ && !closed_; }
  bool Failed() const { return !handle_ || !presenter_; }
  // Once the events at hand are handled.
  void FlushHeldKey() { keys_.Flush(); }

 private:
  static GlfwBackend* From(GLFWwindow* w) { return static_cast<GlfwBackend*>(glfwGetWindowUserPointer(w)); }
  // For an event that is not a key's character: a key held back for one has none.
  static GlfwBackend* Receiving(GLFWwindow* w) {
    auto* self = From(w);
    if (self) self->keys_.Flush();
    return self;
  }
  void InstallCallbacks();
  void UpdateScaleFactors();
  Point ToUnits(double x, double y) const {
    return {static_cast<float>(x / unitsToScreen_), static_cast<float>(y / unitsToScreen_)};
  }
  // Rounds to the nearest screen coordinate: at 1.5 per unit, 101 units are 151.5 and become 152.
  int ToScreen(float units) const { return static_cast<int>(std::lround(units * unitsToScreen_)); }
  // Where the last motion event put the pointer. Asking the X server instead would give where the
  // pointer is now, which is past the press when events queue up.
  Point Pointer() const {
    if (pointerKnown_) return pointer_;
    double x, y;
    glfwGetCursorPos(handle_, &x, &y);
    return ToUnits(x, y);
  }
  // Records the window's size and position as its placement unless it is maximised, which
  // keeps those it had before.
  void NotePlacement();

  GlfwDriver& driver_;
  Window& window_;
  // Built from window_, so it must stay declared after it: members are initialised in the order of
  // declaration.
  AltGraphKeys keys_{window_};
  GLFWwindow* handle_ = nullptr;
  std::unique_ptr<Presenter> presenter_;
  bool shown_ = false;
  bool closed_ = false;
  // Set by Place and used up by the first Show after it.
  bool maximizeWhenShown_ = false;
  // The size is in window units but the position in screen coordinates, which is also how Place
  // takes them.
  WindowPlacement placement_;
  // Kept in window units so that the limits can be worked out again when the content scale
  // changes.
  Extent minSize_{};
  // Screen coordinates per window unit: the content scale where the platform does not scale
  // screen coordinates itself (X11, Windows), 1 where it does (framebuffer larger than the window).
  double unitsToScreen_ = 1;
  float contentScale_ = 1;
  // Counts the primary, secondary and tertiary buttons held; above zero, leaving the window does
  // not end hovering.
  int buttonsDown_ = 0;
  Point pointer_;
  bool pointerKnown_ = false;
};

// GLFW reports errors to one callback for the whole process, on the thread that made the call.
thread_local bool readingClipboardText = false;

// Owns what the windows share. The loop casts each window's backend to GlfwBackend unchecked, so
// an app run here must hold windows whose backends this driver made.
class GlfwDriver : public Driver {
 public:
  // Starts GLFW, on the main thread; false when it cannot (no display).
  bool Connect() {
    // Set before glfwInit so that the reason for a failed start is printed too.
    glfwSetErrorCallback([](int code, const char* description) {
      // A clipboard that holds no text (an image, or nothing) is an answer, not a fault.
      if (code == GLFW_FORMAT_UNAVAILABLE && readingClipboardText) return;
      std::fprintf(stderr, "GLFW error %d: %s\n", code, description);
    });
    if (!glfwInit()) return false;
    platform_ = NewGlfwPlatform();
    // Wake may run on another thread meanwhile; until alive_ is set under the lock it posts
    // nothing, as GLFW must be started for that.
    std::lock_guard lock(wakeMutex_);
    alive_ = true;
    return true;
  }

  // Clearing alive_ first, under the lock, keeps a late Wake from another thread out of GLFW while
  // it shuts down. Windows and cursors go before glfwTerminate. The backends must be gone by now,
  // since their destructors add to pending_.
  ~GlfwDriver() override {
    {
      std::lock_guard lock(wakeMutex_);
      alive_ = false;
    }
    DestroyPending();
    for (GLFWcursor* c : cursors_)
      if (c) glfwDestroyCursor(c);
#if !defined(__SANITIZE_ADDRESS__)
    // Terminating unloads Mesa's driver, and LeakSanitizer then counts the memory that only the
    // driver still pointed to as leaked; sanitizer builds leave GLFW to the end of the process.
    glfwTerminate();
#endif
  }

  std::unique_ptr<WindowBackend> CreateWindowBackend(Window& window) override {
    return std::make_unique<GlfwBackend>(*this, window);
  }

  Clock& GetClock() override { return clock_; }

  // Each pass destroys closed windows, runs due work, renders if a frame is due and then waits for
  // events. It ends on Quit or when no window is open.
  void Run(App& app) override {
    quit_ = false;
    while (!quit_) {
      // No GLFW callback is on the stack here, so destroying windows is allowed.
      DestroyPending();
      bool open = false;
      for (const auto& w : app.Windows()) {
        auto* backend = static_cast<GlfwBackend*>(w->Backend());
        // A window that GLFW could not create can never be closed by the user.
        if (!w->Closed() && backend && backend->Failed()) w->Close();
        // Tested after the close above, so a window that failed does not keep the loop alive.
        if (!w->Closed()) open = true;
      }
      if (!open) break;

      // Runs before the damage check, so what timers and queued work change can be drawn in this
      // same pass.
      app.Loop().RunDue();
      if (quit_) break;

      const TimePoint now = clock_.Now();
      bool damaged = AnyDamaged(app);
      if (damaged && now >= nextFrame_) {
        RenderDamaged(app);
        // Counted from the start of rendering: a frame begun at 0 ms that takes 5 ms leaves about
        // 11.7 ms to wait, and one that takes 20 ms leaves none. Missed frames are not made up.
        nextFrame_ = now + kFrameInterval;
        // Rendering or presenting can damage windows again; asking anew makes the wait below end
        // at the next frame.
        damaged = AnyDamaged(app);
      }

      HandleEvents(app, damaged);
    }
    DestroyPending();
  }

  // The flag is set before the wake, so the loop finds it set when its wait ends.
  void Quit() override {
    quit_ = true;
    Wake();
  }

  // Can be called from any thread. The lock is held over the post so that the destructor cannot
  // end GLFW between the check and the call.
  void Wake() override {
    std::lock_guard lock(wakeMutex_);
    if (alive_) glfwPostEmptyEvent();
  }

  void SetClipboardText(const std::string& text) override { glfwSetClipboardString(nullptr, text.c_str()); }

  // The flag is up just for this call, so a missing text format is silent here but still reported
  // elsewhere. GLFW owns the returned string, hence the copy; null becomes an empty text.
  std::string ClipboardText() override {
    readingClipboardText = true;
    const char* text = glfwGetClipboardString(nullptr);
    readingClipboardText = false;
    return text ? text : "";
  }

  void SetPrimarySelectionText(const std::string& text) override { platform_->SetPrimarySelectionText(text); }

  std::string PrimarySelectionText() override { return platform_->PrimarySelectionText(); }

  std::expected<std::optional<ImageBytes>, std::string> ClipboardImage(std::span<const std::string_view> mimeTypes) override {
    return platform_->ClipboardImage(mimeTypes);
  }

  // Makes a cursor on first use and keeps it for all windows until the driver goes. The enum's
  // value is the index, so shapes must follow the order of Cursor, and a new value needs room in
  // cursors_ as well. A null result makes GLFW show its default arrow.
  GLFWcursor* StandardCursor(Cursor cursor) {
    auto index = static_cast<size_t>(cursor);
    if (!cursors_[index]) {
      static constexpr int shapes[] = {GLFW_ARROW_CURSOR, GLFW_CROSSHAIR_CURSOR, GLFW_IBEAM_CURSOR,
                                       GLFW_HRESIZE_CURSOR};
      cursors_[index] = glfwCreateStandardCursor(shapes[index]);
    }
    return cursors_[index];
  }

  // Valid only once Connect has succeeded; before that platform_ is null.
  const GlfwPlatform& Platform() const { return *platform_; }

  // GLFW forbids destroying a window from inside its own callbacks, where a close usually starts.
  void DestroyLater(GLFWwindow* handle) { pending_.push_back(handle); }

 private:
  // Its conditions must match those in RenderDamaged: counting a window that is skipped there
  // would wake the loop at every frame interval with nothing to draw.
  static bool AnyDamaged(App& app) {
    for (const auto& w : app.Windows()) {
      auto* backend = static_cast<GlfwBackend*>(w->Backend());
      if (!w->Closed() && backend && backend->Usable() && w->NeedsRender()) return true;
    }
    return false;
  }

  static void RenderDamaged(App& app) {
    // Copy: rendering may run code that opens or closes windows.
    std::vector<std::shared_ptr<Window>> windows = app.Windows();
    for (const auto& w : windows) {
      auto* backend = static_cast<GlfwBackend*>(w->Backend());
      // Checked again for each window, since rendering an earlier one may have closed this one.
      if (w->Closed() || !backend || !backend->Usable() || !w->NeedsRender()) continue;
      const Image& frame = w->Render();
      backend->Present(frame, w->LastShift(), w->LastPaintedAreas());
      w->FramePresented();
    }
  }

  // Handles the events at hand, waiting for some (or the next timer or frame) when there is
  // no work queued.
  void HandleEvents(App& app, bool damaged) {
    std::optional<TimePoint> deadline = app.Loop().NextDeadline();
    // The earlier of the two wins: with a timer 4 ms away and the next frame 10 ms away, the wait
    // is at most 4 ms.
    if (damaged) deadline = deadline ? std::min(*deadline, nextFrame_) : nextFrame_;
    const double seconds = deadline ? std::chrono::duration<double>(*deadline - clock_.Now()).count() : 0;
    // A deadline already past gives a negative time, which glfwWaitEventsTimeout does not accept,
    // so it polls instead.
    if (app.Loop().HasQueuedWork() || (deadline && seconds <= 0)) {
      glfwPollEvents();
    } else if (!deadline) {
      // Nothing is scheduled, so this sleeps until an event comes or Wake posts one.
      glfwWaitEvents();
    } else {
      glfwWaitEventsTimeout(seconds);
    }
    // The batch is over, so a key still held back for its character is passed on without one
    // rather than left until the next event.
    for (const auto& w : app.Windows())
      if (auto* backend = static_cast<GlfwBackend*>(w->Backend())) backend->FlushHeldKey();
  }

  void DestroyPending() {
    for (GLFWwindow* handle : pending_) glfwDestroyWindow(handle);
    pending_.clear();
  }

  // Null until Connect makes it.
  std::unique_ptr<GlfwPlatform> platform_;
  SteadyClock clock_;
  std::atomic<bool> quit_ = false;
  // Guards alive_, and with it the right to post an event to GLFW.
  std::mutex wakeMutex_;
  bool alive_ = false;
  TimePoint nextFrame_{};
  GLFWcursor* cursors_[4] = {};
  // Handles whose backends are gone, hidden and waiting for DestroyPending.
  std::vector<GLFWwindow*> pending_;
};

// Hints persist between windows, so they are reset first and the platform's are put on top. The
// window starts hidden so that it can be sized and placed before it appears. The scale is read
// before the size is corrected with it, and the callbacks go in last so that none runs on a
// half-made backend.
GlfwBackend::GlfwBackend(GlfwDriver& driver, Window& window) : driver_(driver), window_(window) {
  glfwDefaultWindowHints();
  glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
  driver.Platform().HintWindow();
  Extent size = window.Size();
  // Each side has its own default: a size of 0 by 300 asks for 640 by 300.
  int width = size.Width > 0 ? static_cast<int>(std::lround(size.Width)) : 640;
  int height = size.Height > 0 ? static_cast<int>(std::lround(size.Height)) : 480;
  handle_ = glfwCreateWindow(width, height, window.Title().c_str(), nullptr, nullptr);
  if (!handle_) {
    std::fprintf(stderr, "could not create a window\n");
    return;
  }
  glfwSetWindowUserPointer(handle_, this);
  presenter_ = driver.Platform().NewPresenter(handle_);
  UpdateScaleFactors();
  // Made with screen units for window units; where they differ, it takes its size now.
  if (unitsToScreen_ != 1) SetSize(size);
  NotePlacement();
  InstallCallbacks();
}

// GLFW takes plain function pointers, so the lambdas capture nothing and find the backend through
// the user pointer, which is null once the backend is gone. Pointer, drop, scroll and close events
// use Receiving, which passes on a held key first and so keeps the order of input.
void GlfwBackend::InstallCallbacks() {
  glfwSetCursorPosCallback(handle_, [](GLFWwindow* w, double x, double y) {
    auto* self = Receiving(w);
    if (!self) return;
    self->pointer_ = self->ToUnits(x, y);
    self->pointerKnown_ = true;
    self->window_.InjectMouseMove(self->pointer_);
  });
  glfwSetMouseButtonCallback(handle_, [](GLFWwindow* w, int button, int action, int mods) {
    auto* self = Receiving(w);
    if (!self) return;
    MouseButton b;
    switch (button) {
      case GLFW_MOUSE_BUTTON_LEFT: b = MouseButton::Primary; break;
      case GLFW_MOUSE_BUTTON_RIGHT: b = MouseButton::Secondary; break;
      case GLFW_MOUSE_BUTTON_MIDDLE: b = MouseButton::Tertiary; break;
      // Leaves before the count below, so extra buttons do not affect buttonsDown_.
      default: return;
    }
    // A release whose press was not seen must not take the count to -1: the next press would then
    // make it 0, and leaving the window would end hovering during a drag.
    self->buttonsDown_ = std::max(0, self->buttonsDown_ + (action == GLFW_PRESS ? 1 : -1));
    self->window_.InjectMouseButton(self->Pointer(), b, action == GLFW_PRESS, ModsFrom(mods));
  });
  glfwSetDropCallback(handle_, [](GLFWwindow* w, int count, const char** paths) {
    auto* self = Receiving(w);
    if (!self || count <= 0) return;
    // The drag may have brought no motion events with it: where the pointer is now is where it fell.
    double x = 0, y = 0;
    glfwGetCursorPos(w, &x, &y);
    self->pointer_ = self->ToUnits(x, y);
    self->pointerKnown_ = true;
    // The paths belong to GLFW and last only until the callback returns, so they are copied.
    self->window_.InjectDrop(self->pointer_, std::vector<std::string>(paths, paths + count));
  });
  glfwSetCursorEnterCallback(handle_, [](GLFWwindow* w, int entered) {
    auto* self = Receiving(w);
    // Leaving ends hovering; during a press the pointer stays captured and motion keeps coming.
    if (self && !entered && self->buttonsDown_ == 0) self->window_.InjectMouseMove({-1, -1});
  });
  glfwSetScrollCallback(handle_, [](GLFWwindow* w, double dx, double dy) {
    auto* self = Receiving(w);
    if (!self) return;
    self->window_.InjectScroll(self->Pointer(), static_cast<float>(dx), static_cast<float>(dy), HeldModifiers(w));
  });
  glfwSetKeyCallback(handle_, [](GLFWwindow* w, int key, int scancode, int action, int mods) {
    auto* self = From(w);
    // Repeats go on as further presses; releases are dropped.
    if (!self || action == GLFW_RELEASE) return;
    if (key >= GLFW_KEY_LEFT_SHIFT && key <= GLFW_KEY_RIGHT_SUPER) return;  // modifiers come with other keys
    self->keys_.Press(KeyName(key, scancode), ModsFrom(mods));
  });
  glfwSetCharCallback(handle_, [](GLFWwindow* w, unsigned int codepoint) {
    if (auto* self = From(w)) self->keys_.Character(static_cast<char32_t>(codepoint));
  });
  glfwSetWindowSizeCallback(handle_, [](GLFWwindow* w, int width, int height) {
    auto* self = From(w);
    if (!self || width <= 0 || height <= 0) return;  // minimised
    // Comes first because both the placement and the size below are divided by the new factor.
    self->UpdateScaleFactors();
    self->NotePlacement();
    self->window_.InjectResize({static_cast<float>(width / self->unitsToScreen_),
                                static_cast<float>(height / self->unitsToScreen_)});
  });
  glfwSetWindowPosCallback(handle_, [](GLFWwindow* w, int, int) {
    if (auto* self = From(w)) self->NotePlacement();
  });
  glfwSetWindowMaximizeCallback(handle_, [](GLFWwindow* w, int maximized) {
    auto* self = From(w);
    if (!self) return;
    // Set before the call below, which then keeps the old size and position when maximising and
    // records the current ones when restoring.
    self->placement_.Maximized = maximized == GLFW_TRUE;
    self->NotePlacement();
  });
  glfwSetWindowContentScaleCallback(handle_, [](GLFWwindow* w, float, float) {
    auto* self = From(w);
    if (!self) return;
    self->UpdateScaleFactors();
    self->window_.InjectScale(self->contentScale_);
    // The limits were set in screen coordinates at the old scale, so they are worked out again.
    if (self->minSize_.Width > 0) self->SetMinSize(self->minSize_);
    int width, height;
    // The size in units can change though the window does not: 1200 screen coordinates are 800
    // units at 1.5 but 600 at 2.
    glfwGetWindowSize(w, &width, &height);
    if (width > 0 && height > 0)
      self->window_.InjectResize({static_cast<float>(width / self->unitsToScreen_),
                                  static_cast<float>(height / self->unitsToScreen_)});
  });
  glfwSetWindowRefreshCallback(handle_, [](GLFWwindow* w) {
    auto* self = From(w);
    // When Repaint returns false, the whole window is damaged and a later pass of the loop draws
    // it anew.
    if (!self || !self->presenter_ || self->presenter_->Repaint()) return;
    const Extent size = self->window_.Size();
    self->window_.Damage({0, 0, size.Width, size.Height});
  });
  glfwSetWindowCloseCallback(handle_, [](GLFWwindow* w) {
    glfwSetWindowShouldClose(w, GLFW_FALSE);  // the toolkit decides
    if (auto* self = Receiving(w)) self->window_.InjectClose();
  });
}

// The user pointer is cleared first so that later callbacks find no backend. The presenter must go
// before its window, and the window is hidden at once because its destruction waits for the
// driver.
GlfwBackend::~GlfwBackend() {
  if (!handle_) return;
  glfwSetWindowUserPointer(handle_, nullptr);
  presenter_.reset();
  glfwHideWindow(handle_);
  driver_.DestroyLater(handle_);
}

// Works out how many screen coordinates make a unit. With a content scale of 1.5 and window and
// framebuffer both 1200 wide, it is 1.5 / 1 = 1.5; with a scale of 2, a window 800 wide and a
// framebuffer 1600 wide, it is 2 / 2 = 1.
void GlfwBackend::UpdateScaleFactors() {
  float sx = 1, sy = 1;
  glfwGetWindowContentScale(handle_, &sx, &sy);
  contentScale_ = sx > 0 ? sx : 1;
  int ww, wh, fw, fh;
  glfwGetWindowSize(handle_, &ww, &wh);
  glfwGetFramebufferSize(handle_, &fw, &fh);
  double pixelsPerScreen = ww > 0 && fw > 0 ? double(fw) / ww : 1;
  // Sizes and points are divided by this, so it is kept above zero.
  unitsToScreen_ = std::max(contentScale_ / pixelsPerScreen, 0.01);
}

void GlfwBackend::NotePlacement() {
  // Both are checked because the flag changes only in the maximise callback, which may run after
  // the size callback.
  if (placement_.Maximized || glfwGetWindowAttrib(handle_, GLFW_MAXIMIZED)) return;
  int width, height, x, y;
  glfwGetWindowSize(handle_, &width, &height);
  if (width <= 0 || height <= 0) return;  // minimised
  placement_.Size = {static_cast<float>(width / unitsToScreen_), static_cast<float>(height / unitsToScreen_)};
  if (!shown_) return;  // a hidden window has no place yet
  glfwGetWindowPos(handle_, &x, &y);
  placement_.Position = Point{static_cast<float>(x), static_cast<float>(y)};
}

void GlfwBackend::SetSize(Extent size) {
  // An empty size is ignored and the window keeps the one it has.
  if (!handle_ || size.Width <= 0 || size.Height <= 0) return;
  glfwSetWindowSize(handle_, ToScreen(size.Width), ToScreen(size.Height));
}

void GlfwBackend::SetMinSize(Extent size) {
  minSize_ = size;
  if (handle_ && size.Width > 0 && size.Height > 0)
    glfwSetWindowSizeLimits(handle_, ToScreen(size.Width), ToScreen(size.Height), GLFW_DONT_CARE, GLFW_DONT_CARE);
}

// Moves the window now but leaves maximising to Show. The size is recorded here, not applied.
void GlfwBackend::Place(const WindowPlacement& placement) {
  if (!handle_) return;
  if (placement.Position) {
    glfwSetWindowPos(handle_, static_cast<int>(std::lround(placement.Position->X)),
                     static_cast<int>(std::lround(placement.Position->Y)));
  }
  // Stored after the move, whose callback can write to placement_ through NotePlacement.
  placement_ = placement;
  // The window is not maximised yet; with the flag set, NotePlacement would record nothing.
  placement_.Maximized = false;
  maximizeWhenShown_ = placement.Maximized;
}

void GlfwBackend::SetIcon(const Image& icon) {
  if (!handle_ || icon.Width() <= 0 || icon.Height() <= 0) return;
  // GLFW wants straight RGBA bytes; At undoes the image's premultiplied native-endian ARGB.
  std::vector<unsigned char> rgba(static_cast<size_t>(icon.Width()) * icon.Height() * 4);
  size_t i = 0;
  for (int y = 0; y < icon.Height(); ++y)
    for (int x = 0; x < icon.Width(); ++x) {
      Color c = icon.At(x, y);
      rgba[i++] = c.R, rgba[i++] = c.G, rgba[i++] = c.B, rgba[i++] = c.A;
    }
  // GLFW copies the pixels during the call, so the local buffer is enough.
  GLFWimage image{icon.Width(), icon.Height(), rgba.data()};
  glfwSetWindowIcon(handle_, 1, &image);
}

void GlfwBackend::SetCursor(Cursor cursor) {
  if (handle_) glfwSetCursor(handle_, driver_.StandardCursor(cursor));
}

void GlfwBackend::Show() {
  if (!handle_ || closed_) return;
  // Set before the window is shown, so that a position callback during the call can already record
  // its place.
  shown_ = true;
  glfwShowWindow(handle_);
  // The exchange clears the wish, so a later Show does not maximise the window again.
  if (std::exchange(maximizeWhenShown_, false)) glfwMaximizeWindow(handle_);
  // A position given to Place is kept rather than replaced by the one read back just after
  // showing.
  if (!placement_.Position) NotePlacement();
  UpdateScaleFactors();
  if (contentScale_ != window_.Scale()) window_.InjectScale(contentScale_);
}

// Only hides the window, which is allowed inside a GLFW callback. closed_ stops further rendering
// and makes a later Show do nothing.
void GlfwBackend::Close() {
  closed_ = true;
  if (handle_) glfwHideWindow(handle_);
}

void GlfwBackend::Present(const Image& frame, const PixelShift& shift, std::span<const Rect> damaged) {
  if (!Usable() || frame.Width() <= 0 || frame.Height() <= 0) return;
  const float scale = window_.Scale();
  // The presenter returns the areas it lost in frame pixels, while Damage takes window units: at
  // scale 2, a width of 200 pixels is 100 units. Damaging them has a later pass draw them again.
  for (const Rect& lost : presenter_->Present(frame, shift, damaged))
    window_.Damage({lost.X / scale, lost.Y / scale, lost.Width / scale, lost.Height / scale});
}

}  // namespace

std::unique_ptr<Driver> NewGlfwDriver() {
  auto driver = NewGlfwDriverUnconnected();
  // On failure the driver is destroyed on return, which also ends GLFW where the destructor does
  // so.
  return ConnectGlfwDriver(*driver) ? std::move(driver) : nullptr;
}

std::unique_ptr<Driver> NewGlfwDriverUnconnected() { return std::make_unique<GlfwDriver>(); }

// The cast is unchecked, so any other kind of Driver here would be undefined behaviour.
bool ConnectGlfwDriver(Driver& driver) { return static_cast<GlfwDriver&>(driver).Connect(); }

}  // namespace sorvel::toolkit
