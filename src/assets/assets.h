// The embedded asset set: every file of the repository's assets/ folder, plus the comic font
// under the name "Comic.ttf", built into the executable and found by bare file name.
#pragma once

#include <expected>
#include <string>
#include <string_view>

#include "toolkit/resource.h"

namespace sorvel::assets {

// The whole file `path` (a bare name such as "Sorvel_Icon.png"), named `path`; otherwise the read
// error, e.g. "open x.png: file does not exist".
std::expected<toolkit::NamedResource, std::string> loadEmbeddedResource(std::string_view path);

}  // namespace sorvel::assets
