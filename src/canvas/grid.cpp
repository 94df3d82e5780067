#include "canvas/grid.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "canvas/canvas.h"
#include "toolkit/object_group.h"

namespace sorvel::canvas {
namespace {

uint32_t pack(toolkit::Color c) {
  // Premultiplied ARGB32; the grid's colours are opaque, but stay correct for any alpha.
  auto pm = [&](uint8_t v) { return uint32_t(v * c.A + 127) / 255; };
  return uint32_t(c.A) << 24 | pm(c.R) << 16 | pm(c.G) << 8 | pm(c.B);
}

// An unset device scale (<= 0) counts as 1.
double effectiveDeviceScale(double deviceScale) { return deviceScale > 0 ? deviceScale : 1; }

}  // namespace

double CellUnits(int gridSize, float scale) { return std::max(1.0, double(gridSize) * scale); }

double LineSpacing(double cellUnits, double deviceScale) {
  const double devScale = effectiveDeviceScale(deviceScale);
  double spacing = cellUnits;
  if (spacing > 0) {
    while (spacing * devScale < MinLinePitchPixels) spacing *= 2;
  }
  return spacing;
}

void FillGrid(toolkit::Image& image, double deviceScale, double cellUnits, toolkit::Color lineColor,
              toolkit::Color bgColor) {
  const double devScale = effectiveDeviceScale(deviceScale);
  const double spacing = LineSpacing(cellUnits, devScale);
  const double pitch = spacing * devScale;
  const double dashUnits = spacing / 10;
  const int width = image.Width(), height = image.Height();
  // A float canvas scale leaves pixels a hair inside a line's reach; lines keep one width.
  const double reach = devScale - 1e-3;
  auto onLine = [&](int v) { return std::fabs(std::remainder(double(v), pitch)) < reach; };
  auto dashDrawn = [&](int v) { return int64_t(std::fabs(v / devScale) / dashUnits) % 2 == 0; };
  // The rule separates by axis: whether a pixel lies on a line, and whether its dash is drawn,
  // depend on one coordinate each. So every row is one of four patterns, chosen by the row's own
  // two flags, and rows are copied rather than computed.
  const uint32_t line = pack(lineColor), bg = pack(bgColor);
  std::vector<uint32_t> patterns[2][2];  // [row on a line][row's dash drawn]
  for (auto& byDash : patterns)
    for (auto& p : byDash) p.resize(width);
  for (int x = 0; x < width; ++x) {
    const bool colOnLine = onLine(x), colDash = dashDrawn(x);
    for (int rowOnLine = 0; rowOnLine < 2; ++rowOnLine) {
      for (int rowDash = 0; rowDash < 2; ++rowDash) {
        bool lit = (colOnLine && rowDash) || (rowOnLine && colDash);
        patterns[rowOnLine][rowDash][x] = lit ? line : bg;
      }
    }
  }
  uint32_t* row = image.Data();
  for (int y = 0; y < height; ++y, row += width) {
    std::copy_n(patterns[onLine(y)][dashDrawn(y)].data(), width, row);
  }
}

int TileSide(double pitch, int atLeast) {
  const int first = std::max(1, int(std::ceil(atLeast / pitch)));
  for (int n = first; n < first + 64; ++n) {
    const double side = n * pitch;
    if (std::fabs(side - std::round(side)) < 0.01) return int(std::round(side));
  }
  return int(std::round(std::ceil(4096 / pitch) * pitch));
}

void MakeGridTile(toolkit::Image& tile, double deviceScale, double cellUnits, toolkit::Color lineColor,
                  toolkit::Color bgColor) {
  // Wide enough that repeating it across a window takes a few copies per row, not dozens.
  const int side = TileSide(LineSpacing(cellUnits, deviceScale) * deviceScale, 256);
  tile.Reset(side, side);
  FillGrid(tile, deviceScale, cellUnits, lineColor, bgColor);
}

double DeviceScaleOf(cairo_t* cr) {
  double sx = 1, sy = 0;
  cairo_user_to_device_distance(cr, &sx, &sy);
  return effectiveDeviceScale(std::hypot(sx, sy));
}

void PaintGridTile(cairo_t* cr, const toolkit::Image& tile, bool opaque) {
  double ox = 0, oy = 0;
  cairo_user_to_device(cr, &ox, &oy);
  // Brought within one tile of the origin, where the pattern's fixed-point coordinates are exact.
  ox = std::fmod(std::round(ox), tile.Width());
  oy = std::fmod(std::round(oy), tile.Height());
  cairo_surface_t* surface = cairo_image_surface_create_for_data(
      reinterpret_cast<unsigned char*>(const_cast<uint32_t*>(tile.Data())),
      opaque ? CAIRO_FORMAT_RGB24 : CAIRO_FORMAT_ARGB32, tile.Width(), tile.Height(), tile.StrideBytes());
  cairo_save(cr);
  cairo_identity_matrix(cr);
  cairo_set_source_surface(cr, surface, ox, oy);
  cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_REPEAT);
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
  cairo_paint(cr);
  cairo_restore(cr);
  cairo_surface_destroy(surface);
}

void PaintGrid(cairo_t* cr, const geometry::ViewTransform& view, int gridSize, toolkit::Color lineColor,
               toolkit::Color bgColor) {
  const double deviceScale = DeviceScaleOf(cr);
  toolkit::Image tile;
  MakeGridTile(tile, deviceScale, CellUnits(gridSize, view.Scale), lineColor, bgColor);
  cairo_save(cr);
  cairo_translate(cr, view.Offset.X, view.Offset.Y);
  PaintGridTile(cr, tile, lineColor.A == 255 && bgColor.A == 255);
  cairo_restore(cr);
}

GridPattern::GridPattern(const SorvelCanvas& canvas, int gridSize, toolkit::Color lineColor, toolkit::Color bgColor)
    : canvas_(canvas), gridSize_(gridSize), lineColor_(lineColor), bgColor_(bgColor) {}

toolkit::Rect GridPattern::PaintBounds() const { return toolkit::Unbounded; }

const toolkit::Image& GridPattern::TileFor(double deviceScale) const {
  const double cell = CellUnits(gridSize_, canvas_.View().Scale);
  if (tile_.Width() > 0 && deviceScale == tileDeviceScale_ && cell == tileCellUnits_) return tile_;
  MakeGridTile(tile_, deviceScale, cell, lineColor_, bgColor_);
  tileDeviceScale_ = deviceScale;
  tileCellUnits_ = cell;
  ++generations_;
  return tile_;
}

void GridPattern::Paint(cairo_t* cr) const {
  PaintGridTile(cr, TileFor(DeviceScaleOf(cr)), lineColor_.A == 255 && bgColor_.A == 255);
}

}  // namespace sorvel::canvas
