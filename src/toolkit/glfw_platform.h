// Internal to the toolkit: what the GLFW driver does the windowing system's own way: the hints a
// window is made with, how its frames reach the screen and which selections there are. One
// implementation per system, picked by the build.
#pragma once

#include <expected>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "toolkit/driver.h"
#include "toolkit/presenter.h"

struct GLFWwindow;

namespace sorvel::toolkit {

class GlfwPlatform {
 public:
  virtual ~GlfwPlatform() = default;
  // Sets the window hints for the next window, over GLFW's defaults.
  virtual void HintWindow() const = 0;
  // The presenter for a window made with those hints; it must go before the window.
  virtual std::unique_ptr<Presenter> NewPresenter(GLFWwindow* window) const = 0;
  // The X11 primary selection, which selecting text fills and a middle click pastes; systems
  // without one keep none.
  virtual void SetPrimarySelectionText(const std::string&) {}
  virtual std::string PrimarySelectionText() const { return {}; }
  // The clipboard's image, as Driver::ClipboardImage answers.
  virtual std::expected<std::optional<ImageBytes>, std::string> ClipboardImage(
      std::span<const std::string_view> mimeTypes) const = 0;
};

// Once GLFW has started.
std::unique_ptr<GlfwPlatform> NewGlfwPlatform();

}  // namespace sorvel::toolkit
