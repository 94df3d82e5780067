// Choosing the PNG encoder of `sorvel export`: a day-like picture (the grey sheet with its grid,
// 500 navy cards and 100,000 short grey stroke segments, 2,300 × 2,300 pixels) encoded by the
// program's writer (bands deflated on both cores with zlib level 1, run-length matches) against
// libpng on one core at the same settings, as the writer was before, and libdeflate's level 1 on
// the whole filtered picture. Written to /dev/null; real time, as the writer uses both cores.
#include <benchmark/benchmark.h>
#include <cairo.h>
#include <libdeflate.h>
#include <png.h>
#include <zlib.h>

#include <cstdio>
#include <random>
#include <vector>

#include "app/png_writer.h"
#include "toolkit/image.h"

namespace {

using sorvel::toolkit::Image;

// The picture is drawn on the first call and kept in the static, so the benchmarks encode
// identical pixels. Each of them calls this before its timing loop, which keeps the drawing out of
// the results.
const Image& DayPicture() {
  static const Image picture = [] {
    constexpr int Side = 2300;
    Image image(Side, Side);
    // Cairo draws straight into the image's own memory, so the surface must be destroyed before
    // the image is handed on.
    cairo_surface_t* s = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(image.Data()),
                                                             CAIRO_FORMAT_ARGB32, Side, Side, image.StrideBytes());
    cairo_t* cr = cairo_create(s);
    cairo_set_source_rgb(cr, 220 / 255.0, 220 / 255.0, 220 / 255.0);
    cairo_paint(cr);
    cairo_set_source_rgb(cr, 190 / 255.0, 190 / 255.0, 190 / 255.0);
    cairo_set_line_width(cr, 1);
    for (int v = 0; v < Side; v += 30) {
      // The half-pixel offset centres a line of width 1 on a pixel column: at v = 30 it covers 30
      // to 31. Without it the line would be smeared over two columns in blended greys.
      cairo_move_to(cr, v + 0.5, 0), cairo_line_to(cr, v + 0.5, Side);
      cairo_move_to(cr, 0, v + 0.5), cairo_line_to(cr, Side, v + 0.5);
    }
    cairo_stroke(cr);
    std::mt19937 random(7);
    std::uniform_real_distribution<double> at(0, Side), step(-4, 4);
    cairo_set_source_rgb(cr, 0, 31 / 255.0, 45 / 255.0);
    for (int i = 0; i < 500; ++i) cairo_rectangle(cr, at(random), at(random), 150, 90);
    // One fill for the 500 rectangles: where they overlap, the winding rule merges them into a
    // single flat area.
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 130 / 255.0, 130 / 255.0, 140 / 255.0);
    cairo_set_line_width(cr, 2.5);
    for (int stroke = 0; stroke < 2000; ++stroke) {
      double x = at(random), y = at(random);
      cairo_move_to(cr, x, y);
      // Each point is a random step of up to 4 pixels each way from the last, and 2000 strokes of
      // 50 steps give the 100,000 segments.
      for (int segment = 0; segment < 50; ++segment) cairo_line_to(cr, x += step(random), y += step(random));
      cairo_stroke(cr);
    }
    cairo_destroy(cr);
    cairo_surface_destroy(s);
    return image;
  }();
  return picture;
}

void BM_BandedZlibBothCores(benchmark::State& state) {
  const Image& image = DayPicture();
  FILE* sink = std::fopen("/dev/null", "w");
  for (auto _ : state) benchmark::DoNotOptimize(sorvel::app::WriteOpaquePng(sink, image));
  std::fclose(sink);
}

void BM_LibpngZlibOneCore(benchmark::State& state) {
  const Image& image = DayPicture();
  FILE* sink = std::fopen("/dev/null", "w");
  // Row pointers for png_write_image, built once because the pixels stay put. libpng copies a row
  // before transforming it, so casting away const leaves the shared picture unchanged.
  std::vector<png_bytep> rows(size_t(image.Height()));
  for (int y = 0; y < image.Height(); ++y)
    rows[size_t(y)] = reinterpret_cast<png_bytep>(const_cast<uint32_t*>(image.Data()) + size_t(y) * image.Width());
  for (auto _ : state) {
    // A write struct serves one PNG, so creating and destroying it is part of the timed work.
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_init_io(png, sink);
    png_set_IHDR(png, info, image.Width(), image.Height(), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(png, Z_BEST_SPEED);
    png_set_compression_strategy(png, Z_RLE);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
    png_write_info(png, info);
    // A little-endian ARGB32 pixel lies in memory as B, G, R, A: this swaps the colours and the
    // filler call drops the fourth byte. Both must follow png_write_info, which sets up the row
    // format they alter.
    png_set_bgr(png);
    png_set_filler(png, 0, PNG_FILLER_AFTER);
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
  }
  std::fclose(sink);
}

// The compression alone: filtering as the writer does, then one whole-buffer call.
void BM_LibdeflateLevel1OneCore(benchmark::State& state) {
  const Image& image = DayPicture();
  // Three colour bytes per pixel plus the leading filter byte: 2300 * 3 + 1 = 6901.
  const size_t rowBytes = size_t(image.Width()) * 3 + 1;
  std::vector<unsigned char> filtered(rowBytes * image.Height());
  libdeflate_compressor* compressor = libdeflate_alloc_compressor(1);
  // With room for the worst case, the compression cannot fail for lack of space.
  std::vector<unsigned char> out(libdeflate_zlib_compress_bound(compressor, filtered.size()));
  for (auto _ : state) {
    unsigned char* o = filtered.data();
    for (int y = 0; y < image.Height(); ++y) {
      const uint32_t* row = image.Data() + size_t(y) * image.Width();
      *o++ = 1;
      // The Sub filter takes the pixel left of the first one as zero.
      uint32_t before = 0;
      for (int x = 0; x < image.Width(); ++x) {
        // Differences wrap modulo 256: red going from 220 to 0 is stored as 36, and a repeated
        // pixel gives three zeros, which compress well.
        const uint32_t p = row[x];
        *o++ = uint8_t((p >> 16) - (before >> 16)), *o++ = uint8_t((p >> 8) - (before >> 8)), *o++ = uint8_t(p - before);
        before = p;
      }
    }
    benchmark::DoNotOptimize(libdeflate_zlib_compress(compressor, filtered.data(), filtered.size(), out.data(), out.size()));
  }
  libdeflate_free_compressor(compressor);
}

BENCHMARK(BM_BandedZlibBothCores)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LibpngZlibOneCore)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LibdeflateLevel1OneCore)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
