/*
 * Draws a picture in layers: the image or its placeholder first, then the frame over its edges.
 * The full painter maps the world area through the view and asks the image source for a size in
 * device pixels, while drawing itself stays in the context's user units. The sketch scales the
 * area directly and never consults the source, so it needs no image.
 */
#include "sheet/picture/painter.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "sheet/picture/style.h"
#include "toolkit/text.h"

namespace sorvel::sheet::picture {
namespace {

void setColor(cairo_t* cr, toolkit::Color c) { cairo_set_source_rgba(cr, c.R / 255.0, c.G / 255.0, c.B / 255.0, c.A / 255.0); }

// The path is inset by half the line width because Cairo centres a stroke on its path. At X 10,
// width 100 and line width 1 it runs from 10.5 to 109.5, so the ink covers 10 to 110 and stays
// inside the area. An area thinner than the line gets a size of 0, not a negative one.
void paintFrame(cairo_t* cr, const geometry::Rect& area) {
  cairo_rectangle(cr, area.X + FrameWidth / 2, area.Y + FrameWidth / 2, std::max(0.0f, area.Width - FrameWidth),
                  std::max(0.0f, area.Height - FrameWidth));
  setColor(cr, Frame);
  cairo_set_line_width(cr, FrameWidth);
  cairo_stroke(cr);
}

void paintFace(cairo_t* cr, const geometry::Rect& area) {
  cairo_rectangle(cr, area.X, area.Y, area.Width, area.Height);
  setColor(cr, PlaceholderFill);
  cairo_fill(cr);
}

// A picture whose image will not come says which file it wants and why; one still decoding shows
// its face alone, which costs a first frame of many pictures next to nothing.
void paintPlaceholder(cairo_t* cr, const model::Picture& picture, const geometry::Rect& area, ShownImage::State state,
                      const toolkit::Theme& theme) {
  paintFace(cr, area);
  if (state != ShownImage::State::Missing && state != ShownImage::State::Unreadable) return;
  const std::string text = picture.File + (state == ShownImage::State::Missing ? " (missing)" : " (unreadable)");
  const toolkit::TextStyle style{};
  const toolkit::Extent natural = toolkit::MeasureText(text, PlaceholderTextSize, style, theme);
  // Text taller than the area is left out altogether; text that is only too wide is clipped below.
  if (natural.Height > area.Height) return;
  cairo_save(cr);
  cairo_rectangle(cr, area.X, area.Y, area.Width, area.Height);
  cairo_clip(cr);
  // Centred, but never starting less than 4 units from the left edge: text 140 wide in an area of
  // 100 would start at -20, so it starts at 4 and loses its end rather than the start of the file
  // name.
  const float x = area.X + std::max(4.0f, (area.Width - natural.Width) / 2);
  toolkit::DrawText(cr, text, PlaceholderTextSize, style, PlaceholderText,
                    {x, area.Y + (area.Height - natural.Height) / 2}, theme);
  cairo_restore(cr);
}

void paintImage(cairo_t* cr, cairo_surface_t* image, const geometry::Rect& area) {
  const int width = cairo_image_surface_get_width(image), height = cairo_image_surface_get_height(image);
  if (width <= 0 || height <= 0) return;
  cairo_save(cr);
  cairo_rectangle(cr, area.X, area.Y, area.Width, area.Height);
  cairo_clip(cr);
  cairo_translate(cr, area.X, area.Y);
  // Width and height scale separately, so an image of any pixel size fills the area exactly,
  // stretched if the proportions differ.
  cairo_scale(cr, area.Width / width, area.Height / height);
  cairo_set_source_surface(cr, image, 0, 0);
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
  // Filter and extend belong to the source pattern, so they must follow cairo_set_source_surface.
  // Padding repeats the border pixels; without it, smoothing at the edges would mix in
  // transparency.
  cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
  cairo_paint(cr);
  cairo_restore(cr);
}

}  // namespace

void PaintPicture(cairo_t* cr, const model::Picture& picture, const geometry::ViewTransform& view,
                  ImageSource& images, const toolkit::Theme& theme) {
  const geometry::Rect area = view.AreaToScreen(picture.Area);
  double pixelWidth = area.Width, pixelHeight = area.Height;
  // Includes whatever scale the context itself carries. A flipped or rotated context can give
  // negative distances, hence the abs below; rounding up with a floor of 1 keeps the request from
  // being empty.
  cairo_user_to_device_distance(cr, &pixelWidth, &pixelHeight);
  const ShownImage shown = images.ImageFor(picture.File, std::max(1, int(std::ceil(std::abs(pixelWidth)))),
                                           std::max(1, int(std::ceil(std::abs(pixelHeight)))));
  // Ready without a surface also takes the placeholder branch, which then draws the face with no
  // text.
  if (shown.What == ShownImage::State::Ready && shown.Surface) paintImage(cr, shown.Surface, area);
  else paintPlaceholder(cr, picture, area, shown.What, theme);
  paintFrame(cr, area);
}

void PaintSketch(cairo_t* cr, const model::Picture& picture, float scale) {
  const geometry::Rect area{picture.Area.X * scale, picture.Area.Y * scale, picture.Area.Width * scale,
                            picture.Area.Height * scale};
  paintFace(cr, area);
  paintFrame(cr, area);
}

}  // namespace sorvel::sheet::picture
