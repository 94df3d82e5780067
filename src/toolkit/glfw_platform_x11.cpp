// X11 (and Wayland, through GL): windows without a GL context put their frames with the X
// server's own requests; GL is what remains where there is no X server.
#include <GLFW/glfw3.h>
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "system/clipboard_images.h"
#include "toolkit/gl_presenter.h"
#include "toolkit/glfw_platform.h"
#include "toolkit/x11_presenter.h"

// GLFW's X11 selection calls, as GLFW/glfw3native.h declares them: that header's X11 part also
// pulls in the XRandR headers, which the build does not need otherwise.
extern "C" {
void glfwSetX11SelectionString(const char* string);
const char* glfwGetX11SelectionString(void);
}

namespace sorvel::toolkit {
namespace {

// The X server's requests need no GL context, whose making costs most of a start-up on a
// software renderer.
enum class PresentPath { X11SharedMemory, X11Put, Gl };

// GLFW's X11 access, looked up at run time: a GLFW built for Wayland alone has none.
struct X11Access {
  _XDisplay* (*display)() = nullptr;
  unsigned long (*window)(GLFWwindow*) = nullptr;

  static X11Access Find() {
    X11Access a;
    a.display = reinterpret_cast<_XDisplay* (*)()>(dlsym(RTLD_DEFAULT, "glfwGetX11Display"));
    a.window = reinterpret_cast<unsigned long (*)(GLFWwindow*)>(dlsym(RTLD_DEFAULT, "glfwGetX11Window"));
    if (!a.display || !a.window || !a.display()) return {};
    return a;
  }
  bool Present() const { return display != nullptr; }
};

// SORVEL_PRESENT=gl, x11 or x11-noshm chooses the path; without it, the X server's where frames
// fit its visual, else GL.
PresentPath ChoosePath(const X11Access& x11) {
  const bool x11Usable = x11.Present() && X11TakesFrames(x11.display());
  const char* asked = std::getenv("SORVEL_PRESENT");
  const std::string_view choice = asked ? asked : "";
  if (choice == "gl") return PresentPath::Gl;
  if (choice == "x11-noshm" && x11Usable) return PresentPath::X11Put;
  if (!choice.empty() && choice != "x11" && choice != "x11-noshm")
    std::fprintf(stderr, "SORVEL_PRESENT=%s is not one of gl, x11 and x11-noshm; ignored\n", asked);
  else if (!choice.empty() && !x11Usable)
    std::fprintf(stderr, "SORVEL_PRESENT=%s: no X server whose visual takes the frames; using GL\n", asked);
  return x11Usable ? PresentPath::X11SharedMemory : PresentPath::Gl;
}

class X11Platform : public GlfwPlatform {
 public:
  X11Platform() : x11_(X11Access::Find()), path_(ChoosePath(x11_)) {}

  void HintWindow() const override {
    if (path_ != PresentPath::Gl) glfwWindowHint(GLFW_CLIENT_API, GLFW_NO_API);
  }

  std::unique_ptr<Presenter> NewPresenter(GLFWwindow* window) const override {
    if (x11_.Present()) ownWindow_ = x11_.window(window);
    if (path_ == PresentPath::Gl) return NewGlPresenter(window);
    return NewX11Presenter(x11_.display(), x11_.window(window), path_ == PresentPath::X11SharedMemory);
  }

  void SetPrimarySelectionText(const std::string& text) override { glfwSetX11SelectionString(text.c_str()); }

  std::string PrimarySelectionText() const override {
    const char* text = glfwGetX11SelectionString();
    return text ? text : "";
  }

  std::expected<std::optional<ImageBytes>, std::string> ClipboardImage(
      std::span<const std::string_view> mimeTypes) const override {
    if (!x11_.Present()) return std::unexpected("pictures cannot be pasted without an X server yet");
    auto read = system::ReadClipboardImage(mimeTypes, ownWindow_);
    if (!read) return std::unexpected(read.error());
    if (!*read) return std::nullopt;
    return ImageBytes{std::move((*read)->MimeType), std::move((*read)->Bytes)};
  }

 private:
  X11Access x11_;
  PresentPath path_;
  // A window of this program's connection: the clipboard owned by its client is this program.
  mutable unsigned long ownWindow_ = 0;
};

}  // namespace

std::unique_ptr<GlfwPlatform> NewGlfwPlatform() { return std::make_unique<X11Platform>(); }

}  // namespace sorvel::toolkit
