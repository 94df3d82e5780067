#include "app/png_writer.h"

#include <csetjmp>
#include <vector>

#include <png.h>
#include <zlib.h>

namespace sorvel::app {
namespace {

void onError(png_structp png, png_const_charp message) {
  *static_cast<std::string*>(png_get_error_ptr(png)) = message;
  png_longjmp(png, 1);
}

void onWarning(png_structp, png_const_charp) {}

}  // namespace

std::expected<void, std::string> WriteOpaquePng(FILE* stream, const toolkit::Image& image) {
  std::string error;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &error, onError, onWarning);
  if (!png) return std::unexpected("out of memory encoding PNG");
  png_infop info = png_create_info_struct(png);
  // Built before setjmp, so a longjmp leaves nothing to unwind.
  std::vector<png_bytep> rows(size_t(image.Height()));
  for (int y = 0; y < image.Height(); ++y)
    rows[size_t(y)] = reinterpret_cast<png_bytep>(const_cast<uint32_t*>(image.Data()) + size_t(y) * image.Width());
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return std::unexpected("PNG encoding failed: " + (error.empty() ? std::string("out of memory") : error));
  }
  png_init_io(png, stream);
  png_set_IHDR(png, info, png_uint_32(image.Width()), png_uint_32(image.Height()), 8, PNG_COLOR_TYPE_RGB,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_compression_level(png, Z_BEST_SPEED);
  png_set_compression_strategy(png, Z_RLE);
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
  png_write_info(png, info);
  // ARGB32 in native (little-endian) order is B, G, R, A in memory.
  png_set_bgr(png);
  png_set_filler(png, 0, PNG_FILLER_AFTER);
  png_write_image(png, rows.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return {};
}

}  // namespace sorvel::app
