// Case folding for search: text and query are folded alike, one code point for one, so a match
// found in folded text sits at the same code points in the original. Letters of every script fold
// (É to é, Σ to σ, Д to д); accents are kept, so "cafe" does not find "café".
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace sorvel::search {

// The text with every code point in its lower-case form; ill-formed UTF-8 becomes U+FFFD, one for
// each maximal ill-formed part.
std::string FoldCase(std::string_view text);

// Code points in the text, counted as FoldCase reads it.
size_t CountCodePoints(std::string_view text);

// The byte where code point `index` starts (the text's size at or past its end).
size_t ByteOfCodePoint(std::string_view text, size_t index);

}  // namespace sorvel::search
