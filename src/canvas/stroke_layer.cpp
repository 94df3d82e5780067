#include "canvas/stroke_layer.h"

#include <algorithm>
#include <cmath>

#include "canvas/canvas.h"
#include "canvas/stroke_paint.h"

namespace sorvel::canvas {
namespace {

using geometry::Rect;

Rect inflated(const Rect& r, float by) { return {r.X - by, r.Y - by, r.Width + 2 * by, r.Height + 2 * by}; }

Polylines collect(const strokeLayer& layer, const Rect& world, const cairo_matrix_t& toDevice);

}  // namespace

std::optional<Rect> StrokeBounds(const std::vector<model::Segment>& segments) {
  std::optional<Rect> box;
  for (const model::Segment& s : segments) {
    const Rect b = model::BoundingBox(s);
    box = box ? model::BoxUnion(*box, b) : b;
  }
  return box;
}

strokeLayer::strokeLayer(const SorvelCanvas& canvas) : canvas_(canvas) {
  Rebound();
}

toolkit::Rect strokeLayer::toLocal(const Rect& world) const {
  const float scale = canvas_.View().Scale;
  // The glow reaches a stroke width beyond the line's middle, antialiasing one more pixel.
  const float reach = canvas_.StrokeWidth * scale + 1;
  return inflated({world.X * scale, world.Y * scale, world.Width * scale, world.Height * scale}, reach);
}

toolkit::Rect strokeLayer::PaintBounds() const {
  if (empty_) return {};
  const toolkit::Rect local = toLocal(bounds_);
  return {Position().X + local.X, Position().Y + local.Y, local.Width, local.Height};
}

void strokeLayer::followView() {
  if (Position() != canvas_.View().Offset) Move(canvas_.View().Offset);
}

void strokeLayer::Changed(const Rect& world) {
  followView();
  bounds_ = empty_ ? world : model::BoxUnion(bounds_, world);
  empty_ = false;
  if (!Visible()) Show();
  InvalidateArea(toLocal(world));
}

void strokeLayer::Rebound() {
  followView();
  empty_ = true;
  for (const auto& [key, item] : canvas_.Day().Items()) {
    const auto* stroke = std::get_if<model::Stroke>(&item);
    if (!stroke) continue;
    if (auto box = StrokeBounds(stroke->Segments)) {
      bounds_ = empty_ ? *box : model::BoxUnion(bounds_, *box);
      empty_ = false;
    }
  }
  // Hidden while empty, so the pan that leaves it behind still counts as a shift of everything.
  if (empty_ && Visible()) Hide();
  if (!empty_ && !Visible()) Show();
}

void strokeLayer::Paint(cairo_t* cr) const {
  if (empty_) return;
  double x1, y1, x2, y2;
  cairo_clip_extents(cr, &x1, &y1, &x2, &y2);
  const float scale = canvas_.View().Scale;
  const float reach = canvas_.StrokeWidth + 1 / scale;
  const Rect world = inflated({float(x1 / scale), float(y1 / scale), float((x2 - x1) / scale), float((y2 - y1) / scale)},
                              reach);
  if (!model::BoxesMeet(world, bounds_)) return;
  const cairo_matrix_t toDevice = SurfaceMatrix(cr);
  Polylines lines = collect(*this, world, toDevice);
  if (lines.Points.empty()) return;
  DrawInk(cr, lines, float(0.5 * canvas_.StrokeWidth * scale * toDevice.xx), canvas_.StrokeColor);
}

namespace {

Polylines collect(const strokeLayer& layer, const Rect& world, const cairo_matrix_t& toDevice) {
  const model::Day& day = layer.Canvas().Day();
  const float scale = layer.Canvas().View().Scale;
  const Rect& bounds = layer.WorldBounds();
  Polylines lines;
  // Half a pixel off changes nothing one can see; zoomed out, it saves most of the work.
  lines.Tolerance = 0.5f;
  // A small area asks the index; one that covers much of the layer walks the strokes instead.
  const double share = double(world.Width) * world.Height / std::max(1.0, double(bounds.Width) * bounds.Height);
  if (share < 0.25) {
    const auto hits = day.ItemsMeeting(world);
    // Hits come stroke by stroke: one look-up per stroke, not per segment, on a day of thousands.
    const model::Stroke* stroke = nullptr;
    for (size_t i = 0; i < hits.size(); ++i) {
      const model::IndexEntry& e = hits[i];
      if (e.Part == model::IndexEntry::WholeItem) continue;
      if (i == 0 || hits[i - 1].Key != e.Key || !stroke) stroke = day.FindStroke(e.Key);
      const auto& segments = stroke->Segments;
      const bool continues = i > 0 && hits[i - 1].Key == e.Key && hits[i - 1].Part + 1 == e.Part &&
                             segments[e.Part - 1].P2 == segments[e.Part].P1;
      lines.Add(segments[e.Part], continues, toDevice, scale);
    }
  } else {
    // Showing the whole day (a fit), every stroke is drawn and none needs its box measured.
    const bool everything = world.X <= bounds.X && world.Y <= bounds.Y && world.Right() >= bounds.Right() &&
                            world.Bottom() >= bounds.Bottom();
    for (const auto& [key, item] : day.Items()) {
      const auto* stroke = std::get_if<model::Stroke>(&item);
      if (!stroke || stroke->Segments.empty()) continue;
      if (!everything && !model::BoxesMeet(*StrokeBounds(stroke->Segments), world)) continue;
      for (size_t i = 0; i < stroke->Segments.size(); ++i) {
        const bool continues = i > 0 && stroke->Segments[i - 1].P2 == stroke->Segments[i].P1;
        lines.Add(stroke->Segments[i], continues, toDevice, scale);
      }
      lines.Finish();  // the next stroke starts a polyline of its own
    }
  }
  lines.Finish();
  return lines;
}

}  // namespace

}  // namespace sorvel::canvas
