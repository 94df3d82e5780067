// The one reading of a card's text: its lines, each plain, a bullet, a numbered item or a checklist
// item with its label and nesting depth, what Return continues a list with, and the rewrite that
// ticks or clears an item. The card, the day summaries, the Markdown export, search and the undo
// history all see a line the same way through it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace sorvel::model {

// Carried: an unticked item whose work went on to a later day ("[>] "); it is never carried again.
enum class LineKind { Plain, Bullet, Numbered, Unticked, Ticked, Carried };

// Leading spaces that make one level of nesting; a tab counts as one level.
inline constexpr size_t IndentWidth = 2;
inline constexpr std::string_view IndentUnit = "  ";

struct CardLine {
  size_t Offset = 0;      // byte where the line starts in the card's text
  std::string_view Text;  // the line's bytes, without its line feed
  LineKind Kind = LineKind::Plain;
  // The item's or bullet's text after its marker, white space trimmed; a plain line's trimmed text.
  std::string_view Label;
  // Levels of nesting, from the line's leading white space.
  int Depth = 0;
  // A numbered item's number as shown: the first of a run keeps the one typed, the next items at
  // its depth count on from it, so numbers follow when lines come and go.
  int64_t Number = 0;
};

// A list line: a bullet, a numbered item or a checklist item.
bool IsListLine(LineKind kind);

// One line (no line feed in it); `offset` is where it starts in its text.
CardLine ReadCardLine(std::string_view line, size_t offset = 0);

// Every line of the text, split at each line feed: an empty text is one empty line, and a text
// ending in a line feed has an empty last line. The lines view `text`.
std::vector<CardLine> ReadCardLines(std::string_view text);

// The bytes of the line's leading white space, its nesting.
std::string_view LineIndent(const CardLine& line);

// How many of the line's first bytes one level less of nesting takes: a tab, or up to a level's
// spaces.
size_t OutdentLength(const CardLine& line);

// Where a numbered item's typed number lies in its line: its first byte and its length.
std::pair<size_t, size_t> NumberBytes(const CardLine& line);

// What Return starts the line after a list line with: its indentation and marker, an item
// unticked and a number one on; nothing after a plain line.
std::string ContinuedMarker(const CardLine& line);

// The text with line `lineIdx` rewritten as a ticked ("[x] ") or cleared ("[] ") item, keeping its
// indentation and the item's text but not its trailing white space; an unknown line leaves the
// text as it is.
std::string WithLineTicked(std::string_view text, int64_t lineIdx, bool ticked);

// A line as its item reads once carried: "[>] " and the item's label.
std::string CarriedLine(const CardLine& item);

}  // namespace sorvel::model
