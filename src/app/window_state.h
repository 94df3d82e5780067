// The main window's size, position and maximised state, and the style chosen in it, kept between
// runs in $XDG_STATE_HOME/sorvel/window (else ~/.local/state/sorvel/window) as a few "name value"
// lines.
#pragma once

#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "toolkit/window.h"
#include "tools/style_choice.h"

namespace sorvel::app {

// The smallest main window at which the toolbar, the date tab and the notices never overlap.
inline constexpr toolkit::Extent MainWindowMinSize{320, 300};

// Where the placement is kept; none without $XDG_STATE_HOME or $HOME.
std::optional<std::filesystem::path> windowStateFile();

// The placement in a file's text: "width", "height" (window units), optional "x" and "y" (the
// screen position), "maximized" (0 or 1); unknown names are skipped for later versions. A size
// that is missing, not a number or out of reason is refused with the cause.
std::expected<toolkit::WindowPlacement, std::string> parseWindowState(std::string_view text);
std::string formatWindowState(const toolkit::WindowPlacement& placement);

// Gives `window` its minimum size and, before it shows, the placement kept by the last run; with
// none (the first run) or one that cannot be read it keeps the size it was made with, and the
// cause of an unreadable one goes to the log.
void restoreWindowState(toolkit::Window& window);
// The style the last run kept; the default without one, and for each part of it that cannot be
// read (whose line goes to the log).
tools::StyleChoice restoreStyleChoice();
// Keeps the window's placement and `style` for the next run (written whole or not at all); a
// failure goes to the log.
void keepWindowState(const toolkit::Window& window, const tools::StyleChoice& style);

}  // namespace sorvel::app
