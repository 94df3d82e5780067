// The grid raster behind the canvas: dashed lines a whole number of cells apart, drawn from the
// raster's top-left corner, computed pixel by pixel.
#pragma once

#include <memory>

#include "toolkit/geometry.h"
#include "toolkit/image.h"
#include "toolkit/shapes.h"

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

// The span the raster is placed by: it is two of them larger than the canvas and sits at the pan
// offset's remainder of one. Taken at device scale 1 or the given one, whichever is lower, so the
// line spacing at any higher device scale divides it: a device scale that reaches the raster
// before the next layout still finds its lines on the world grid.
double RasterPeriod(double cellUnits, double deviceScale);

// Fills the image by the grid's pixel rule. Lines are LineSpacing apart; a line covers the pixels
// less than one screen unit from it; dashes are a tenth of the line spacing drawn, a tenth left
// out. deviceScale <= 0 counts as 1.
void FillGrid(toolkit::Image& image, double deviceScale, double cellUnits, toolkit::Color lineColor,
              toolkit::Color bgColor);

// The canvas's grid raster: cells of CellUnits(gridSize, the canvas's Scale), generated at the
// device scale of the window it is drawn into (the canvas's DeviceScale outside a window).
std::shared_ptr<toolkit::RasterShape> BoxGridPattern(const SorvelCanvas& c, int gridSize, toolkit::Color lineColor,
                                                     toolkit::Color bgColor);

}  // namespace sorvel::canvas
