/*
 * Paints the day's strokes in one pass, reading them from the model each time and keeping a world
 * rectangle and the furthest ink reach. Changed grows those two and invalidates the touched part,
 * Rebound rebuilds them, and Paint culls with them. Changed and Rebound first bring the layer to
 * the view's offset, since painting and damage are local to it.
 */
#include "canvas/stroke_layer.h"

#include <algorithm>
#include <iterator>
#include <vector>

#include "canvas/canvas.h"
#include "canvas/item_damage.h"
#include "sheet/stroke/bounds.h"
#include "sheet/stroke/painter.h"

namespace sorvel::canvas {
namespace {

using geometry::Rect;

Rect inflated(const Rect& r, float by) { return {r.X - by, r.Y - by, r.Width + 2 * by, r.Height + 2 * by}; }

}  // namespace

strokeLayer::strokeLayer(const SorvelCanvas& canvas) : canvas_(canvas) {
  Rebound();
}

// The layer stands at the view's offset, so only the scale applies here: at scale 2, X 10 and
// Width 5 become 19 and 12.
toolkit::Rect strokeLayer::toLocal(const Rect& world) const {
  const float scale = canvas_.View().Scale;
  // Antialiasing reaches a pixel past the ink.
  return inflated({world.X * scale, world.Y * scale, world.Width * scale, world.Height * scale}, 1);
}

toolkit::Rect strokeLayer::PaintBounds() const {
  if (empty_) return {};
  const toolkit::Rect local = toLocal(bounds_);
  return {Position().X + local.X, Position().Y + local.Y, local.Width, local.Height};
}

void strokeLayer::followView() {
  if (Position() != canvas_.View().Offset) Move(canvas_.View().Offset);
}

void strokeLayer::Changed(const Rect& segments, const model::Stroke& stroke) {
  followView();
  const float reach = sheet::stroke::Reach(stroke);
  reach_ = std::max(reach_, reach);
  const Rect world = inflated(segments, reach);
  // While empty_ is set, bounds_ may hold a stale rectangle, so it is replaced rather than joined.
  bounds_ = empty_ ? world : model::BoxUnion(bounds_, world);
  empty_ = false;
  if (!Visible()) Show();
  InvalidateArea(toLocal(world));
}

void strokeLayer::Rebound() {
  followView();
  empty_ = true;
  reach_ = 0;
  // Strokes in leftOut_ count here too, so bounds_ still covers them when they are drawn again.
  for (const auto& [key, item] : canvas_.Day().Items()) {
    const auto* stroke = std::get_if<model::Stroke>(&item);
    if (!stroke) continue;
    if (auto box = sheet::stroke::InkBounds(*stroke)) {
      reach_ = std::max(reach_, sheet::stroke::Reach(*stroke));
      bounds_ = empty_ ? *box : model::BoxUnion(bounds_, *box);
      empty_ = false;
    }
  }
  // Hidden while empty, so the pan that leaves it behind still counts as a shift of everything.
  if (empty_ && Visible()) Hide();
  if (!empty_ && !Visible()) Show();
}

void strokeLayer::LeaveOut(model::ItemKeys strokes) {
  std::vector<model::ItemKey> changed;
  // Keys in just one of the two sets change visibility: from {1, 2} to {2, 3}, 1 reappears and 3
  // vanishes while 2 stays hidden. Both sets must be sorted alike, and leftOut_ must still hold
  // the old one.
  std::ranges::set_symmetric_difference(leftOut_, strokes, std::back_inserter(changed));
  leftOut_ = std::move(strokes);
  std::vector<Rect> boxes;
  for (model::ItemKey key : changed) {
    if (const model::Stroke* stroke = canvas_.Day().FindStroke(key)) {
      if (auto box = sheet::stroke::InkBounds(*stroke)) boxes.push_back(*box);
    }
  }
  for (const toolkit::Rect& area : DamageForBoxes(boxes, [this](const Rect& world) { return toLocal(world); }))
    InvalidateArea(area);
}

void strokeLayer::Paint(cairo_t* cr) const {
  if (empty_) return;
  double x1, y1, x2, y2;
  cairo_clip_extents(cr, &x1, &y1, &x2, &y2);
  const float scale = canvas_.View().Scale;
  // Dividing the local clip by the scale gives world units; reach_ accounts for ink that enters it
  // from segments outside.
  const Rect world = sheet::stroke::InkReachingInto(
      {float(x1 / scale), float(y1 / scale), float((x2 - x1) / scale), float((y2 - y1) / scale)}, reach_, scale);
  if (!model::BoxesMeet(world, bounds_)) return;
  const cairo_matrix_t toDevice = sheet::stroke::SurfaceMatrix(cr);
  const sheet::stroke::Polylines lines = sheet::stroke::CollectInk(canvas_.Day(), world, bounds_, toDevice, scale, leftOut_);
  if (lines.Points.empty()) return;
  sheet::stroke::DrawInk(cr, lines, float(scale * toDevice.xx));
}

}  // namespace sorvel::canvas
