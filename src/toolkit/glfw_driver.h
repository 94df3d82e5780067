// The real driver: GLFW windows, frames rendered with Cairo at the window's content scale and put
// on the screen the windowing system's way (glfw_platform.h): on X11 without a GL context through
// the X server (x11_presenter.h), on Windows with GDI (gdi_presenter.h), elsewhere or with
// SORVEL_PRESENT=gl through an OpenGL texture (gl_presenter.h).
#pragma once

#include <memory>

#include "toolkit/driver.h"

namespace sorvel::toolkit {

// Null when GLFW cannot start (no display); GLFW prints the reason on standard error.
std::unique_ptr<Driver> NewGlfwDriver();

// The same driver before GLFW starts, so that an app can be made around it and work that needs
// only the app (its theme, timers, work handed to the loop) can begin on another thread while
// ConnectGlfwDriver starts GLFW on the main thread, which takes a good part of a start-up.
std::unique_ptr<Driver> NewGlfwDriverUnconnected();
// For a driver from NewGlfwDriverUnconnected, before any window; false as NewGlfwDriver is null.
bool ConnectGlfwDriver(Driver& driver);

}  // namespace sorvel::toolkit
