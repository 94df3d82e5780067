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

// The clipboard's image in the first of `mimeTypes` it holds (system::ReadClipboardImage), its
// bitmap made a PNG.
std::expected<std::optional<ImageBytes>, std::string> ReadWindowsClipboardImage(std::span<const std::string_view> mimeTypes);

}  // namespace sorvel::toolkit
