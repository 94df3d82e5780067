// Windows device-independent bitmaps, as the clipboard holds them (CF_DIB, CF_DIBV5), read into
// images. Plain bytes in, so any system can read one.
#pragma once

#include <expected>
#include <span>
#include <string>

#include "toolkit/image.h"

namespace sorvel::toolkit {

// A packed bitmap: its header (BITMAPINFOHEADER, V4 or V5), masks or colour table, then the rows,
// bottom-up or top-down. Reads 24 and 32 bits a pixel, plain or with bit-field masks; alpha only
// where a V4 or V5 header gives it a mask. Why not, for anything else or a bitmap cut short.
std::expected<Image, std::string> DecodeDib(std::span<const unsigned char> dib);

}  // namespace sorvel::toolkit
