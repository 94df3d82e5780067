// Start-up of the program: the application object and its main window.
#pragma once

#include <memory>
#include <string_view>

#include "toolkit/app.h"
#include "toolkit/window.h"

namespace sorvel::app {

inline constexpr std::string_view AppID = "app.sorvel.planner";
inline constexpr std::string_view MainWindowTitle = "Sorvel";

// The main window: titled, 600 × 500 units, unpadded, with the embedded icon when it can be read
// (the toolkit's default icon otherwise, silently), and its content.
std::shared_ptr<toolkit::Window> setupMainWindow(toolkit::App& app);

}  // namespace sorvel::app
