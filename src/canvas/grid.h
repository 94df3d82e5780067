// The grid behind the canvas: dashed lines a whole number of cells apart through the world origin,
// computed pixel by pixel into a tile that repeats across the sheet.
#pragma once

#include <cairo.h>

#include "geometry/view_transform.h"
#include "toolkit/geometry.h"
#include "toolkit/image.h"
#include "toolkit/scene_object.h"

namespace sorvel::canvas {

class SorvelCanvas;

// Lines closer than this many device pixels would turn the sheet solid grey.
inline constexpr double MinLinePitchPixels = 8;

// A grid cell in screen units: gridSize world units at the canvas scale, at least 1.
double CellUnits(int gridSize, float scale);

// Screen units between drawn lines: the cell times the smallest power of two that puts lines at
// least MinLinePitchPixels apart, so the drawn lines stay on world multiples of the cell.
// deviceScale <= 0 counts as 1.
double LineSpacing(double cellUnits, double deviceScale);

// Fills the image by the grid's pixel rule, with a line through its top-left pixel. Lines are
// LineSpacing apart; a line covers the pixels less than one screen unit from it; dashes are a
// tenth of the line spacing drawn, a tenth left out. deviceScale <= 0 counts as 1.
void FillGrid(toolkit::Image& image, double deviceScale, double cellUnits, toolkit::Color lineColor,
              toolkit::Color bgColor);

// Side of a square tile that repeats the grid seamlessly: a whole number of line spacings `pitch`
// (device pixels) at least `atLeast` pixels long. When no whole number of spacings comes within a
// hundredth of a pixel of a whole pixel count, the tile is made longer so the seam shows rarely.
int TileSide(double pitch, int atLeast);

// Makes `tile` the repeating tile of a grid whose cell is `cellUnits` screen units, for drawing at
// `deviceScale` pixels per unit.
void MakeGridTile(toolkit::Image& tile, double deviceScale, double cellUnits, toolkit::Color lineColor,
                  toolkit::Color bgColor);
// Device pixels per user unit in the context (1 where that is unset or degenerate).
double DeviceScaleOf(cairo_t* cr);
// Covers the clip with the tile, repeated from the context's user origin (rounded to whole device
// pixels, so lines stay sharp). An opaque tile is copied rather than blended.
void PaintGridTile(cairo_t* cr, const toolkit::Image& tile, bool opaque);
// The grid of `gridSize` world units seen through `view`, over the context's clip.
void PaintGrid(cairo_t* cr, const geometry::ViewTransform& view, int gridSize, toolkit::Color lineColor,
               toolkit::Color bgColor);

// The canvas's grid as a scene object. It sits at the world origin on screen and covers the whole
// plane, so a pan only moves it and it moves with the strokes and cards drawn over it. Its tile is
// made for the device scale it is drawn at and the canvas's scale, and kept while those stay.
class GridPattern : public toolkit::SceneObject {
 public:
  GridPattern(const SorvelCanvas& canvas, int gridSize, toolkit::Color lineColor, toolkit::Color bgColor);

  void Paint(cairo_t* cr) const override;
  toolkit::Rect PaintBounds() const override;

  // How many times a tile was made; lets callers check that a change did not make one.
  int Generations() const { return generations_; }

 private:
  const toolkit::Image& TileFor(double deviceScale) const;

  const SorvelCanvas& canvas_;  // owns the pattern, so outlives it
  int gridSize_;
  toolkit::Color lineColor_, bgColor_;
  mutable toolkit::Image tile_;
  mutable double tileDeviceScale_ = 0, tileCellUnits_ = 0;
  mutable int generations_ = 0;
};

}  // namespace sorvel::canvas
