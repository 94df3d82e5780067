// Decoding PNG and SVG resources into images.
#pragma once

#include <expected>
#include <optional>
#include <string>

#include "toolkit/image.h"
#include "toolkit/resource.h"

namespace sorvel::toolkit {

// The PNG at its own pixel size; nullopt when the bytes are no PNG.
std::optional<Image> DecodePng(const NamedResource& resource);
// A PNG or SVG drawn to fit width × height pixels, keeping its aspect ratio, centred; or why
// not: the bytes are neither, or the SVG uses more than the toolkit draws.
std::expected<Image, std::string> DecodeImage(const NamedResource& resource, int width, int height);

}  // namespace sorvel::toolkit
