// The real driver: GLFW windows, frames rendered with Cairo at the window's content scale and
// presented through one OpenGL texture.
#pragma once

#include <memory>

#include "toolkit/driver.h"

namespace sorvel::toolkit {

// Null when GLFW cannot start (no display); GLFW prints the reason on standard error.
std::unique_ptr<Driver> NewGlfwDriver();

}  // namespace sorvel::toolkit
