// A fast reader for a stroke list as plain as this program writes it: every element an object whose
// keys are plain ASCII and whose values are numbers or null. Large lists are read in pieces on
// several threads. Anything less plain is left to the general reader, so the plain reading never
// decides what a document means, only how fast its common form is read.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "storage/workspace.h"

namespace sorvel::storage {

struct PlainStrokeList {
  std::vector<StrokeData> Strokes;
  // Where the list's closing bracket stands, counted from the start of the text given.
  size_t Close = 0;
};

// Reads the elements of the list whose opening bracket stands just before `text`, in `pieces`
// parts read at once. `text` must be followed by kJsonPadding readable bytes, zeros or the rest of
// a document. Nullopt when the list is not plain, is empty, or does not end inside `text`; else the
// records as the general reader gives them.
std::optional<PlainStrokeList> ReadPlainStrokeList(std::string_view text, unsigned pieces);

}  // namespace sorvel::storage
