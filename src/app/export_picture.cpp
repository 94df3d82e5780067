#include "app/export_picture.h"

#include <cairo-pdf.h>
#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "app/png_writer.h"
#include "canvas/canvas.h"
#include "canvas/day_painter.h"
#include "model/records.h"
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
      : bounds(PictureBounds(state)), theme(theme::NewSorvelTheme()), grid(options.Grid) {
    cards.reserve(state.Cards.size());
    for (const storage::SorvData& c : state.Cards)
      cards.push_back({c.ID, c.Content, {c.PosX, c.PosY, c.Width, c.Height}, c.ColorIdx, c.CreatedAt});
    gatherStrokes(state.Strokes);
  }

  // The window's background, then the day in world units whatever zoom it was saved with.
  void Paint(cairo_t* cr) const {
    const toolkit::Color background = theme->GetColor(toolkit::colors::Background, toolkit::ThemeVariant::Light);
    cairo_set_source_rgb(cr, background.R / 255.0, background.G / 255.0, background.B / 255.0);
    cairo_paint(cr);
    canvas::PaintDay(cr, {cards, strokes}, {{-bounds.X, -bounds.Y}, 1}, {.Grid = grid}, {bounds.Width, bounds.Height},
                     *theme);
  }

  geometry::Rect bounds;
  std::vector<model::Card> cards;
  std::vector<model::Stroke> strokes;
  std::shared_ptr<const toolkit::Theme> theme;
  bool grid;

 private:
  // A stroke's segments wherever they lie in the file, the strokes in the order each first
  // appears, as a loaded day holds them; a segment without a stroke identifier is a stroke alone.
  void gatherStrokes(const std::vector<storage::StrokeData>& segments) {
    std::unordered_map<int64_t, size_t> byID;
    for (const storage::StrokeData& s : segments) {
      size_t at = strokes.size();
      if (s.StrokeID > 0) at = byID.try_emplace(s.StrokeID, at).first->second;
      if (at == strokes.size()) strokes.push_back({s.StrokeID, {}});
      strokes[at].Segments.push_back({{s.P1X, s.P1Y}, {s.P2X, s.P2Y}});
    }
  }
};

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
  toolkit::Image image{int(width), int(height)};
  cairo_surface_t* surface = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(image.Data()),
                                                                 CAIRO_FORMAT_ARGB32, image.Width(), image.Height(),
                                                                 image.StrideBytes());
  cairo_t* cr = cairo_create(surface);
  cairo_scale(cr, options.Scale, options.Scale);
  picture.Paint(cr);
  cairo_destroy(cr);
  cairo_surface_finish(surface);
  cairo_surface_destroy(surface);
  // Painted over the window's opaque background.
  return WriteOpaquePng(stream, image);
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
