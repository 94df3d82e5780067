/*
 * Finds a cut by measuring whole prefixes, and only at offsets from CodePointStarts, so no UTF-8
 * sequence is split. FittedWithEllipsis sets the ellipsis's width aside first and gives
 * FittingPrefix what remains.
 */
#include "ui/fitted_text.h"

#include "toolkit/text.h"
#include "unicode/utf8.h"

namespace sorvel::ui {
namespace {

constexpr std::string_view Ellipsis = "\u2026";

float widthOf(std::string_view text, float size) { return toolkit::MeasureText(text, size, {}).Width; }

}  // namespace

std::vector<size_t> CodePointStarts(std::string_view text) {
  std::vector<size_t> starts;
  for (size_t at = 0; at < text.size(); at += unicode::Decode(text, at).Length) starts.push_back(at);
  starts.push_back(text.size());
  return starts;
}

size_t FittingPrefix(std::string_view text, float width, float size) {
  const std::vector<size_t> starts = CodePointStarts(text);
  // A start is never wider than a longer one, so the longest that fits is found by halving.
  size_t low = 0, high = starts.size() - 1;
  while (low < high) {
    // Rounded up: with low 1 and high 2, rounding down would try 1 again and never end.
    const size_t middle = (low + high + 1) / 2;
    if (widthOf(text.substr(0, starts[middle]), size) <= width) low = middle;
    else high = middle - 1;
  }
  // Index 0 is never measured; it stays the answer when no code point fits or the text is empty.
  return starts[low];
}

std::string FittedWithEllipsis(std::string_view text, float width, float size) {
  if (widthOf(text, size) <= width) return std::string(text);
  const float room = width - widthOf(Ellipsis, size);
  if (room < 0) return {};
  return std::string(text.substr(0, FittingPrefix(text, room, size))) + std::string(Ellipsis);
}

}  // namespace sorvel::ui
