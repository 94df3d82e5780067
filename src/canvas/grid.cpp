#include "canvas/grid.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "canvas/canvas.h"
#include "toolkit/window.h"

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

double RasterPeriod(double cellUnits, double deviceScale) {
  return LineSpacing(cellUnits, std::min(1.0, effectiveDeviceScale(deviceScale)));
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

std::shared_ptr<toolkit::RasterShape> BoxGridPattern(const SorvelCanvas& c, int gridSize, toolkit::Color lineColor,
                                                     toolkit::Color bgColor) {
  const SorvelCanvas* canvas = &c;  // the canvas owns the raster, so it outlives it
  return std::make_shared<toolkit::RasterShape>([=](toolkit::Image& image) {
    // The toolkit regenerates the raster when its pixel size changes, which a new device scale
    // does before any layout of the canvas may have taken it: ask the window being drawn.
    const toolkit::Window* window = canvas->GetWindow();
    const double deviceScale = window ? window->Scale() : canvas->DeviceScale;
    FillGrid(image, deviceScale, CellUnits(gridSize, canvas->Scale), lineColor, bgColor);
  });
}

}  // namespace sorvel::canvas
