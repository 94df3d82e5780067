#include "sheet/stroke/painter.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <optional>

#include "sheet/stroke/bounds.h"
#include "theme/palette.h"
#include "toolkit/capsule_raster.h"
#include "toolkit/capsule_raster_pool.h"

namespace sorvel::sheet::stroke {
namespace {

void setColor(cairo_t* cr, toolkit::Color c) {
  cairo_set_source_rgba(cr, c.R / 255.0, c.G / 255.0, c.B / 255.0, c.A / 255.0);
}

// A run's points are checked one by one, so a long run costs more than it saves.
constexpr size_t MaxRun = 8;

// Whether the line from `from` to `to` passes within `tolerance` of every point of `run`.
bool coveredBy(const std::vector<toolkit::Point>& run, toolkit::Point from, toolkit::Point to, float tolerance) {
  if (run.empty()) return true;
  if (run.size() >= MaxRun) return false;
  const float dx = to.X - from.X, dy = to.Y - from.Y, length2 = dx * dx + dy * dy;
  for (const toolkit::Point& p : run) {
    const float px = p.X - from.X, py = p.Y - from.Y;
    const float t = length2 > 0 ? std::clamp((px * dx + py * dy) / length2, 0.0f, 1.0f) : 0;
    const float ex = px - t * dx, ey = py - t * dy;
    if (ex * ex + ey * ey > tolerance * tolerance) return false;
  }
  return true;
}

}  // namespace

void Polylines::Add(const model::Segment& s, bool continues, const cairo_matrix_t& toDevice, float scale) {
  auto device = [&](geometry::Point p) {
    double x = p.X * scale, y = p.Y * scale;
    cairo_matrix_transform_point(&toDevice, &x, &y);
    return toolkit::Point{float(x), float(y)};
  };
  if (!continues) {
    keepRun();
    if (!Points.empty() && (Ends.empty() || Ends.back() != Points.size())) Ends.push_back(uint32_t(Points.size()));
    Points.push_back(device(s.P1));
    Looks.push_back(look);
  }
  const toolkit::Point next = device(s.P2);
  if (Tolerance <= 0 || !coveredBy(run, Points.back(), next, Tolerance)) keepRun();
  run.push_back(next);
}

bool Polylines::UseInk(const model::Stroke& stroke, size_t segment) {
  const Ink ink = InkOf(stroke, segment);
  if (!Inks.empty() && Inks[look] == ink) return false;
  const int64_t colorIndex =
      segment < stroke.SegmentInks.size() ? stroke.SegmentInks[segment].ColorIndex : stroke.ColorIndex;
  // Widths are drawn to a sixteenth of a unit, so a day holds a few hundred inks at most.
  look = lookFor(uint64_t(InkSlot(colorIndex)) << 32 | uint32_t(ink.Width * 16), ink);
  return true;
}

uint16_t Polylines::lookFor(uint64_t key, const Ink& ink) {
  auto [it, isNew] = lookOfKey.emplace(key, uint16_t(Inks.size()));
  if (isNew) {
    Inks.push_back(ink);
    inkKeys.push_back(key);
  }
  return it->second;
}

void Polylines::Append(const Polylines& other) {
  std::vector<uint16_t> looks;
  looks.reserve(other.Inks.size());
  for (size_t i = 0; i < other.Inks.size(); ++i) looks.push_back(lookFor(other.inkKeys[i], other.Inks[i]));
  const auto base = uint32_t(Points.size());
  Points.insert(Points.end(), other.Points.begin(), other.Points.end());
  for (uint32_t end : other.Ends) Ends.push_back(base + end);
  for (uint16_t otherLook : other.Looks) Looks.push_back(looks[otherLook]);
}

void Polylines::AddStroke(const model::Stroke& stroke, const cairo_matrix_t& toDevice, float scale) {
  UseInk(stroke);
  const std::vector<model::Segment>& segments = stroke.Segments;
  for (size_t i = 0; i < segments.size(); ++i) {
    // A segment in another ink than the one before starts a polyline of its own.
    const bool newInk = !stroke.SegmentInks.empty() && UseInk(stroke, i);
    const bool continues = i > 0 && !newInk && segments[i - 1].P2 == segments[i].P1;
    Add(segments[i], continues, toDevice, scale);
  }
  Finish();
}

void Polylines::keepRun() {
  if (!run.empty()) Points.push_back(run.back());
  run.clear();
}

void Polylines::Finish() {
  keepRun();
  if (!Points.empty() && (Ends.empty() || Ends.back() != Points.size())) Ends.push_back(uint32_t(Points.size()));
}

cairo_matrix_t SurfaceMatrix(cairo_t* cr) {
  cairo_matrix_t toDevice;
  cairo_get_matrix(cr, &toDevice);
  return toDevice;
}

namespace {

// The passes every polyline is drawn in, bottom to top.
enum Pass { Glow, Highlight, Line, Passes };

// Each ink's style in each pass, as a StyleTable lays them out; half widths in surface pixels.
std::vector<toolkit::CapsuleStyle> inkStyles(const std::vector<Ink>& inks, float pixelsPerUnit,
                                             std::optional<toolkit::Color> allIn) {
  std::vector<toolkit::CapsuleStyle> styles;
  styles.reserve(inks.size() * Passes);
  const toolkit::CapsuleStyle none{0, toolkit::Transparent};
  for (const Ink& ink : inks) {
    const float halfWidth = 0.5f * ink.Width * pixelsPerUnit;
    toolkit::Color color = ink.Color;
    if (allIn) color = {allIn->R, allIn->G, allIn->B, ink.Color.A};
    if (ink.Highlighter) {
      styles.insert(styles.end(), {none, {halfWidth, color, toolkit::CapEnds::Round}, none});
    } else {
      styles.insert(styles.end(), {{2 * halfWidth, theme::GridBg, toolkit::CapEnds::Flat}, none,
                                   {halfWidth, color, toolkit::CapEnds::Round}});
    }
  }
  return styles;
}

// Strokes the polylines with Cairo's own path, pass by pass; runs of one ink share a path, but each
// highlighter polyline is filled alone, as the rasterizer blends it.
void strokeWithCairo(cairo_t* cr, const Polylines& lines, const std::vector<toolkit::CapsuleStyle>& styles) {
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  for (int pass = 0; pass < Passes; ++pass) {
    // The style of the path built but not stroked yet; one per look, so it tells the looks apart.
    const toolkit::CapsuleStyle* pending = nullptr;
    auto strokePending = [&] {
      if (pending == nullptr) return;
      cairo_set_line_width(cr, 2 * pending->HalfWidth);
      cairo_set_line_cap(cr, pending->Ends == toolkit::CapEnds::Flat ? CAIRO_LINE_CAP_BUTT : CAIRO_LINE_CAP_ROUND);
      setColor(cr, pending->Paint);
      cairo_stroke(cr);
      pending = nullptr;
    };
    uint32_t from = 0;
    for (size_t i = 0; i < lines.Ends.size(); ++i) {
      const uint32_t to = lines.Ends[i];
      const uint16_t look = lines.Looks[i];
      // A polyline added with no ink is drawn by neither path.
      const toolkit::CapsuleStyle* style = look < lines.Inks.size() ? &styles[size_t(look) * Passes + pass] : nullptr;
      if (pending != style || pass == Highlight) strokePending();
      if (style == nullptr) {
        from = to;
        continue;
      }
      if (style->Paint.A != 0 && style->HalfWidth > 0 && from < to) {
        cairo_move_to(cr, lines.Points[from].X, lines.Points[from].Y);
        for (uint32_t p = from + 1; p < to; ++p) cairo_line_to(cr, lines.Points[p].X, lines.Points[p].Y);
        pending = style;
      }
      from = to;
    }
    strokePending();
  }
}

}  // namespace

void DrawInk(cairo_t* cr, const Polylines& lines, float pixelsPerUnit, std::optional<toolkit::Color> allIn) {
  const std::vector<toolkit::CapsuleStyle> styles = inkStyles(lines.Inks, pixelsPerUnit, allIn);
  cairo_surface_t* surface = cairo_get_target(cr);
  cairo_rectangle_list_t* clips = cairo_copy_clip_rectangle_list(cr);
  double dx = 0, dy = 0;
  cairo_surface_get_device_offset(surface, &dx, &dy);
  // The rasterizer places its pixels by whole ones only.
  const bool direct = cairo_surface_get_type(surface) == CAIRO_SURFACE_TYPE_IMAGE &&
                      cairo_image_surface_get_format(surface) == CAIRO_FORMAT_ARGB32 &&
                      clips->status == CAIRO_STATUS_SUCCESS && dx == std::round(dx) && dy == std::round(dy);
  if (direct) {
    cairo_surface_flush(surface);
    const toolkit::PixelTarget target{reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(surface)),
                                      cairo_image_surface_get_width(surface),
                                      cairo_image_surface_get_height(surface),
                                      cairo_image_surface_get_stride(surface) / 4,
                                      -int(dx),
                                      -int(dy)};
    const toolkit::PolylineBatch batch{lines.Points, lines.Ends, lines.Looks};
    for (int i = 0; i < clips->num_rectangles; ++i) {
      const cairo_rectangle_t& r = clips->rectangles[i];
      double x1 = r.x, y1 = r.y, x2 = r.x + r.width, y2 = r.y + r.height;
      cairo_user_to_device(cr, &x1, &y1);
      cairo_user_to_device(cr, &x2, &y2);
      const int px = int(std::floor(std::min(x1, x2))), py = int(std::floor(std::min(y1, y2)));
      const toolkit::PixelRect clip{px, py, int(std::ceil(std::max(x1, x2))) - px, int(std::ceil(std::max(y1, y2))) - py};
      toolkit::DrawPolylines(target, batch, toolkit::StyleTable{styles, Passes}, clip);
    }
    cairo_surface_mark_dirty(surface);
  } else {
    // Device pixels back to user units for Cairo's own path.
    cairo_save(cr);
    cairo_identity_matrix(cr);
    strokeWithCairo(cr, lines, styles);
    cairo_restore(cr);
  }
  cairo_rectangle_list_destroy(clips);
}

namespace {

// Gathers the strokes that meet `world` into `lines` in their order, groups of them on the pooled
// threads at once: a whole day in view is a million points to transform and thin out.
void gatherInParallel(Polylines& lines, std::span<const model::Stroke* const> strokes, const geometry::Rect& world,
                      const geometry::Rect& bounds, const cairo_matrix_t& toDevice, float scale) {
  // Showing the whole day (a fit), every stroke is drawn and none needs its box measured.
  const bool everything = world.X <= bounds.X && world.Y <= bounds.Y && world.Right() >= bounds.Right() &&
                          world.Bottom() >= bounds.Bottom();
  // Enough strokes that a group's own lists cost little beside its work.
  constexpr size_t GroupSize = 256;
  std::vector<Polylines> groups((strokes.size() + GroupSize - 1) / GroupSize);
  std::atomic<size_t> next = 0;
  const auto gather = [&] {
    for (size_t g = next++; g < groups.size(); g = next++) {
      Polylines& group = groups[g];
      group.Tolerance = lines.Tolerance;
      for (const model::Stroke* stroke : strokes.subspan(g * GroupSize, std::min(GroupSize, strokes.size() - g * GroupSize))) {
        if (everything || model::BoxesMeet(*InkBounds(*stroke), world)) group.AddStroke(*stroke, toDevice, scale);
      }
    }
  };
  if (groups.size() > 1) toolkit::capsule_pool::RunShared(gather);
  else gather();
  for (const Polylines& group : groups) lines.Append(group);
}

}  // namespace

Polylines CollectInk(const model::Day& day, const geometry::Rect& world, const geometry::Rect& bounds,
                     const cairo_matrix_t& toDevice, float scale, const model::ItemKeys& leftOut) {
  const auto drawn = [&](model::ItemKey key) { return leftOut.empty() || !leftOut.contains(key); };
  Polylines lines;
  // Half a pixel off changes nothing one can see; zoomed out, it saves most of the work.
  lines.Tolerance = 0.5f;
  // A small area asks the index; one that covers much of the strokes walks them instead.
  const double share = double(world.Width) * world.Height / std::max(1.0, double(bounds.Width) * bounds.Height);
  if (share < 0.25) {
    const auto hits = day.ItemsMeeting(world);
    // Hits come stroke by stroke: one look-up per stroke, not per segment, on a day of thousands.
    const model::Stroke* stroke = nullptr;
    for (size_t i = 0; i < hits.size(); ++i) {
      const model::IndexEntry& e = hits[i];
      if (e.Part == model::IndexEntry::WholeItem || !drawn(e.Key)) continue;
      if (i == 0 || hits[i - 1].Key != e.Key || !stroke) {
        stroke = day.FindStroke(e.Key);
        lines.UseInk(*stroke);
      }
      const auto& segments = stroke->Segments;
      const bool newInk = !stroke->SegmentInks.empty() && lines.UseInk(*stroke, e.Part);
      const bool continues = !newInk && i > 0 && hits[i - 1].Key == e.Key && hits[i - 1].Part + 1 == e.Part &&
                             segments[e.Part - 1].P2 == segments[e.Part].P1;
      lines.Add(segments[e.Part], continues, toDevice, scale);
    }
  } else {
    std::vector<const model::Stroke*> strokes;
    for (const auto& [key, item] : day.Items()) {
      const auto* stroke = std::get_if<model::Stroke>(&item);
      if (stroke && !stroke->Segments.empty() && drawn(key)) strokes.push_back(stroke);
    }
    gatherInParallel(lines, strokes, world, bounds, toDevice, scale);
  }
  lines.Finish();
  return lines;
}

void PaintStrokes(cairo_t* cr, std::span<const model::Stroke> strokes, const geometry::ViewTransform& view,
                  const geometry::Rect& world) {
  cairo_save(cr);
  cairo_translate(cr, view.Offset.X, view.Offset.Y);
  const cairo_matrix_t toDevice = SurfaceMatrix(cr);
  Polylines lines;
  for (const model::Stroke& stroke : strokes) {
    const auto box = InkBounds(stroke);
    if (box && model::BoxesMeet(*box, world)) lines.AddStroke(stroke, toDevice, view.Scale);
  }
  if (!lines.Points.empty()) DrawInk(cr, lines, float(view.Scale * toDevice.xx));
  cairo_restore(cr);
}

}  // namespace sorvel::sheet::stroke
