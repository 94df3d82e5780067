/*
 * Strokes the outline of one world rectangle held in band_; with none held the object is hidden
 * and its paint bounds are empty. Set damages the outline's old and new edges, while FollowView
 * only moves the object to the view's offset, since Paint works in world units times scale from
 * there.
 */
#include "canvas/selection_band.h"

#include "canvas/canvas.h"
#include "model/records.h"
#include "theme/palette.h"

namespace sorvel::canvas {

using geometry::Rect;

selectionBand::selectionBand(const SorvelCanvas& canvas) : canvas_(canvas) { Hide(); }

void selectionBand::Set(std::optional<Rect> area) {
  if (area == band_) return;
  if (area && !Visible()) Show();
  // The band is an outline: only its edges change.
  for (const auto& band : {band_, area}) {
    if (!band) continue;
    // Each edge is a box of no thickness that toLocal widens: at scale 2 the top edge at Y 10
    // damages Y 18 to 22.
    const Rect edges[] = {{band->X, band->Y, band->Width, 0}, {band->X, band->Bottom(), band->Width, 0},
                          {band->X, band->Y, 0, band->Height}, {band->Right(), band->Y, 0, band->Height}};
    for (const Rect& edge : edges) InvalidateArea(toLocal(edge));
  }
  band_ = area;
  // Hidden, it is no part of what a pan moves.
  if (!band_ && Visible()) Hide();
}

void selectionBand::FollowView() {
  if (Position() != canvas_.View().Offset) Move(canvas_.View().Offset);
}

toolkit::Rect selectionBand::toLocal(const Rect& world) const {
  const float scale = canvas_.View().Scale;
  // The one-unit outline reaches half a unit past its path, antialiasing a unit more.
  constexpr float reach = 2;
  return {world.X * scale - reach, world.Y * scale - reach, world.Width * scale + 2 * reach,
          world.Height * scale + 2 * reach};
}

toolkit::Rect selectionBand::PaintBounds() const {
  if (!band_) return {};
  const toolkit::Rect local = toLocal(*band_);
  return {Position().X + local.X, Position().Y + local.Y, local.Width, local.Height};
}

void selectionBand::Paint(cairo_t* cr) const {
  if (!band_) return;
  const float scale = canvas_.View().Scale;
  const auto& blue = theme::SelectionBlue;
  cairo_rectangle(cr, band_->X * scale, band_->Y * scale, band_->Width * scale, band_->Height * scale);
  cairo_set_source_rgba(cr, blue.R / 255.0, blue.G / 255.0, blue.B / 255.0, blue.A / 255.0);
  // The scale goes into the coordinates and not into cairo's matrix, so the line stays one layer
  // unit wide whatever the zoom.
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
}

}  // namespace sorvel::canvas
