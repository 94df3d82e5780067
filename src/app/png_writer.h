// Encoding opaque pictures as PNG quickly: a day's picture is large and mostly flat colour, where
// the fastest deflate level loses little size and saves most of the time. Rows are filtered and
// deflated in bands on both cores and written as each pair of bands is done.
#pragma once

#include <cstdio>
#include <expected>
#include <string>

#include "toolkit/image.h"

namespace sorvel::app {

// Writes the image as 8-bit RGB, its alpha dropped: the caller vouches that every pixel is opaque.
std::expected<void, std::string> WriteOpaquePng(FILE* stream, const toolkit::Image& image);

}  // namespace sorvel::app
