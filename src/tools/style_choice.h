// StyleChoice: the look new cards and strokes take, as the style control chose it, and the steps
// its keys and swatches take through the card colours, inks and widths.
#pragma once

#include <cstdint>

#include "model/records.h"
#include "sheet/stroke/style.h"

namespace sorvel::tools {

class Context;

struct StyleChoice {
  int64_t CardColor = 0;
  // The pen's ink and the highlighter's are kept apart, so switching between the two finds each
  // as it was left.
  int64_t PenInk = 0;
  int64_t HighlighterInk = sheet::stroke::HighlighterBase;
  bool Highlighting = false;
  float Width = model::DefaultStrokeWidth;

  // The colour index a new stroke is given.
  int64_t InkColor() const { return Highlighting ? HighlighterInk : PenInk; }
  friend bool operator==(const StyleChoice&, const StyleChoice&) = default;
};

// The choice with the next (`step` 1) or previous (-1) card colour, ink of the pen or highlighter
// in use, or width, round the table.
StyleChoice StepCardColor(StyleChoice choice, int step);
StyleChoice StepInk(StyleChoice choice, int step);
StyleChoice StepWidth(StyleChoice choice, int step);
// The ink index picked, from either table; the pen or highlighter follows it.
StyleChoice WithInk(StyleChoice choice, int64_t colorIndex);

// Makes `choice` the look of new items and gives the selected items what changed in it: the card
// colour to selected cards, the ink or width to selected strokes; one edit step, the selection kept.
void ChooseStyle(Context& c, const StyleChoice& choice);

}  // namespace sorvel::tools
