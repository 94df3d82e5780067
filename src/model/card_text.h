// The one reading of a card's text: its lines, each plain, a bullet or a checklist item with its
// label, and the rewrite that ticks or clears an item. The card, the day summaries, the Markdown
// export and the undo history all see a line the same way through it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace sorvel::model {

// Carried: an unticked item whose work went on to a later day ("[>] "); it is never carried again.
enum class LineKind { Plain, Bullet, Unticked, Ticked, Carried };

struct CardLine {
  size_t Offset = 0;      // byte where the line starts in the card's text
  std::string_view Text;  // the line's bytes, without its line feed
  LineKind Kind = LineKind::Plain;
  // The item's or bullet's text after its marker, white space trimmed; a plain line's trimmed text.
  std::string_view Label;
};

// One line (no line feed in it); `offset` is where it starts in its text.
CardLine ReadCardLine(std::string_view line, size_t offset = 0);

// Every line of the text, split at each line feed: an empty text is one empty line, and a text
// ending in a line feed has an empty last line. The lines view `text`.
std::vector<CardLine> ReadCardLines(std::string_view text);

// The text with line `lineIdx` rewritten as a ticked ("[x] ") or cleared ("[] ") item, keeping the
// item's text but not the line's outer white space; an unknown line leaves the text as it is.
std::string WithLineTicked(std::string_view text, int64_t lineIdx, bool ticked);

// A line as its item reads once carried: "[>] " and the item's label.
std::string CarriedLine(const CardLine& item);

}  // namespace sorvel::model
