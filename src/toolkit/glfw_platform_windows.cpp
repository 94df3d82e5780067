// Windows: windows without a GL context, put with GDI; GLFW keeps each window's size in window
// units across monitors of different DPI. Windows has no primary selection.
#define GLFW_EXPOSE_NATIVE_WIN32
#include <GLFW/glfw3.h>
#include <GLFW/glfw3native.h>
#include <timeapi.h>

#include "toolkit/gdi_presenter.h"
#include "toolkit/glfw_platform.h"
#include "toolkit/glfw_platform_windows_clipboard.h"

namespace sorvel::toolkit {
namespace {

class WindowsPlatform : public GlfwPlatform {
 public:
  // The loop waits for timers and frames in milliseconds; at the system's default tick of 15.6 ms
  // a wait for the next 16 ms animation step would often last two.
  WindowsPlatform() { timeBeginPeriod(1); }
  ~WindowsPlatform() override { timeEndPeriod(1); }

  void HintWindow() const override {
    glfwWindowHint(GLFW_CLIENT_API, GLFW_NO_API);
    glfwWindowHint(GLFW_SCALE_TO_MONITOR, GLFW_TRUE);
  }

  std::unique_ptr<Presenter> NewPresenter(GLFWwindow* window) const override {
    return NewGdiPresenter(glfwGetWin32Window(window));
  }

  std::expected<std::optional<ImageBytes>, std::string> ClipboardImage(
      std::span<const std::string_view> mimeTypes) const override {
    return ReadWindowsClipboardImage(mimeTypes);
  }
};

}  // namespace

std::unique_ptr<GlfwPlatform> NewGlfwPlatform() { return std::make_unique<WindowsPlatform>(); }

}  // namespace sorvel::toolkit
