// Where a card's text lies: each line's marker (a ring or a bullet) and its label wrapped at word
// boundaries into rows of the card's width, with the place of every caret position. The card
// widget edits through it and the card painter draws from it, so a picture wraps as the screen does.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "model/card_text.h"
#include "toolkit/geometry.h"
#include "toolkit/text.h"

namespace sorvel::toolkit {
class Theme;
}

namespace sorvel::sheet::card {

// One row as drawn: the text positions [Begin, End) of the card's text (code points) it shows.
struct VisualRow {
  int64_t Begin = 0;
  int64_t End = 0;
  size_t Line = 0;
  float X = 0;  // where its text starts: past the marker for items and bullets, or right-aligned
  float Y = 0;  // its top
  std::string Text;
  // Caret places from the row's X in visual order: one for each position Begin..End.
  std::vector<float> Stops;
  float Width = 0;
};

// One line of the card's text and how it begins.
struct LaidLine {
  model::LineKind Kind = model::LineKind::Plain;
  int64_t Start = 0;       // the line's first position
  int64_t LabelStart = 0;  // where its shown text begins; positions between are its marker's
  int64_t End = 0;         // its last position, before its line feed
  size_t FirstRow = 0;
  float Y = 0;
  // A line whose first strong character is right-to-left runs from the right, its marker there.
  bool RightToLeft = false;
  toolkit::Rect Ring;  // a checklist item's ring
  float Indent = 0;    // how far in its marker starts, one step per level of nesting
  int64_t Number = 0;  // a numbered item's number as shown
};

struct CardTextLayout {
  std::vector<LaidLine> Lines;
  std::vector<VisualRow> Rows;
  float RowHeight = 0;
  float TextTop = 0;  // how far a row's text sits below the row's top, centred in it
  float Height = 0;  // of all rows, the gaps between them included
};

// Lays `text` out in rows at most `width` wide (card units, the card's padding already taken off).
CardTextLayout LayOutCardText(std::string_view text, float width, const toolkit::Theme& theme);

// How far a list line's marker reaches, up to where its label starts (card units); none for plain.
float MarkerWidth(model::LineKind kind, int64_t number, const toolkit::Theme& theme);

// How a line's rows are shaped: in the way the line runs.
toolkit::TextStyle RowStyle(const LaidLine& line);

// The row that shows the caret at `pos`: a position where a wrapped row breaks belongs to the row
// it starts.
size_t RowAt(const CardTextLayout& layout, int64_t pos);
// The caret's top-left corner.
toolkit::Point CaretPoint(const CardTextLayout& layout, int64_t pos);
// The position nearest to `at`; positions hidden in a marker are never chosen.
int64_t PositionAt(const CardTextLayout& layout, toolkit::Point at);
// The position on row `row` nearest to `x`.
int64_t PositionInRow(const CardTextLayout& layout, size_t row, float x);
// The checklist line whose ring is at `at`.
std::optional<size_t> RingAt(const CardTextLayout& layout, toolkit::Point at);
// A position inside a marker moved out of it: forwards to the label, or back to the end of the
// line before.
int64_t OutOfMarker(const CardTextLayout& layout, int64_t pos, int direction);

}  // namespace sorvel::sheet::card
