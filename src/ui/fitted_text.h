// Text cut to a width: the longest start of a text, cut between code points, that the theme's font
// draws no wider than the width at a text size.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace sorvel::ui {

// Byte offsets where each code point of `text` starts, and its end.
std::vector<size_t> CodePointStarts(std::string_view text);

// The length in bytes of the longest start of `text` no wider than `width` at text size `size`.
size_t FittingPrefix(std::string_view text, float width, float size);

// `text` when it fits `width` at `size`, else its longest start that fits with an ellipsis after
// it; empty when not even the ellipsis fits.
std::string FittedWithEllipsis(std::string_view text, float width, float size);

}  // namespace sorvel::ui
