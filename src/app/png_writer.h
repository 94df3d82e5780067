// Encoding opaque pictures as PNG quickly: a day's picture is large and mostly flat colour, where
// the fastest deflate level loses little size and saves most of the time. Rows are filtered and
// deflated in bands on both cores and written as each pair of bands is done.
#pragma once

#include <cstdio>
#include <expected>
#include <string>

#include "toolkit/image.h"

namespace sorvel::app {

// Writes a picture as 8-bit RGB, its alpha dropped, a run of rows at a time as they are painted,
// so the whole picture is never held: the caller vouches that every pixel is opaque.
class OpaquePngWriter {
 public:
  // Every run of rows but the last holds a multiple of this many; the bytes are then those of the
  // whole picture written at once.
  static constexpr int RunRows = 192;

  // Writes the PNG's header.
  static std::expected<OpaquePngWriter, std::string> Start(FILE* stream, int width, int height);
  // The next rows of the picture, top to bottom, as an image of the picture's width.
  std::expected<void, std::string> Add(const toolkit::Image& rows);
  // After the last row.
  std::expected<void, std::string> Finish();

 private:
  OpaquePngWriter(FILE* stream, int width, int height) : stream_(stream), width_(width), height_(height) {}

  FILE* stream_;
  int width_, height_;
  int rowsWritten_ = 0;
  unsigned long adler_ = 1;
};

// The whole image at once.
std::expected<void, std::string> WriteOpaquePng(FILE* stream, const toolkit::Image& image);

}  // namespace sorvel::app
