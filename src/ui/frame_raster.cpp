#include "ui/frame_raster.h"

#include <cmath>

namespace sorvel::ui {

FrameRaster::FrameRaster(InputsFor inputsFor) : inputsFor_(std::move(inputsFor)) {}

void FrameRaster::Paint(cairo_t* cr) const {
  double w = Size().Width, h = Size().Height;
  cairo_user_to_device_distance(cr, &w, &h);
  const int pixelWidth = static_cast<int>(std::lround(std::abs(w)));
  const int pixelHeight = static_cast<int>(std::lround(std::abs(h)));
  if (pixelWidth <= 0 || pixelHeight <= 0) return;

  const FramePictureInputs inputs = inputsFor_(pixelWidth, pixelHeight);
  if (painted_ != inputs) {
    PaintFramePicture(picture_, inputs);
    painted_ = inputs;
    ++generations_;
  }
  if (picture_.Width() <= 0 || picture_.Height() <= 0) return;

  cairo_surface_t* surface = cairo_image_surface_create_for_data(
      reinterpret_cast<unsigned char*>(const_cast<uint32_t*>(picture_.Data())), CAIRO_FORMAT_ARGB32,
      picture_.Width(), picture_.Height(), picture_.StrideBytes());
  cairo_save(cr);
  cairo_rectangle(cr, 0, 0, Size().Width, Size().Height);
  cairo_clip(cr);
  cairo_scale(cr, Size().Width / picture_.Width(), Size().Height / picture_.Height());
  cairo_set_source_surface(cr, surface, 0, 0);
  // A full-size picture lands pixel on pixel; a reduced one is smoothed as it is stretched.
  const bool pixelForPixel = picture_.Width() == pixelWidth && picture_.Height() == pixelHeight;
  cairo_pattern_set_filter(cairo_get_source(cr), pixelForPixel ? CAIRO_FILTER_NEAREST : CAIRO_FILTER_GOOD);
  cairo_paint(cr);
  cairo_restore(cr);
  cairo_surface_destroy(surface);
}

}  // namespace sorvel::ui
