#include "canvas/zoom_preview.h"

#include "theme/palette.h"
#include "toolkit/layer_cache.h"

namespace sorvel::canvas {

zoomPreview::zoomPreview() { Hide(); }

bool zoomPreview::Take(const toolkit::ObjectGroup& content, const geometry::ViewTransform& view) {
  const toolkit::LayerCache* layer = content.Layer();
  if (!layer || !layer->valid || !layer->surface || layer->scale <= 0 || view.Scale <= 0) return false;
  const int width = cairo_image_surface_get_width(layer->surface);
  const int height = cairo_image_surface_get_height(layer->surface);
  // The content is opaque, so the picture needs no alpha, and scaling it blends nothing.
  picture_.reset(cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height));
  cairo_t* cr = cairo_create(picture_.get());
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  // The layer's pixels wrap around its image: each block goes back to its place.
  for (const toolkit::LayerBlock& block : layer->Blocks()) {
    cairo_set_source_surface(cr, layer->surface, -block.storedDX, -block.storedDY);
    cairo_rectangle(cr, block.area.X, block.area.Y, block.area.Width, block.area.Height);
    cairo_fill(cr);
  }
  cairo_destroy(cr);
  pixelScale_ = layer->scale;
  const toolkit::Point at = content.AbsolutePosition();
  origin_ = {layer->originX / pixelScale_ - at.X, layer->originY / pixelScale_ - at.Y};
  taken_ = shown_ = view;
  return true;
}

void zoomPreview::Drop() {
  picture_.reset();
  if (Visible()) Hide();
}

void zoomPreview::ShowAt(const geometry::ViewTransform& view) {
  shown_ = view;
  if (!Visible()) Show();
  Refresh();
}

toolkit::Rect zoomPreview::PaintBounds() const {
  return {Position().X, Position().Y, Size().Width, Size().Height};
}

void zoomPreview::Paint(cairo_t* cr) const {
  if (!picture_) return;
  const auto& bg = theme::GridBg;
  // Where a zoom out uncovers more than the picture holds, the bare sheet.
  cairo_set_source_rgb(cr, bg.R / 255.0, bg.G / 255.0, bg.B / 255.0);
  cairo_paint(cr);
  // A point the picture shows at p shows at Offset + (p - taken Offset) · k now.
  const double k = double(shown_.Scale) / taken_.Scale;
  cairo_save(cr);
  cairo_translate(cr, shown_.Offset.X - taken_.Offset.X * k + origin_.X * k, shown_.Offset.Y - taken_.Offset.Y * k + origin_.Y * k);
  cairo_scale(cr, k / pixelScale_, k / pixelScale_);
  cairo_set_source_surface(cr, picture_.get(), 0, 0);
  // Smoothed where a pixel is large enough to show its steps; at twice that density the nearest
  // pixel looks alike and costs a quarter as much.
  cairo_pattern_set_filter(cairo_get_source(cr), pixelScale_ < 2 ? CAIRO_FILTER_BILINEAR : CAIRO_FILTER_FAST);
  cairo_paint(cr);
  cairo_restore(cr);
}

}  // namespace sorvel::canvas
