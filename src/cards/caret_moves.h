// Where the caret goes in a card's text on the keys that move it by more than one position: line
// ends and word boundaries. Positions are code point indices in [0, text.size()].
#pragma once

#include <cstdint>
#include <string_view>
#include <utility>

namespace sorvel::cards {

// The line holding `pos`, split at line feeds.
int64_t LineStart(std::u32string_view text, int64_t pos);
int64_t LineEnd(std::u32string_view text, int64_t pos);

// Word moves: white space next to the caret is passed over, then one run of letters and digits
// (of any script) or one run of other characters.
int64_t WordBefore(std::u32string_view text, int64_t pos);
int64_t WordAfter(std::u32string_view text, int64_t pos);

// The run of one kind (a word, white space, other characters) at `pos`, never past a line feed:
// what a double click selects.
std::pair<int64_t, int64_t> WordAround(std::u32string_view text, int64_t pos);

}  // namespace sorvel::cards
