#include "sheet/card/growth.h"

#include <algorithm>
#include <cmath>

#include "sheet/card/measures.h"

namespace sorvel::sheet::card {

float WholeCells(float inner, float cell) {
  // Rows summed in floats come out a hair over a whole number of cells; that takes no further cell.
  constexpr double Hair = 1e-4;
  return std::max(cell, float(std::ceil(double(inner + 2 * CardPadding) / cell - Hair) * cell));
}

float GrownHeight(float rowsHeight, float floor, float cell) { return std::max(floor, WholeCells(rowsHeight, cell)); }

float GrownWidth(float width, float cell) {
  constexpr int NarrowestCells = 4;
  return std::max(width, NarrowestCells * cell);
}

}  // namespace sorvel::sheet::card
