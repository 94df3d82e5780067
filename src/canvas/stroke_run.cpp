/*
 * Paints the strokes in one open range of keys, reading them from the day model at each paint.
 * Rebound and Changed maintain a world box around those strokes and show or hide the object; Paint
 * converts the clip to world units, stops if it misses that box, and otherwise lets collect build
 * polylines for drawPolylines. The box must cover every stroke in the range, or Paint would skip
 * visible ink: Changed only widens it, and Rebound alone can shrink it. SetBefore alters the range
 * but leaves the box as it was, so a call to Rebound belongs after it.
 */
#include "canvas/stroke_run.h"

#include <algorithm>
#include <cmath>
#include <tuple>

#include "canvas/canvas.h"
#include "theme/palette.h"
#include "toolkit/capsule_raster.h"

namespace sorvel::canvas {
namespace {

using geometry::Rect;

Rect inflated(const Rect& r, float by) { return {r.X - by, r.Y - by, r.Width + 2 * by, r.Height + 2 * by}; }

void setColor(cairo_t* cr, toolkit::Color c) {
  cairo_set_source_rgba(cr, c.R / 255.0, c.G / 255.0, c.B / 255.0, c.A / 255.0);
}

// The strokes to draw, as polylines in the surface's pixels (device offset included): a stroke breaks into pieces
// where a segment does not start at the previous one's end (or where the clip skipped some).
struct Polylines {
  std::vector<toolkit::Point> Points;
  std::vector<uint32_t> Ends;

  // A continuing segment adds only its end, since its start is already the last point; the first
  // segment must therefore not continue. At scale 1 with an identity matrix, (0,0)-(1,0),
  // (1,0)-(1,1) and then a separate (5,5)-(6,5) give five points with Ends {3}, and Finish adds
  // the 5.
  void Add(const model::Segment& s, bool continues, const cairo_matrix_t& toDevice, float scale) {
    auto device = [&](geometry::Point p) {
      double x = p.X * scale, y = p.Y * scale;
      cairo_matrix_transform_point(&toDevice, &x, &y);
      return toolkit::Point{float(x), float(y)};
    };
    if (!continues) {
      if (!Points.empty()) Ends.push_back(uint32_t(Points.size()));
      Points.push_back(device(s.P1));
    }
    Points.push_back(device(s.P2));
  }
  void Finish() {
    // The guard makes a repeated call harmless: an end already recorded is not added again, and an
    // empty set gets none.
    if (!Points.empty() && (Ends.empty() || Ends.back() != Points.size())) Ends.push_back(uint32_t(Points.size()));
  }
};

Polylines collect(const strokeRun& run, const Rect& world, const cairo_matrix_t& toDevice);

// The pale glow first, hiding the grid under the lines, flat-ended so it never covers a
// neighbour's line end; then the lines. Drawn straight into image surfaces, with Cairo elsewhere.
void drawPolylines(cairo_t* cr, const Polylines& lines, float glowHalfWidth, float lineHalfWidth,
                   toolkit::Color lineColor) {
  cairo_surface_t* surface = cairo_get_target(cr);
  cairo_rectangle_list_t* clips = cairo_copy_clip_rectangle_list(cr);
  const bool direct = cairo_surface_get_type(surface) == CAIRO_SURFACE_TYPE_IMAGE &&
                      cairo_image_surface_get_format(surface) == CAIRO_FORMAT_ARGB32 &&
                      clips->status == CAIRO_STATUS_SUCCESS;
  double dx = 0, dy = 0;
  cairo_surface_get_device_offset(surface, &dx, &dy);
  if (direct) {
    // Cairo needs a flush before its pixels are touched from outside and a dirty mark afterwards,
    // or it may work from stale contents.
    cairo_surface_flush(surface);
    const toolkit::PixelTarget target{reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(surface)),
                                      cairo_image_surface_get_width(surface),
                                      cairo_image_surface_get_height(surface),
                                      cairo_image_surface_get_stride(surface) / 4};
    // The stride above is divided by 4 because Cairo counts it in bytes and the target in 32-bit
    // pixels.
    const toolkit::PolylineBatch batch{lines.Points, lines.Ends};
    const toolkit::CapsuleStyle pens[] = {{glowHalfWidth, theme::GridBg, toolkit::CapEnds::Flat},
                                          {lineHalfWidth, lineColor, toolkit::CapEnds::Round}};
    for (int i = 0; i < clips->num_rectangles; ++i) {
      const cairo_rectangle_t& r = clips->rectangles[i];
      double x1 = r.x, y1 = r.y, x2 = r.x + r.width, y2 = r.y + r.height;
      // Clip rectangles come in user units, while the points are surface pixels. Both corners are
      // converted and then sorted with min and max, as a flipping matrix can swap them.
      cairo_user_to_device(cr, &x1, &y1);
      cairo_user_to_device(cr, &x2, &y2);
      const int px = int(std::floor(std::min(x1, x2) + dx)), py = int(std::floor(std::min(y1, y2) + dy));
      const toolkit::PixelRect clip{px, py, int(std::ceil(std::max(x1, x2) + dx)) - px,
                                    int(std::ceil(std::max(y1, y2) + dy)) - py};
      toolkit::DrawPolylines(target, batch, pens, clip);
    }
    cairo_surface_mark_dirty(surface);
  } else {
    // Surface pixels back to user units for Cairo's own path.
    cairo_save(cr);
    // The points have been through the full matrix already, so it must not apply twice. Cairo
    // still adds the device offset itself, which the opposite translation cancels.
    cairo_identity_matrix(cr);
    cairo_translate(cr, -dx, -dy);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    for (auto [width, cap, color] : {std::tuple{2 * glowHalfWidth, CAIRO_LINE_CAP_BUTT, theme::GridBg},
                                     std::tuple{2 * lineHalfWidth, CAIRO_LINE_CAP_ROUND, lineColor}}) {
      cairo_new_path(cr);
      uint32_t from = 0;
      for (uint32_t to : lines.Ends) {
        cairo_move_to(cr, lines.Points[from].X, lines.Points[from].Y);
        for (uint32_t i = from + 1; i < to; ++i) cairo_line_to(cr, lines.Points[i].X, lines.Points[i].Y);
        from = to;
      }
      cairo_set_line_width(cr, width);
      cairo_set_line_cap(cr, cap);
      setColor(cr, color);
      // One stroke call covers all the polylines, so where they cross, a translucent colour is
      // laid down once and not darkened.
      cairo_stroke(cr);
    }
    cairo_restore(cr);
  }
  // The list belongs to this function and is freed on both paths, also when its status is an
  // error.
  cairo_rectangle_list_destroy(clips);
}

}  // namespace

std::optional<Rect> StrokeBounds(const std::vector<model::Segment>& segments) {
  // Stays unset for a stroke without segments, which lets Rebound tell it apart from a real box of
  // zero size.
  std::optional<Rect> box;
  for (const model::Segment& s : segments) {
    const Rect b = model::BoundingBox(s);
    box = box ? model::BoxUnion(*box, b) : b;
  }
  return box;
}

strokeRun::strokeRun(const SorvelCanvas& canvas, model::ItemKey after, std::optional<model::ItemKey> before)
    : canvas_(canvas), after_(after), before_(before) {
  // Reads the canvas's view and day straight away, so both must be usable when a run is
  // constructed.
  Rebound();
}

toolkit::Rect strokeRun::toLocal(const Rect& world) const {
  const float scale = canvas_.View().Scale;
  // The glow reaches a stroke width beyond the line's middle, antialiasing one more pixel.
  const float reach = canvas_.StrokeWidth * scale + 1;
  // At scale 2 with a stroke width of 2.5 the reach is 6, so a world box at (10,10) of 20 by 20
  // becomes (14,14), 52 by 52.
  return inflated({world.X * scale, world.Y * scale, world.Width * scale, world.Height * scale}, reach);
}

toolkit::Rect strokeRun::PaintBounds() const {
  // An emptied run still holds its former box in bounds_, so the flag has to be asked first.
  if (empty_) return {};
  const toolkit::Rect local = toLocal(bounds_);
  return {Position().X + local.X, Position().Y + local.Y, local.Width, local.Height};
}

void strokeRun::followView() {
  if (Position() != canvas_.View().Offset) Move(canvas_.View().Offset);
}

void strokeRun::Changed(const Rect& world) {
  followView();
  // While the run is empty the old box means nothing, so it is replaced; uniting with it would
  // stretch the bounds over ground with no strokes.
  bounds_ = empty_ ? world : model::BoxUnion(bounds_, world);
  empty_ = false;
  if (!Visible()) Show();
  InvalidateArea(toLocal(world));
}

void strokeRun::Rebound() {
  followView();
  empty_ = true;
  const auto& items = canvas_.Day().Items();
  // upper_bound steps past the lower key itself, and as keys ascend, the first one not held ends
  // the walk. Cards met on the way are skipped.
  for (auto it = items.upper_bound(after_); it != items.end() && Holds(it->first); ++it) {
    const auto* stroke = std::get_if<model::Stroke>(&it->second);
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

void strokeRun::Paint(cairo_t* cr) const {
  if (empty_) return;
  double x1, y1, x2, y2;
  cairo_clip_extents(cr, &x1, &y1, &x2, &y2);
  const float scale = canvas_.View().Scale;
  // In world units, one screen pixel is 1 / scale: at scale 0.5 and width 2.5 the reach is 4.5.
  // Without this margin, a segment just outside the clip would lose the glow that reaches into it.
  const float reach = canvas_.StrokeWidth + 1 / scale;
  const Rect world = inflated({float(x1 / scale), float(y1 / scale), float((x2 - x1) / scale), float((y2 - y1) / scale)},
                              reach);
  if (!model::BoxesMeet(world, bounds_)) return;
  cairo_matrix_t toDevice;
  cairo_get_matrix(cr, &toDevice);
  double dx = 0, dy = 0;
  cairo_surface_get_device_offset(cairo_get_target(cr), &dx, &dy);
  toDevice.x0 += dx;
  toDevice.y0 += dy;
  Polylines lines = collect(*this, world, toDevice);
  if (lines.Points.empty()) return;
  // Taking xx alone as the scale relies on a matrix that scales both axes alike and does not
  // rotate. A stroke width of 2.5 at view scale 2 and device scale 1 gives a half width of 2.5 for
  // the line and 5 for the glow.
  const double deviceScale = toDevice.xx;
  const float lineHalfWidth = float(0.5 * canvas_.StrokeWidth * scale * deviceScale);
  drawPolylines(cr, lines, 2 * lineHalfWidth, lineHalfWidth, canvas_.StrokeColor);
}

namespace {

Polylines collect(const strokeRun& run, const Rect& world, const cairo_matrix_t& toDevice) {
  const model::Day& day = run.Canvas().Day();
  const float scale = run.Canvas().View().Scale;
  const Rect& bounds = run.WorldBounds();
  Polylines lines;
  // A small area asks the index; one that covers much of the run walks the run's strokes instead.
  const double share = double(world.Width) * world.Height / std::max(1.0, double(bounds.Width) * bounds.Height);
  // With bounds of 1000 by 1000, a 400 by 400 area has a share of 0.16 and uses the index, while
  // 600 by 600 has 0.36 and walks. The floor of 1.0 avoids dividing by zero when the strokes form
  // a flat line.
  if (share < 0.25) {
    const auto hits = day.ItemsMeeting(world);
    for (size_t i = 0; i < hits.size(); ++i) {
      const model::IndexEntry& e = hits[i];
      // The index answers for the whole day, so cards and strokes of other key ranges are dropped
      // here.
      if (e.Part == model::IndexEntry::WholeItem || !run.Holds(e.Key)) continue;
      const auto& segments = day.FindStroke(e.Key)->Segments;
      // The index can leave out segments in between, so matching keys are not enough. For hits on
      // parts 3, 4 and 7 of one stroke, 4 joins 3 if their ends meet, and 7 starts a new polyline.
      const bool continues = i > 0 && hits[i - 1].Key == e.Key && hits[i - 1].Part + 1 == e.Part &&
                             segments[e.Part - 1].P2 == segments[e.Part].P1;
      lines.Add(segments[e.Part], continues, toDevice, scale);
    }
  } else {
    const auto& items = day.Items();
    for (auto it = items.upper_bound(run.After()); it != items.end() && run.Holds(it->first); ++it) {
      const auto* stroke = std::get_if<model::Stroke>(&it->second);
      if (!stroke || stroke->Segments.empty()) continue;
      auto box = StrokeBounds(stroke->Segments);
      // The test is per stroke: one whose box meets the area is added with all its segments, and
      // the clip cuts off the rest when drawing.
      if (!box || !model::BoxesMeet(*box, world)) continue;
      for (size_t i = 0; i < stroke->Segments.size(); ++i) {
        const bool continues = i > 0 && stroke->Segments[i - 1].P2 == stroke->Segments[i].P1;
        lines.Add(stroke->Segments[i], continues, toDevice, scale);
      }
      lines.Finish();  // the next stroke starts a polyline of its own
    }
  }
  // Closes the last polyline from the index branch; after the walk it is already closed and
  // nothing is added.
  lines.Finish();
  return lines;
}

}  // namespace

}  // namespace sorvel::canvas
