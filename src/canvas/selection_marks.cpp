#include "canvas/selection_marks.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <numbers>
#include <vector>

#include "canvas/canvas.h"
#include "canvas/item_damage.h"
#include "cards/sorv_widget.h"
#include "sheet/item_set.h"
#include "sheet/stroke/bounds.h"
#include "sheet/stroke/painter.h"
#include "theme/palette.h"
#include "tools/select_tool.h"

namespace sorvel::canvas {

using geometry::Rect;

selectionMarks::selectionMarks(const SorvelCanvas& canvas) : canvas_(canvas) {}

void selectionMarks::Set(model::ItemKeys keys) {
  std::erase_if(keys, [&](model::ItemKey key) { return !canvas_.Day().Items().contains(key); });
  if (keys == keys_) return;
  // Only the items that join or leave are drawn again, so a growing rectangle costs its edges.
  std::vector<model::ItemKey> changed;
  std::ranges::set_symmetric_difference(keys_, keys, std::back_inserter(changed));
  keys_ = std::move(keys);
  bool someLeft = false;
  std::optional<Rect> joined;
  std::vector<Rect> boxes;
  for (model::ItemKey key : changed) {
    const bool selected = keys_.contains(key);
    someLeft |= !selected;
    const auto box = sheet::ItemsBounds(canvas_.Day(), {key});
    if (!box) continue;
    if (selected) joined = joined ? model::BoxUnion(*joined, *box) : *box;
    // A card's widget draws its border again; the marks draw its handle.
    if (auto widget = canvas_.CardWidget(key)) widget->SetSelected(selected);
    boxes.push_back(*box);
  }
  // First, since damage records where the marks paint: bounds taken afterwards would leave the
  // window culling them where they just appeared.
  if (someLeft) bounds_ = sheet::ItemsBounds(canvas_.Day(), keys_);
  else if (joined) bounds_ = bounds_ ? model::BoxUnion(*bounds_, *joined) : *joined;
  for (const toolkit::Rect& area : DamageForBoxes(boxes, [this](const Rect& world) { return toLocal(world); }))
    InvalidateArea(area);
}

std::optional<model::ItemKey> selectionMarks::OnlyCard() const {
  if (keys_.size() != 1 || !canvas_.Day().FindCard(*keys_.begin())) return std::nullopt;
  return *keys_.begin();
}

// The canvas draws again where an item changed, which covers its marks; the bounds only have to
// keep up with where the selection goes, so they may grow looser until the next Set.
void selectionMarks::Heard(const model::Change& change) {
  using Kind = model::Change::Kind;
  switch (change.What) {
    case Kind::CardRemoved:
    case Kind::StrokeRemoved:
    case Kind::PictureRemoved:
      keys_.erase(change.Key);
      if (keys_.empty()) bounds_.reset();
      break;
    case Kind::Cleared:
      keys_.clear();
      bounds_.reset();
      break;
    case Kind::CardMoved:
    case Kind::PictureMoved:
    case Kind::SegmentAppended:
    case Kind::SegmentsReplaced:
      if (keys_.contains(change.Key)) {
        const auto box = sheet::ItemsBounds(canvas_.Day(), {change.Key});
        if (box) bounds_ = bounds_ ? model::BoxUnion(*bounds_, *box) : *box;
      }
      break;
    case Kind::CardAdded:
    case Kind::PictureAdded:
    case Kind::CardTextChanged:
    case Kind::StrokeAdded: break;
  }
}

void selectionMarks::FollowView() {
  const geometry::ViewTransform& view = canvas_.View();
  const geometry::Point by = lift_.value_or(geometry::Point{});
  const toolkit::Point place{view.Offset.X + by.X * view.Scale, view.Offset.Y + by.Y * view.Scale};
  if (Position() != place) Move(place);
}

void selectionMarks::Lift(std::optional<geometry::Point> by) {
  lift_ = by;
  FollowView();
}

toolkit::Rect selectionMarks::toLocal(const Rect& world) const {
  const float scale = canvas_.View().Scale;
  // A highlighted stroke's ink reaches past its segments, antialiasing one pixel more.
  const float reach = sheet::stroke::WidestReach() * scale + 1;
  return {world.X * scale - reach, world.Y * scale - reach, world.Width * scale + 2 * reach,
          world.Height * scale + 2 * reach};
}

toolkit::Rect selectionMarks::PaintBounds() const {
  if (!bounds_) return {};
  const toolkit::Rect local = toLocal(*bounds_);
  return {Position().X + local.X, Position().Y + local.Y, local.Width, local.Height};
}

void selectionMarks::Paint(cairo_t* cr) const {
  const float scale = canvas_.View().Scale;
  const auto& blue = theme::SelectionBlue;
  if (!bounds_) return;
  double x1, y1, x2, y2;
  cairo_clip_extents(cr, &x1, &y1, &x2, &y2);
  const Rect world = sheet::stroke::InkReachingInto(
      {float(x1 / scale), float(y1 / scale), float((x2 - x1) / scale), float((y2 - y1) / scale)},
      sheet::stroke::WidestReach(), scale);
  if (!model::BoxesMeet(world, *bounds_)) return;
  const model::Day& day = canvas_.Day();
  const cairo_matrix_t toDevice = sheet::stroke::SurfaceMatrix(cr);
  sheet::stroke::Polylines lines;
  for (model::ItemKey key : keys_) {
    const model::Stroke* stroke = day.FindStroke(key);
    if (!stroke) continue;
    const auto box = sheet::stroke::Bounds(stroke->Segments);
    if (box && model::BoxesMeet(*box, world)) lines.AddStroke(*stroke, toDevice, scale);
  }
  if (!lines.Points.empty()) {
    sheet::stroke::DrawInk(cr, lines, float(scale * toDevice.xx), theme::SelectionBlue);
  }
  cairo_set_source_rgba(cr, blue.R / 255.0, blue.G / 255.0, blue.B / 255.0, blue.A / 255.0);
  // A selected picture has no face of its own to show it: an outline just outside its frame.
  for (model::ItemKey key : keys_) {
    const model::Picture* picture = day.FindPicture(key);
    if (!picture || !model::BoxesMeet(picture->Area, world)) continue;
    const Rect& a = picture->Area;
    cairo_rectangle(cr, a.X * scale - 1, a.Y * scale - 1, a.Width * scale + 2, a.Height * scale + 2);
  }
  cairo_set_line_width(cr, 2);
  cairo_stroke(cr);
  // The resize handle: a dot inside each selected card's and picture's bottom-right corner.
  for (model::ItemKey key : keys_) {
    const model::Card* card = day.FindCard(key);
    const model::Picture* picture = card ? nullptr : day.FindPicture(key);
    if (!card && !picture) continue;
    const Rect& area = card ? card->Area : picture->Area;
    if (!model::BoxesMeet(area, world)) continue;
    constexpr double handle = tools::SelectTool::HandleSize;
    cairo_new_sub_path(cr);
    cairo_arc(cr, area.Right() * scale - handle / 2, area.Bottom() * scale - handle / 2, handle / 3, 0,
              2 * std::numbers::pi);
  }
  cairo_fill(cr);
}

}  // namespace sorvel::canvas
