// An image file's bytes read as pixels, refusing what cannot be shown: a kind of image that is not
// read here, damaged bytes, or more pixels than any photo has.
#pragma once

#include <expected>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "geometry/geometry.h"
#include "toolkit/image.h"

namespace sorvel::sheet::picture {

// More pixels than this (a 16384 × 8192 panorama) is refused before any is decoded.
inline constexpr int64_t MaxPixels = int64_t{16384} * 8192;

enum class ImageKind { Png, Jpeg };

// The kind the bytes begin like; none for anything else.
std::optional<ImageKind> KindOf(std::span<const unsigned char> bytes);
// The file extension a kind is kept under.
std::string_view ExtensionOf(ImageKind kind);

// The image's pixel size as its header gives it, or why it cannot be shown (in words for a notice).
std::expected<geometry::Extent, std::string> ImageSize(std::span<const unsigned char> bytes);

// The image, or why it cannot be shown. With `atLeast`, a format that can decode at a fraction of
// its size (JPEG, by eighths) decodes at the smallest that still covers it, which for a photo shown
// small is a small part of the work and memory.
std::expected<toolkit::Image, std::string> DecodeImage(std::span<const unsigned char> bytes,
                                                       geometry::Extent atLeast = {});

}  // namespace sorvel::sheet::picture
