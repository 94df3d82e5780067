#include "toolkit/glfw_driver.h"

#define GLFW_INCLUDE_GLEXT
#include <GLFW/glfw3.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <mutex>
#include <span>
#include <vector>

#include "toolkit/app.h"
#include "toolkit/event_loop.h"
#include "toolkit/window.h"

namespace sorvel::toolkit {
namespace {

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

std::string KeyName(int key, int scancode) {
  if (key >= GLFW_KEY_A && key <= GLFW_KEY_Z) {
    // Letters follow the keyboard layout, so Ctrl+S is where the layout puts "S".
    const char* name = glfwGetKeyName(key, scancode);
    if (name && name[0] >= 'a' && name[0] <= 'z' && name[1] == '\0') return std::string(1, char(name[0] - 'a' + 'A'));
    return std::string(1, char('A' + key - GLFW_KEY_A));
  }
  if (key >= GLFW_KEY_0 && key <= GLFW_KEY_9) return std::string(1, char('0' + key - GLFW_KEY_0));
  if (key >= GLFW_KEY_KP_0 && key <= GLFW_KEY_KP_9) return "KP" + std::string(1, char('0' + key - GLFW_KEY_KP_0));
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
    default: return "Unknown";
  }
}

class GlfwDriver;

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
  void Present(const Image& frame, std::span<const Rect> damaged) override;
  void Close() override;
  void Raise() override {
    if (!Usable()) return;
    glfwRestoreWindow(handle_);
    glfwFocusWindow(handle_);
  }

  Window& GetWindow() const { return window_; }
  bool Usable() const { return handle_ && shown_ && !closed_; }
  bool Failed() const { return !handle_; }

 private:
  static GlfwBackend* From(GLFWwindow* w) { return static_cast<GlfwBackend*>(glfwGetWindowUserPointer(w)); }
  void UpdateScaleFactors();
  void WarmUp();
  // Gives the bound texture width × height pixels in the frame's format, with the frame's
  // sampling state.
  void DefineTexture(int width, int height, const void* pixels);
  void DrawTexture(int framebufferWidth, int framebufferHeight);
  void DrawBoundTexture(int framebufferWidth, int framebufferHeight, GLint filter);
  // Uploading BGRA is a slow path on Mesa's llvmpipe; RGBA with swapped channels is not.
  GLenum PixelFormat() const { return swizzle_ ? GL_RGBA : GL_BGRA; }
  static GLenum PixelType() {
    return std::endian::native == std::endian::little ? GL_UNSIGNED_BYTE : GL_UNSIGNED_INT_8_8_8_8_REV;
  }
  void DrawAndSwap();
  Point ToUnits(double x, double y) const {
    return {static_cast<float>(x / unitsToScreen_), static_cast<float>(y / unitsToScreen_)};
  }
  // Where the last motion event put the pointer. Asking the X server instead would give where the
  // pointer is now, which is past the press when events queue up.
  Point Pointer() const {
    if (pointerKnown_) return pointer_;
    double x, y;
    glfwGetCursorPos(handle_, &x, &y);
    return ToUnits(x, y);
  }

  GlfwDriver& driver_;
  Window& window_;
  GLFWwindow* handle_ = nullptr;
  bool shown_ = false;
  bool closed_ = false;
  // Screen coordinates per window unit: the content scale where the platform does not scale
  // screen coordinates itself (X11, Windows), 1 where it does (framebuffer larger than the window).
  double unitsToScreen_ = 1;
  float contentScale_ = 1;
  bool swizzle_ = false;
  GLuint texture_ = 0;
  int textureWidth_ = 0, textureHeight_ = 0;
  int presentedWidth_ = 0, presentedHeight_ = 0;  // framebuffer size at the last swap
  int buttonsDown_ = 0;
  Point pointer_;
  bool pointerKnown_ = false;
};

class GlfwDriver : public Driver {
 public:
  GlfwDriver() { alive_ = true; }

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

  void Run(App& app) override {
    quit_ = false;
    while (!quit_) {
      DestroyPending();
      bool open = false;
      for (const auto& w : app.Windows()) {
        auto* backend = static_cast<GlfwBackend*>(w->Backend());
        // A window that GLFW could not create can never be closed by the user.
        if (!w->Closed() && backend && backend->Failed()) w->InjectClose();
        if (!w->Closed()) open = true;
      }
      if (!open) break;

      app.Loop().RunDue();
      if (quit_) break;

      const TimePoint now = clock_.Now();
      bool damaged = AnyDamaged(app);
      if (damaged && now >= nextFrame_) {
        RenderDamaged(app);
        nextFrame_ = now + kFrameInterval;
        damaged = AnyDamaged(app);
      }

      if (app.Loop().HasQueuedWork()) {
        glfwPollEvents();
        continue;
      }
      std::optional<TimePoint> deadline = app.Loop().NextDeadline();
      if (damaged) deadline = deadline ? std::min(*deadline, nextFrame_) : nextFrame_;
      if (!deadline) {
        glfwWaitEvents();
      } else {
        double seconds = std::chrono::duration<double>(*deadline - clock_.Now()).count();
        if (seconds <= 0) {
          glfwPollEvents();
        } else {
          glfwWaitEventsTimeout(seconds);
        }
      }
    }
    DestroyPending();
  }

  void Quit() override {
    quit_ = true;
    Wake();
  }

  void Wake() override {
    std::lock_guard lock(wakeMutex_);
    if (alive_) glfwPostEmptyEvent();
  }

  void SetClipboardText(const std::string& text) override { glfwSetClipboardString(nullptr, text.c_str()); }

  std::string ClipboardText() override {
    const char* text = glfwGetClipboardString(nullptr);
    return text ? text : "";
  }

  GLFWcursor* StandardCursor(Cursor cursor) {
    auto index = static_cast<size_t>(cursor);
    if (!cursors_[index]) {
      static constexpr int shapes[] = {GLFW_ARROW_CURSOR, GLFW_CROSSHAIR_CURSOR, GLFW_IBEAM_CURSOR,
                                       GLFW_HRESIZE_CURSOR};
      cursors_[index] = glfwCreateStandardCursor(shapes[index]);
    }
    return cursors_[index];
  }

  // GLFW forbids destroying a window from inside its own callbacks, where a close usually starts.
  void DestroyLater(GLFWwindow* handle) { pending_.push_back(handle); }

 private:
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
      if (w->Closed() || !backend || !backend->Usable() || !w->NeedsRender()) continue;
      const Image& frame = w->Render();
      backend->Present(frame, w->LastPaintedAreas());
      w->FramePresented();
    }
  }

  void DestroyPending() {
    for (GLFWwindow* handle : pending_) glfwDestroyWindow(handle);
    pending_.clear();
  }

  SteadyClock clock_;
  std::atomic<bool> quit_ = false;
  std::mutex wakeMutex_;
  bool alive_ = false;
  TimePoint nextFrame_{};
  GLFWcursor* cursors_[4] = {};
  std::vector<GLFWwindow*> pending_;
};

GlfwBackend::GlfwBackend(GlfwDriver& driver, Window& window) : driver_(driver), window_(window) {
  glfwDefaultWindowHints();
  glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
  Extent size = window.Size();
  int width = size.Width > 0 ? static_cast<int>(std::lround(size.Width)) : 640;
  int height = size.Height > 0 ? static_cast<int>(std::lround(size.Height)) : 480;
  handle_ = glfwCreateWindow(width, height, window.Title().c_str(), nullptr, nullptr);
  if (!handle_) {
    std::fprintf(stderr, "could not create a window with an OpenGL context\n");
    return;
  }
  glfwSetWindowUserPointer(handle_, this);
  glfwMakeContextCurrent(handle_);
  glfwSwapInterval(1);
  int major = glfwGetWindowAttrib(handle_, GLFW_CONTEXT_VERSION_MAJOR);
  int minor = glfwGetWindowAttrib(handle_, GLFW_CONTEXT_VERSION_MINOR);
  swizzle_ = (major > 3 || (major == 3 && minor >= 3) || glfwExtensionSupported("GL_ARB_texture_swizzle") ||
              glfwExtensionSupported("GL_EXT_texture_swizzle")) &&
             std::endian::native == std::endian::little;
  UpdateScaleFactors();
  WarmUp();
  // Until the first swap the drawable keeps the size it was made with: a window made at its size
  // draws its first frame once.
  glfwGetFramebufferSize(handle_, &presentedWidth_, &presentedHeight_);
  // Made with screen units for window units; where they differ, it takes its size now.
  if (unitsToScreen_ != 1) SetSize(size);

  glfwSetCursorPosCallback(handle_, [](GLFWwindow* w, double x, double y) {
    auto* self = From(w);
    if (!self) return;
    self->pointer_ = self->ToUnits(x, y);
    self->pointerKnown_ = true;
    self->window_.InjectMouseMove(self->pointer_);
  });
  glfwSetMouseButtonCallback(handle_, [](GLFWwindow* w, int button, int action, int mods) {
    auto* self = From(w);
    if (!self) return;
    MouseButton b;
    switch (button) {
      case GLFW_MOUSE_BUTTON_LEFT: b = MouseButton::Primary; break;
      case GLFW_MOUSE_BUTTON_RIGHT: b = MouseButton::Secondary; break;
      case GLFW_MOUSE_BUTTON_MIDDLE: b = MouseButton::Tertiary; break;
      default: return;
    }
    self->buttonsDown_ = std::max(0, self->buttonsDown_ + (action == GLFW_PRESS ? 1 : -1));
    self->window_.InjectMouseButton(self->Pointer(), b, action == GLFW_PRESS, ModsFrom(mods));
  });
  glfwSetCursorEnterCallback(handle_, [](GLFWwindow* w, int entered) {
    auto* self = From(w);
    // Leaving ends hovering; during a press the pointer stays captured and motion keeps coming.
    if (self && !entered && self->buttonsDown_ == 0) self->window_.InjectMouseMove({-1, -1});
  });
  glfwSetScrollCallback(handle_, [](GLFWwindow* w, double dx, double dy) {
    auto* self = From(w);
    if (!self) return;
    self->window_.InjectScroll(self->Pointer(), static_cast<float>(dx), static_cast<float>(dy), HeldModifiers(w));
  });
  glfwSetKeyCallback(handle_, [](GLFWwindow* w, int key, int scancode, int action, int mods) {
    auto* self = From(w);
    if (!self || action == GLFW_RELEASE) return;
    if (key >= GLFW_KEY_LEFT_SHIFT && key <= GLFW_KEY_RIGHT_SUPER) return;  // modifiers come with other keys
    self->window_.InjectKey(KeyName(key, scancode), ModsFrom(mods));
  });
  glfwSetCharCallback(handle_, [](GLFWwindow* w, unsigned int codepoint) {
    if (auto* self = From(w)) self->window_.InjectCharacter(static_cast<char32_t>(codepoint));
  });
  glfwSetWindowSizeCallback(handle_, [](GLFWwindow* w, int width, int height) {
    auto* self = From(w);
    if (!self || width <= 0 || height <= 0) return;  // minimised
    self->UpdateScaleFactors();
    self->window_.InjectResize({static_cast<float>(width / self->unitsToScreen_),
                                static_cast<float>(height / self->unitsToScreen_)});
  });
  glfwSetWindowContentScaleCallback(handle_, [](GLFWwindow* w, float, float) {
    auto* self = From(w);
    if (!self) return;
    self->UpdateScaleFactors();
    self->window_.InjectScale(self->contentScale_);
    int width, height;
    glfwGetWindowSize(w, &width, &height);
    if (width > 0 && height > 0)
      self->window_.InjectResize({static_cast<float>(width / self->unitsToScreen_),
                                  static_cast<float>(height / self->unitsToScreen_)});
  });
  glfwSetWindowRefreshCallback(handle_, [](GLFWwindow* w) {
    // Exposed again: the last frame is still in the texture.
    if (auto* self = From(w); self && self->texture_) {
      glfwMakeContextCurrent(w);
      self->DrawAndSwap();
    }
  });
  glfwSetWindowCloseCallback(handle_, [](GLFWwindow* w) {
    glfwSetWindowShouldClose(w, GLFW_FALSE);  // the toolkit decides
    if (auto* self = From(w)) self->window_.InjectClose();
  });
}

GlfwBackend::~GlfwBackend() {
  if (!handle_) return;
  glfwSetWindowUserPointer(handle_, nullptr);
  if (texture_) {
    glfwMakeContextCurrent(handle_);
    glDeleteTextures(1, &texture_);
  }
  glfwMakeContextCurrent(nullptr);
  glfwHideWindow(handle_);
  driver_.DestroyLater(handle_);
}

void GlfwBackend::UpdateScaleFactors() {
  float sx = 1, sy = 1;
  glfwGetWindowContentScale(handle_, &sx, &sy);
  contentScale_ = sx > 0 ? sx : 1;
  int ww, wh, fw, fh;
  glfwGetWindowSize(handle_, &ww, &wh);
  glfwGetFramebufferSize(handle_, &fw, &fh);
  double pixelsPerScreen = ww > 0 && fw > 0 ? double(fw) / ww : 1;
  unitsToScreen_ = std::max(contentScale_ / pixelsPerScreen, 0.01);
}

void GlfwBackend::SetSize(Extent size) {
  if (!handle_ || size.Width <= 0 || size.Height <= 0) return;
  glfwSetWindowSize(handle_, static_cast<int>(std::lround(size.Width * unitsToScreen_)),
                    static_cast<int>(std::lround(size.Height * unitsToScreen_)));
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
  GLFWimage image{icon.Width(), icon.Height(), rgba.data()};
  glfwSetWindowIcon(handle_, 1, &image);
}

void GlfwBackend::SetCursor(Cursor cursor) {
  if (handle_) glfwSetCursor(handle_, driver_.StandardCursor(cursor));
}

void GlfwBackend::Show() {
  if (!handle_ || closed_) return;
  shown_ = true;
  glfwShowWindow(handle_);
  UpdateScaleFactors();
  if (contentScale_ != window_.Scale()) window_.InjectScale(contentScale_);
}

void GlfwBackend::Close() {
  closed_ = true;
  if (handle_) glfwHideWindow(handle_);
}

void GlfwBackend::Present(const Image& frame, std::span<const Rect> damaged) {
  if (!Usable() || frame.Width() <= 0 || frame.Height() <= 0) return;
  glfwMakeContextCurrent(handle_);
  if (!texture_) glGenTextures(1, &texture_);
  glBindTexture(GL_TEXTURE_2D, texture_);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  if (frame.Width() != textureWidth_ || frame.Height() != textureHeight_) {
    textureWidth_ = frame.Width();
    textureHeight_ = frame.Height();
    DefineTexture(textureWidth_, textureHeight_, frame.Data());
  } else {
    glPixelStorei(GL_UNPACK_ROW_LENGTH, frame.Width());
    for (const Rect& r : damaged) {
      int x0 = std::clamp(static_cast<int>(std::floor(r.X)), 0, frame.Width());
      int y0 = std::clamp(static_cast<int>(std::floor(r.Y)), 0, frame.Height());
      int x1 = std::clamp(static_cast<int>(std::ceil(r.Right())), 0, frame.Width());
      int y1 = std::clamp(static_cast<int>(std::ceil(r.Bottom())), 0, frame.Height());
      if (x1 <= x0 || y1 <= y0) continue;
      glPixelStorei(GL_UNPACK_SKIP_PIXELS, x0);
      glPixelStorei(GL_UNPACK_SKIP_ROWS, y0);
      glTexSubImage2D(GL_TEXTURE_2D, 0, x0, y0, x1 - x0, y1 - y0, PixelFormat(), PixelType(), frame.Data());
    }
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
    glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
  }
  DrawAndSwap();
}

void GlfwBackend::DefineTexture(int width, int height, const void* pixels) {
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  if (swizzle_) {
    const GLint swap[] = {GL_BLUE, GL_GREEN, GL_RED, GL_ALPHA};
    glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, swap);
  }
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, PixelFormat(), PixelType(), pixels);
}

void GlfwBackend::WarmUp() {
  // Mesa's llvmpipe compiles the shaders for a draw when it first meets their state (25-60 ms),
  // which would hold up the first frame; drawing a texture of the same kind now compiles them
  // while the program may still be building what it shows. Like most frames the texture is no
  // power of two, as that is part of the state. Nothing is swapped, so nothing of it shows.
  constexpr int Side = 3;
  const uint32_t pixels[Side * Side] = {};
  GLuint scratch = 0;
  glGenTextures(1, &scratch);
  glBindTexture(GL_TEXTURE_2D, scratch);
  DefineTexture(Side, Side, pixels);
  DrawBoundTexture(Side, Side, GL_NEAREST);
  glFinish();
  glDeleteTextures(1, &scratch);
}

void GlfwBackend::DrawAndSwap() {
  int fw, fh;
  glfwGetFramebufferSize(handle_, &fw, &fh);
  DrawTexture(fw, fh);
  glfwSwapBuffers(handle_);
  // Mesa's software drawables take a new window size only at a swap, so the first frame after a
  // resize lands in a buffer of the old size: draw it once more into the resized one.
  if (fw != presentedWidth_ || fh != presentedHeight_) {
    presentedWidth_ = fw, presentedHeight_ = fh;
    DrawTexture(fw, fh);
    glfwSwapBuffers(handle_);
  }
}

void GlfwBackend::DrawTexture(int fw, int fh) {
  glBindTexture(GL_TEXTURE_2D, texture_);
  // Pixel for pixel when the frame matches the framebuffer; smooth while a resize catches up.
  DrawBoundTexture(fw, fh, fw == textureWidth_ && fh == textureHeight_ ? GL_NEAREST : GL_LINEAR);
}

void GlfwBackend::DrawBoundTexture(int fw, int fh, GLint filter) {
  glViewport(0, 0, fw, fh);
  glDisable(GL_BLEND);
  glDisable(GL_DEPTH_TEST);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glEnable(GL_TEXTURE_2D);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
  // Row 0 of the frame is the top of the window.
  glBegin(GL_QUADS);
  glTexCoord2f(0, 0), glVertex2f(-1, 1);
  glTexCoord2f(1, 0), glVertex2f(1, 1);
  glTexCoord2f(1, 1), glVertex2f(1, -1);
  glTexCoord2f(0, 1), glVertex2f(-1, -1);
  glEnd();
}

}  // namespace

std::unique_ptr<Driver> NewGlfwDriver() {
  glfwSetErrorCallback([](int code, const char* description) {
    std::fprintf(stderr, "GLFW error %d: %s\n", code, description);
  });
  if (!glfwInit()) return nullptr;
  return std::make_unique<GlfwDriver>();
}

}  // namespace sorvel::toolkit
