#include "app/export_picture.h"

#include <cairo-pdf.h>
#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "app/png_writer.h"
#include "canvas/canvas.h"
#include "canvas/day_painter.h"
#include "sheet/day_file.h"
#include "theme/theme.h"
#include "toolkit/image.h"

namespace sorvel::app {
namespace {

// Cairo's limit for an image surface side.
constexpr int MaxPixelSide = 32767;

// A day's cards and strokes as the canvas would show them, each bottom to top, and the app's theme
// for the cards' font. Only what a paint reads is built: no day store and no spatial index.
struct DayPicture {
  DayPicture(const storage::WorkspaceState& state, const PictureOptions& options)
      : records(sheet::ReadRecords(state)),
        bounds(PictureBounds(records.Content())),
        theme(theme::NewSorvelTheme()),
        grid(options.Grid) {}

  // The window's background, then the day in world units whatever zoom it was saved with.
  void Paint(cairo_t* cr) const {
    const toolkit::Color background = theme->GetColor(toolkit::colors::Background, toolkit::ThemeVariant::Light);
    cairo_set_source_rgb(cr, background.R / 255.0, background.G / 255.0, background.B / 255.0);
    cairo_paint(cr);
    canvas::PaintDay(cr, records.Content(), {{-bounds.X, -bounds.Y}, 1}, {.Grid = grid}, {bounds.Width, bounds.Height},
                     *theme);
  }

  sheet::DayRecords records;
  geometry::Rect bounds;
  std::shared_ptr<const toolkit::Theme> theme;
  bool grid;
};

cairo_status_t writeToStream(void* closure, const unsigned char* data, unsigned int length) {
  return std::fwrite(data, 1, length, static_cast<FILE*>(closure)) == length ? CAIRO_STATUS_SUCCESS
                                                                              : CAIRO_STATUS_WRITE_ERROR;
}

}  // namespace

geometry::Rect PictureBounds(const sheet::DayContent& content) {
  const sheet::ContentBox box = sheet::ContentBounds(content).value_or(sheet::ContentBox{});
  const float margin = canvas::GridSize;
  const float x = std::floor(box.Left) - margin, y = std::floor(box.Top) - margin;
  return {x, y, std::ceil(box.Right) + margin - x, std::ceil(box.Bottom) + margin - y};
}

std::expected<void, std::string> WritePngPicture(storage::WorkspaceState state, const PictureOptions& options,
                                                 FILE* stream) {
  // The records are let go as soon as the picture holds what it paints, before the pixels are
  // taken, so the two are never in memory at once.
  const DayPicture picture(std::exchange(state, {}), options);
  const double width = std::ceil(double(picture.bounds.Width) * options.Scale);
  const double height = std::ceil(double(picture.bounds.Height) * options.Scale);
  if (width > MaxPixelSide || height > MaxPixelSide) {
    return std::unexpected(fmt::format("the picture would be {:.0f} × {:.0f} pixels, more than {} on a side; "
                                       "try a smaller --scale",
                                       width, height, MaxPixelSide));
  }
  auto png = OpaquePngWriter::Start(stream, int(width), int(height));
  if (!png) return std::unexpected(png.error());
  // Painted and written a run of rows at a time, so only one run's pixels are ever held: each run
  // is the picture's surface moved up by whole pixels, which gives the same pixels as the whole.
  // Where the picture's edge cuts a pixel its strokes go through Cairo's own path, whose pixels
  // depend on the surface drawn into, so such a picture is painted whole.
  const bool edgeOnPixels = double(picture.bounds.Width) * options.Scale == width &&
                            double(picture.bounds.Height) * options.Scale == height;
  const int runRows = edgeOnPixels ? 2 * OpaquePngWriter::RunRows : int(height);
  toolkit::Image rows{int(width), std::min(runRows, int(height))};
  for (int top = 0; top < int(height); top += runRows) {
    if (int(height) - top < rows.Height()) rows.Reset(int(width), int(height) - top);
    cairo_surface_t* surface = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(rows.Data()),
                                                                   CAIRO_FORMAT_ARGB32, rows.Width(), rows.Height(),
                                                                   rows.StrideBytes());
    cairo_surface_set_device_offset(surface, 0, -top);
    cairo_t* cr = cairo_create(surface);
    cairo_scale(cr, options.Scale, options.Scale);
    picture.Paint(cr);
    cairo_destroy(cr);
    cairo_surface_finish(surface);
    cairo_surface_destroy(surface);
    // Painted over the window's opaque background.
    if (auto added = png->Add(rows); !added) return added;
  }
  return png->Finish();
}

std::expected<void, std::string> WritePdfPicture(std::span<const storage::WorkspaceState> states,
                                                 const PictureOptions& options, FILE* stream) {
  cairo_surface_t* surface = cairo_pdf_surface_create_for_stream(writeToStream, stream, 1, 1);
  cairo_t* cr = cairo_create(surface);
  for (const storage::WorkspaceState& state : states) {
    const DayPicture picture(state, options);
    cairo_pdf_surface_set_size(surface, picture.bounds.Width, picture.bounds.Height);
    picture.Paint(cr);
    cairo_show_page(cr);
  }
  cairo_destroy(cr);
  cairo_surface_finish(surface);
  const cairo_status_t status = cairo_surface_status(surface);
  cairo_surface_destroy(surface);
  if (status != CAIRO_STATUS_SUCCESS) return std::unexpected(std::string("PDF output failed: ") + cairo_status_to_string(status));
  return {};
}

}  // namespace sorvel::app
