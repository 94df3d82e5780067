#include "sheet/card/painter.h"


#include <algorithm>
#include <array>
#include <cmath>
#include <initializer_list>
#include <memory>
#include <numbers>
#include <utility>
#include <vector>

#include "sheet/card/due_clock.h"
#include "sheet/card/style.h"
#include "theme/palette.h"
#include "toolkit/shapes.h"
#include "toolkit/text.h"

namespace sorvel::sheet::card {
namespace {

// A ticked item reads as done: its label and ring dimmed.
constexpr toolkit::Color DoneInk{255, 255, 255, 140};
constexpr toolkit::Color SelectionFill{100, 150, 255, 120};
constexpr toolkit::Color ScrollBarInk{255, 255, 255, 110};

void setInk(cairo_t* cr, toolkit::Color c) {
  cairo_set_source_rgba(cr, c.R / 255.0, c.G / 255.0, c.B / 255.0, c.A / 255.0);
}

void fill(cairo_t* cr, toolkit::Color c) {
  setInk(cr, c);
  cairo_fill(cr);
}

bool ringed(model::LineKind kind) {
  return kind == model::LineKind::Unticked || kind == model::LineKind::Ticked || kind == model::LineKind::Carried;
}

// A label that reads as finished here: done, or carried to a later day.
bool dimmed(model::LineKind kind) { return kind == model::LineKind::Ticked || kind == model::LineKind::Carried; }

// The ring, with a dot when ticked or an arrow when carried forward.
void paintRing(cairo_t* cr, model::LineKind kind, const toolkit::Rect& ring) {
  const toolkit::Color ink = dimmed(kind) ? DoneInk : theme::InkWhite;
  const double cx = ring.X + ring.Width / 2, cy = ring.Y + ring.Height / 2;
  cairo_new_path(cr);
  cairo_arc(cr, cx, cy, (ring.Width - CheckRingWidth) / 2, 0, 2 * 3.14159265358979);
  cairo_set_line_width(cr, CheckRingWidth);
  setInk(cr, ink);
  cairo_stroke(cr);
  if (kind == model::LineKind::Ticked) {
    cairo_arc(cr, cx, cy, ring.Width / 2 - CheckDotInset, 0, 2 * 3.14159265358979);
    fill(cr, ink);
  } else if (kind == model::LineKind::Carried) {
    const double reach = ring.Width / 2 - CheckDotInset - 1;
    cairo_move_to(cr, cx - reach, cy);
    cairo_line_to(cr, cx + reach, cy);
    cairo_move_to(cr, cx + reach / 5, cy - reach * 0.75);
    cairo_line_to(cr, cx + reach, cy);
    cairo_line_to(cr, cx + reach / 5, cy + reach * 0.75);
    cairo_set_line_width(cr, CheckRingWidth * 0.75);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
  }
}

// Positions selected on the row, as spans of the visual row: in a mixed row one logical stretch
// may fall in several places.
void paintSelection(cairo_t* cr, const CardTextLayout& layout, const VisualRow& row, const RowsState& state) {
  const int64_t from = std::max(state.SelectionBegin, row.Begin);
  const int64_t to = std::min(state.SelectionEnd, row.End);
  std::vector<std::pair<float, float>> spans;
  for (int64_t k = from; k < to; ++k) {
    const float a = row.Stops[k - row.Begin], b = row.Stops[k + 1 - row.Begin];
    spans.emplace_back(std::min(a, b), std::max(a, b));
  }
  // A selected line feed shows as a little room past the row's end.
  const bool feed = state.SelectionEnd > row.End && state.SelectionBegin <= row.End &&
                    row.End == layout.Lines[row.Line].End && &row != &layout.Rows.back();
  if (feed) {
    const float end = row.Stops[row.End - row.Begin];
    spans.emplace_back(layout.Lines[row.Line].RightToLeft ? end - RowTextSize / 3 : end,
                       layout.Lines[row.Line].RightToLeft ? end : end + RowTextSize / 3);
  }
  std::ranges::sort(spans);
  for (size_t i = 0; i < spans.size();) {
    float left = spans[i].first, right = spans[i].second;
    for (++i; i < spans.size() && spans[i].first <= right + 0.01f; ++i) right = std::max(right, spans[i].second);
    cairo_rectangle(cr, row.X + left, row.Y, right - left, layout.RowHeight);
  }
  fill(cr, SelectionFill);
}

void paintScrollBar(cairo_t* cr, float rowsHeight, float scrollY, toolkit::Extent room, const toolkit::Theme& theme) {
  if (rowsHeight <= room.Height || room.Height <= 0) return;
  const float thickness = theme.Size(toolkit::sizes::ScrollBar);
  const float length = std::max(thickness * 2, room.Height * room.Height / rowsHeight);
  const float top = (room.Height - length) * std::clamp(scrollY / (rowsHeight - room.Height), 0.0f, 1.0f);
  // Light on the dark card, so it shows there is more.
  toolkit::RectShape bar(ScrollBarInk);
  bar.SetCornerRadius(thickness / 2);
  bar.Resize({thickness, length});
  cairo_save(cr);
  cairo_translate(cr, room.Width + CardPadding / 2 - thickness / 2, top);
  bar.Paint(cr);
  cairo_restore(cr);
}

// Where a device coordinate lands on the pixel grid. The widget and the painter reach a corner
// through different sums, so one that lies on half a pixel may come out a rounding error either
// side of it; the hair of slack sends both the same way.
double onPixelGrid(double deviceCoordinate) { return std::floor(deviceCoordinate + 0.5 + 1e-3); }

// The four rounded corners of a face whose sides lie on `box` (device pixels: left, top, right,
// bottom), each `radius` pixels square. One corner is composed, fill and edge together, and copied
// mirrored to the others: each pixel then reaches the target in one step, the same whether it lands
// on the sheet or first on a transparent layer that is laid on the sheet later.
// The top-left corner tile of a face of `radius` pixels in `fillColor`. Tiles are kept per thread:
// a day zoomed far out paints thousands of faces in a few colours and one radius.
cairo_surface_t* cornerTile(int radius, toolkit::Color fillColor) {
  struct keptTile {
    int Radius;
    toolkit::Color Fill;
    std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)> Tile;
  };
  // Eight card colours at the few radii of the zooms in use.
  constexpr size_t KeptTiles = 32;
  thread_local std::vector<keptTile> kept;
  for (const keptTile& k : kept) {
    if (k.Radius == radius && k.Fill == fillColor) return k.Tile.get();
  }
  if (kept.size() == KeptTiles) kept.clear();
  cairo_surface_t* tile = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, radius, radius);
  cairo_t* tileCr = cairo_create(tile);
  cairo_arc(tileCr, radius, radius, radius, 0, 2 * std::numbers::pi);
  fill(tileCr, fillColor);
  cairo_arc(tileCr, radius, radius, radius - 0.5, 0, 2 * std::numbers::pi);
  cairo_set_line_width(tileCr, 1);
  setInk(tileCr, theme::CardEdge);
  cairo_stroke(tileCr);
  cairo_destroy(tileCr);
  kept.push_back({radius, fillColor, {tile, &cairo_surface_destroy}});
  return tile;
}

void paintCorners(cairo_t* cr, std::array<int, 4> box, int radius, toolkit::Color fillColor) {
  cairo_surface_t* tile = cornerTile(radius, fillColor);
  const auto [left, top, right, bottom] = box;
  for (const bool atRight : {false, true}) {
    for (const bool atBottom : {false, true}) {
      cairo_pattern_t* pattern = cairo_pattern_create_for_surface(tile);
      cairo_pattern_set_filter(pattern, CAIRO_FILTER_NEAREST);
      cairo_matrix_t mirror;
      cairo_matrix_init(&mirror, atRight ? -1 : 1, 0, 0, atBottom ? -1 : 1, atRight ? right : -left,
                        atBottom ? bottom : -top);
      cairo_pattern_set_matrix(pattern, &mirror);
      cairo_set_source(cr, pattern);
      cairo_rectangle(cr, atRight ? right - radius : left, atBottom ? bottom - radius : top, radius, radius);
      cairo_fill(cr);
      cairo_pattern_destroy(pattern);
    }
  }
}

// A vector picture (a PDF) has no pixel grid to meet, and pieces laid side by side there leave
// hairline seams where a viewer smooths their edges: the face is one rounded path instead, its edge
// one device unit wide just inside it.
void paintVectorFace(cairo_t* cr, const toolkit::Rect& area, float cornerRadius, const CardFace& face) {
  const double radius = std::clamp(double(cornerRadius), 0.0, std::min(area.Width, area.Height) / 2.0);
  cairo_save(cr);
  toolkit::RoundedRectPath(cr, area.X, area.Y, area.Width, area.Height, radius);
  fill(cr, face.Fill);
  double edge = 1, unused = 0;
  cairo_device_to_user_distance(cr, &edge, &unused);
  edge = std::abs(edge);
  const double inset = edge / 2;
  if (area.Width > edge && area.Height > edge) {
    toolkit::RoundedRectPath(cr, area.X + inset, area.Y + inset, area.Width - edge, area.Height - edge, std::max(0.0, radius - inset));
    cairo_set_line_width(cr, edge);
    setInk(cr, theme::CardEdge);
    cairo_stroke(cr);
  }
  if (face.OutlineWidth > 0 && face.Outline.A > 0) {
    toolkit::RectShape ring(toolkit::Transparent);
    ring.SetStrokeColor(face.Outline);
    ring.SetStrokeWidth(face.OutlineWidth);
    ring.SetCornerRadius(float(radius));
    ring.Resize({area.Width, area.Height});
    cairo_translate(cr, area.X, area.Y);
    ring.Paint(cr);
  }
  cairo_restore(cr);
}

}  // namespace

void PaintCardFace(cairo_t* cr, const toolkit::Rect& area, float cornerRadius, const CardFace& face) {
  if (cairo_surface_get_type(cairo_get_target(cr)) != CAIRO_SURFACE_TYPE_IMAGE) {
    paintVectorFace(cr, area, cornerRadius, face);
    return;
  }
  double x0 = area.X, y0 = area.Y, x1 = area.X + area.Width, y1 = area.Y + area.Height;
  cairo_user_to_device(cr, &x0, &y0);
  cairo_user_to_device(cr, &x1, &y1);
  double radius = cornerRadius, outline = face.OutlineWidth, unused = 0;
  cairo_user_to_device_distance(cr, &radius, &unused);
  cairo_user_to_device_distance(cr, &outline, &unused);
  const int left = int(onPixelGrid(std::min(x0, x1))), right = int(onPixelGrid(std::max(x0, x1)));
  const int top = int(onPixelGrid(std::min(y0, y1))), bottom = int(onPixelGrid(std::max(y0, y1)));
  if (right <= left || bottom <= top) return;
  const int corner = std::min(int(onPixelGrid(std::abs(radius))), std::min(right - left, bottom - top) / 2);
  // The rows where the left and right sides run straight: between the corners, and never the top
  // or bottom edge's own row.
  const int straight = std::max(corner, 1);
  cairo_save(cr);
  cairo_identity_matrix(cr);
  const auto blocks = [cr](std::initializer_list<std::array<int, 4>> spans, toolkit::Color color) {
    for (const auto& [x, y, xEnd, yEnd] : spans)
      if (xEnd > x && yEnd > y) cairo_rectangle(cr, x, y, xEnd - x, yEnd - y);
    fill(cr, color);
  };
  blocks({{left + corner, top, right - corner, top + 1},
          {left + corner, bottom - 1, right - corner, bottom},
          {left, top + straight, left + 1, bottom - straight},
          {right - 1, top + straight, right, bottom - straight}},
         theme::CardEdge);
  blocks({{left + 1, top + straight, right - 1, bottom - straight},
          {left + corner, top + 1, right - corner, top + straight},
          {left + corner, bottom - straight, right - corner, bottom - 1}},
         face.Fill);
  if (corner > 0) paintCorners(cr, {left, top, right, bottom}, corner, face.Fill);
  if (face.OutlineWidth > 0 && face.Outline.A > 0) {
    toolkit::RectShape ring(toolkit::Transparent);
    ring.SetStrokeColor(face.Outline);
    ring.SetStrokeWidth(float(std::abs(outline)));
    ring.SetCornerRadius(float(corner));
    ring.Resize({float(right - left), float(bottom - top)});
    cairo_translate(cr, left, top);
    ring.Paint(cr);
  }
  cairo_restore(cr);
}

void PaintMarker(cairo_t* cr, model::LineKind kind, int64_t number, float x, float rowTop, float rowHeight, float textTop,
                 const toolkit::TextStyle& style, const toolkit::Theme& theme) {
  if (ringed(kind)) {
    toolkit::Rect ring = RingArea(rowTop, rowHeight);
    ring.X = x;
    paintRing(cr, kind, ring);
  } else if (kind == model::LineKind::Bullet || kind == model::LineKind::Numbered) {
    const std::string prefix = kind == model::LineKind::Bullet ? std::string(BulletPrefix) : NumberPrefix(number);
    toolkit::DrawText(cr, prefix, RowTextSize, style, theme::InkWhite, {x, rowTop + textTop}, theme);
  }
}

void PaintRows(cairo_t* cr, const CardTextLayout& layout, const RowsState& state, toolkit::Extent room,
               const toolkit::Theme& theme) {
  if (room.Width <= 0 || room.Height <= 0) return;
  cairo_save(cr);
  paintScrollBar(cr, layout.Height, state.ScrollY, room, theme);
  // Glyphs may reach a little past their row; the clip keeps them off the card's padding edge only.
  cairo_rectangle(cr, -CardPadding / 2, 0, room.Width + CardPadding / 2, room.Height);
  cairo_clip(cr);
  cairo_translate(cr, 0, -state.ScrollY);
  for (const VisualRow& row : layout.Rows) {
    if (row.Y + layout.RowHeight < state.ScrollY || row.Y > state.ScrollY + room.Height) continue;
    const LaidLine& line = layout.Lines[row.Line];
    const bool firstRow = &row == &layout.Rows[line.FirstRow];
    if (state.SelectionBegin < state.SelectionEnd) paintSelection(cr, layout, row, state);
    const bool done = dimmed(line.Kind);
    if (firstRow) {
      const float markerX = ringed(line.Kind) ? line.Ring.X : line.RightToLeft ? row.X + row.Width : line.Indent;
      PaintMarker(cr, line.Kind, line.Number, markerX, row.Y, layout.RowHeight, layout.TextTop, RowStyle(line), theme);
      if (ShowsDueClock(line, row)) PaintDueClock(cr, room.Width, row.Y, layout.RowHeight);
    }
    toolkit::DrawText(cr, row.Text, RowTextSize, RowStyle(line), done ? DoneInk : theme::InkWhite,
                      {row.X, row.Y + layout.TextTop}, theme);
  }
  if (state.Caret) {
    const toolkit::Point at = CaretPoint(layout, *state.Caret);
    cairo_rectangle(cr, at.X - CaretWidth / 2, at.Y + 1, CaretWidth, layout.RowHeight - 2);
    fill(cr, theme::InkWhite);
  }
  cairo_restore(cr);
}

void PaintCard(cairo_t* cr, const model::Card& card, const geometry::ViewTransform& view, const toolkit::Theme& theme) {
  const geometry::Rect screen = view.AreaToScreen(card.Area);
  cairo_save(cr);
  cairo_translate(cr, screen.X, screen.Y);
  cairo_scale(cr, view.Scale, view.Scale);
  PaintCardFace(cr, {0, 0, card.Area.Width, card.Area.Height}, CardCornerRadius, {.Fill = FaceColor(card.ColorIndex)});
  const toolkit::Extent room{card.Area.Width - 2 * CardPadding, card.Area.Height - 2 * CardPadding};
  if (room.Width > 0 && room.Height > 0) {
    cairo_translate(cr, CardPadding, CardPadding);
    PaintRows(cr, LayOutCardText(card.Text, room.Width, theme), {}, room, theme);
  }
  cairo_restore(cr);
}

}  // namespace sorvel::sheet::card
