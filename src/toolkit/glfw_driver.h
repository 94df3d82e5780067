// The real driver: GLFW windows, frames rendered with Cairo at the window's content scale. On X11
// the windows have no GL context and frames go through the X server (x11_presenter.h); elsewhere,
// or with SORVEL_PRESENT=gl, through an OpenGL texture (gl_presenter.h).
#pragma once

#include <memory>

#include "toolkit/driver.h"

namespace sorvel::toolkit {

// Null when GLFW cannot start (no display); GLFW prints the reason on standard error.
std::unique_ptr<Driver> NewGlfwDriver();

}  // namespace sorvel::toolkit
