/*
 * Keeps one world-unit box around the day's pictures and paints those that meet the clip, looking
 * them up in the day on each paint, so no list of pictures is held here. Changed and Rebound
 * maintain the box, toLocal turns world boxes into scaled layer units, and PaintBounds adds the
 * layer's position. A drag is laid over the model as a set of keys and one offset, which ShowMoved
 * swaps and Paint applies.
 */
#include "canvas/picture_layer.h"

#include "canvas/canvas.h"
#include "canvas/card_sketches.h"
#include "canvas/picture_images.h"
#include "sheet/picture/painter.h"
#include "toolkit/app.h"

namespace sorvel::canvas {

pictureLayer::pictureLayer(const SorvelCanvas& canvas) : canvas_(canvas) { Rebound(); }

void pictureLayer::needImages() {
  if (!images_) images_ = PictureImages::Shared();
}

// At scale 2, a box from X 10 with width 5 gives X 19 and width 12: the drawn 20 to 30 and one
// unit on either side.
toolkit::Rect pictureLayer::toLocal(const geometry::Rect& world) const {
  const float scale = canvas_.View().Scale;
  // Antialiasing and the frame reach a pixel past the area.
  return {world.X * scale - 1, world.Y * scale - 1, world.Width * scale + 2, world.Height * scale + 2};
}

toolkit::Rect pictureLayer::PaintBounds() const {
  if (empty_) return {};
  const toolkit::Rect local = toLocal(bounds_);
  return {Position().X + local.X, Position().Y + local.Y, local.Width, local.Height};
}

void pictureLayer::FollowView(bool rescaled) {
  if (empty_) return;
  if (Position() != canvas_.View().Offset) Move(canvas_.View().Offset);
  if (rescaled) Refresh();
}

void pictureLayer::Changed(const geometry::Rect& world) {
  needImages();
  // While empty, bounds_ may hold an old box, so the first area replaces it. Later areas only
  // widen it; it stays loose until Rebound measures again.
  bounds_ = empty_ ? world : model::BoxUnion(bounds_, world);
  if (empty_) {
    empty_ = false;
    Move(canvas_.View().Offset);
    Show();
  }
  InvalidateArea(toLocal(world));
}

void pictureLayer::invalidateMoved() {
  for (model::ItemKey key : moved_) {
    const model::Picture* picture = canvas_.Day().FindPicture(key);
    if (!picture) continue;
    const geometry::Rect& a = picture->Area;
    const geometry::Rect shown{a.X + movedBy_.X, a.Y + movedBy_.Y, a.Width, a.Height};
    bounds_ = model::BoxUnion(bounds_, shown);
    InvalidateArea(toLocal(a));
    InvalidateArea(toLocal(shown));
  }
}

void pictureLayer::ShowMoved(const model::ItemKeys& items, std::optional<geometry::Point> by) {
  // Damages the pictures where the last step showed them, while moved_ and movedBy_ still say so;
  // the second call damages the new places.
  invalidateMoved();
  moved_.clear();
  movedBy_ = by.value_or(geometry::Point{});
  if (by) {
    for (model::ItemKey key : items) {
      if (canvas_.Day().FindPicture(key)) moved_.insert(key);
    }
  }
  invalidateMoved();
}

void pictureLayer::Rebound() {
  empty_ = true;
  for (const auto& [key, item] : canvas_.Day().Items()) {
    const auto* picture = std::get_if<model::Picture>(&item);
    if (!picture) continue;
    bounds_ = empty_ ? picture->Area : model::BoxUnion(bounds_, picture->Area);
    empty_ = false;
  }
  // Hidden while empty, so a pan of a day without pictures still shifts everything as one.
  if (empty_ && Visible()) Hide();
  if (!empty_) {
    needImages();
    if (!Visible()) Show();
    Move(canvas_.View().Offset);
  }
}

void pictureLayer::Paint(cairo_t* cr) const {
  if (empty_) return;
  double x1, y1, x2, y2;
  cairo_clip_extents(cr, &x1, &y1, &x2, &y2);
  const float scale = canvas_.View().Scale;
  const geometry::Rect world{float(x1 / scale), float(y1 / scale), float((x2 - x1) / scale), float((y2 - y1) / scale)};
  const model::Day& day = canvas_.Day();
  const geometry::ViewTransform local{{0, 0}, scale};
  const bool sketched = scale < SketchCardsBelow;
  // Asked here, once something owns the layer: it may be made in its owner's constructor.
  if (!redrawOnDecode_) images_->RedrawOnDecode(std::const_pointer_cast<toolkit::SceneObject>(shared_from_this()));
  // Asked once only, as each request adds another entry and would bring another refresh per
  // decode.
  redrawOnDecode_ = true;
  const std::vector<model::ItemKey> meeting = day.PicturesMeeting(world);
  model::ItemKeys shown(meeting.begin(), meeting.end());
  // The day finds pictures by their stored areas, so one dragged into view from outside the clip
  // has to be added by hand.
  shown.insert(moved_.begin(), moved_.end());
  for (model::ItemKey key : shown) {
    model::Picture picture = *day.FindPicture(key);
    if (moved_.contains(key)) {
      picture.Area.X += movedBy_.X;
      picture.Area.Y += movedBy_.Y;
      if (!model::BoxesMeet(picture.Area, world)) continue;
    }
    if (sketched) sheet::picture::PaintSketch(cr, picture, scale);
    else sheet::picture::PaintPicture(cr, picture, local, images_->Images(), toolkit::CurrentTheme());
  }
}

}  // namespace sorvel::canvas
