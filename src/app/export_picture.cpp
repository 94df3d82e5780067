#include "app/export_picture.h"

#include <cairo-pdf.h>
#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "app/png_writer.h"
#include "app/startup.h"
#include "canvas/canvas.h"
#include "model/workspace_conversion.h"
#include "theme/theme.h"
#include "toolkit/app.h"
#include "toolkit/headless_driver.h"
#include "toolkit/paint_scene.h"
#include "toolkit/window.h"

namespace sorvel::app {
namespace {

using toolkit::Extent;

// Cairo's limit for an image surface side.
constexpr int MaxPixelSide = 32767;

// The day's canvas in a headless window that shows exactly the picture's bounds.
struct DayScene {
  DayScene(const storage::WorkspaceState& state, const geometry::Rect& bounds, const PictureOptions& options,
           float deviceScale)
      : app(std::string(AppID), std::make_unique<toolkit::HeadlessDriver>(deviceScale)) {
    app.SetTheme(theme::NewSorvelTheme());
    window = app.NewWindow(std::string(MainWindowTitle));
    window->SetPadded(false);
    window->Resize({bounds.Width, bounds.Height});
    canvas = canvas::NewSorvelCanvas();
    model::LoadWorkspaceState(canvas->Day(), state);
    // The picture is in world units whatever zoom the day was saved with.
    canvas->SetView({{-bounds.X, -bounds.Y}, 1});
    canvas->ShowGrid(options.Grid);
    window->SetContent(canvas);
    window->Show();
    canvas->Refresh();
  }

  toolkit::App app;
  std::shared_ptr<toolkit::Window> window;
  std::shared_ptr<canvas::SorvelCanvas> canvas;
};

// The window's background, then the scene straight onto it: no cached layer in between, so a PNG
// costs one full-size image and a PDF keeps its lines and text as vectors.
void paintScene(cairo_t* cr, const DayScene& scene, Extent size) {
  const toolkit::Color background = toolkit::ThemeColor(toolkit::colors::Background);
  cairo_set_source_rgb(cr, background.R / 255.0, background.G / 255.0, background.B / 255.0);
  cairo_paint(cr);
  toolkit::PaintScene(cr, *scene.window->Content(), size);
}

cairo_status_t writeToStream(void* closure, const unsigned char* data, unsigned int length) {
  return std::fwrite(data, 1, length, static_cast<FILE*>(closure)) == length ? CAIRO_STATUS_SUCCESS
                                                                              : CAIRO_STATUS_WRITE_ERROR;
}

}  // namespace

geometry::Rect PictureBounds(const storage::WorkspaceState& state) {
  float left = std::numeric_limits<float>::infinity(), top = left, right = -left, bottom = -left;
  auto take = [&](float x1, float y1, float x2, float y2) {
    left = std::min({left, x1, x2});
    top = std::min({top, y1, y2});
    right = std::max({right, x1, x2});
    bottom = std::max({bottom, y1, y2});
  };
  for (const storage::SorvData& card : state.Cards) take(card.PosX, card.PosY, card.PosX + card.Width, card.PosY + card.Height);
  for (const storage::StrokeData& s : state.Strokes) take(s.P1X, s.P1Y, s.P2X, s.P2Y);
  if (left > right) left = top = right = bottom = 0;
  const float margin = canvas::GridSize;
  const float x = std::floor(left) - margin, y = std::floor(top) - margin;
  return {x, y, std::ceil(right) + margin - x, std::ceil(bottom) + margin - y};
}

std::expected<void, std::string> WritePngPicture(const storage::WorkspaceState& state, const PictureOptions& options,
                                                 FILE* stream) {
  const geometry::Rect bounds = PictureBounds(state);
  const double width = std::ceil(double(bounds.Width) * options.Scale);
  const double height = std::ceil(double(bounds.Height) * options.Scale);
  if (width > MaxPixelSide || height > MaxPixelSide) {
    return std::unexpected(fmt::format("the picture would be {:.0f} × {:.0f} pixels, more than {} on a side; "
                                       "try a smaller --scale",
                                       width, height, MaxPixelSide));
  }
  DayScene scene(state, bounds, options, options.Scale);
  toolkit::Image image{int(width), int(height)};
  cairo_surface_t* surface = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(image.Data()),
                                                                 CAIRO_FORMAT_ARGB32, image.Width(), image.Height(),
                                                                 image.StrideBytes());
  cairo_t* cr = cairo_create(surface);
  cairo_scale(cr, options.Scale, options.Scale);
  paintScene(cr, scene, {bounds.Width, bounds.Height});
  cairo_destroy(cr);
  cairo_surface_finish(surface);
  cairo_surface_destroy(surface);
  // Painted over the window's opaque background.
  return WriteOpaquePng(stream, image);
}

std::expected<void, std::string> WritePdfPicture(const storage::WorkspaceState& state, const PictureOptions& options,
                                                 FILE* stream) {
  const geometry::Rect bounds = PictureBounds(state);
  DayScene scene(state, bounds, options, 1);
  cairo_surface_t* surface = cairo_pdf_surface_create_for_stream(writeToStream, stream, bounds.Width, bounds.Height);
  cairo_t* cr = cairo_create(surface);
  paintScene(cr, scene, {bounds.Width, bounds.Height});
  cairo_destroy(cr);
  cairo_surface_finish(surface);
  const cairo_status_t status = cairo_surface_status(surface);
  cairo_surface_destroy(surface);
  if (status != CAIRO_STATUS_SUCCESS) return std::unexpected(std::string("PDF output failed: ") + cairo_status_to_string(status));
  return {};
}

}  // namespace sorvel::app
