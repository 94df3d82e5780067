// The grid raster behind the canvas: dashed lines one cell apart, drawn from the raster's
// top-left corner, computed pixel by pixel.
#pragma once

#include <memory>

#include "toolkit/geometry.h"
#include "toolkit/image.h"
#include "toolkit/shapes.h"

namespace sorvel::canvas {

class SorvelCanvas;

// Fills the image by the grid's pixel rule. A line covers the pixels less than one screen unit
// from it; dashes are a tenth of a cell drawn, a tenth left out, so a cell holds five periods.
// deviceScale <= 0 counts as 1.
void FillGrid(toolkit::Image& image, double deviceScale, double cellUnits, toolkit::Color lineColor,
              toolkit::Color bgColor);

// The canvas's grid raster: cell = gridSize × the canvas's Scale screen units (at least 1), at the
// canvas's DeviceScale, both read whenever the image is generated.
std::shared_ptr<toolkit::RasterShape> BoxGridPattern(const SorvelCanvas& c, int gridSize, toolkit::Color lineColor,
                                                     toolkit::Color bgColor);

}  // namespace sorvel::canvas
