// Internal to the toolkit: the Windows clipboard's images, which GLFW's clipboard (text only)
// cannot read.
#pragma once

#include <expected>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "toolkit/driver.h"

namespace sorvel::toolkit {

// The clipboard's image in the first of `mimeTypes` it holds: a format registered under that type's
// Windows name ("PNG", "JFIF") or the type itself, as is; else its bitmap (CF_DIBV5, CF_DIB) made
// a PNG, when PNG is asked for; else the first copied file (CF_HDROP) whose bytes are of one of
// the types. None when it holds none of these. The cause when it cannot be opened or read, or
// holds only copied files that are not such images.
std::expected<std::optional<ImageBytes>, std::string> ReadWindowsClipboardImage(std::span<const std::string_view> mimeTypes);

}  // namespace sorvel::toolkit
