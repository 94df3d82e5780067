// Internal to the toolkit: the X11 clipboard's images, which GLFW's clipboard (text only) cannot
// read. The selection is asked for over a connection of its own, so its replies never pass
// through GLFW's event handling.
#pragma once

#include <expected>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "toolkit/driver.h"

namespace sorvel::toolkit {

// The CLIPBOARD selection's content in the first of `mimeTypes` its owner offers; none when it has
// no owner, offers none of them, or is owned by a window whose identifier shares `ownWindow`'s
// client (this program never puts images there, and its own loop waits on this call). The cause
// when the X server cannot be reached or the owner does not answer in time.
std::expected<std::optional<ImageBytes>, std::string> ReadX11ClipboardImage(std::span<const std::string_view> mimeTypes,
                                                                            unsigned long ownWindow);

}  // namespace sorvel::toolkit
