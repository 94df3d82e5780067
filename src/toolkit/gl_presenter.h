// Internal to the toolkit: presents frames through one OpenGL texture drawn over the window, for
// platforms without an X server and when asked for; the window must have a GL context.
#pragma once

#include <memory>

#include "toolkit/presenter.h"

struct GLFWwindow;

namespace sorvel::toolkit {

// Makes `window`'s context current and readies it; the presenter must go before the window.
std::unique_ptr<Presenter> NewGlPresenter(GLFWwindow* window);

}  // namespace sorvel::toolkit
