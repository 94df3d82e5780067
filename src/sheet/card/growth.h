// How big a card is for the rows it shows: cards keep to whole cells of the sheet's grid, and a
// card that grows with its text is never made smaller than the height it was given.
#pragma once

namespace sorvel::sheet::card {

// The card's outer length along one side that holds `inner` card units of rows, its padding on
// both ends added, in whole cells of `cell`; at least one cell.
float WholeCells(float inner, float cell);

// The height of a card that grows with its text, for rows `rowsHeight` tall: in whole cells,
// never below `floor`.
float GrownHeight(float rowsHeight, float floor, float cell);
// The width of a card that grows with its text and is now `width` wide: a card too narrow to
// hold a word widens to a few cells.
float GrownWidth(float width, float cell);

}  // namespace sorvel::sheet::card
