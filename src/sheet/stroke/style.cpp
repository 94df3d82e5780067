/*
 * Turns the colour index and width of a stroke's record into drawable ink, and measures reach from
 * that same ink.
 */
#include "sheet/stroke/style.h"

#include <algorithm>
#include <cmath>

namespace sorvel::sheet::stroke {
namespace {

float drawnWidth(float width) {
  // The negated comparison also catches NaN, which fails every comparison.
  if (!(width > 0) || !std::isfinite(width)) return model::DefaultStrokeWidth;
  // A tiny width never rounds away: 0.01 * 16 rounds to 0, is raised to 1 and gives 0.0625.
  return std::max(1.0f, std::round(std::min(width, WidestWidth) * 16)) / 16;
}

}  // namespace

const NamedInk& InkNamed(int64_t colorIndex) {
  const int64_t slot = InkSlot(colorIndex);
  // InkSlot has already turned unknown indexes into 0, so both subscripts stay in range; 9 gives
  // HighlighterInks[1].
  return IsHighlighter(slot) ? HighlighterInks[size_t(slot - HighlighterBase)] : PenInks[size_t(slot)];
}

Ink InkOf(int64_t colorIndex, float width) {
  const bool highlighter = IsHighlighter(colorIndex);
  return {InkNamed(colorIndex).Color, drawnWidth(width) * (highlighter ? HighlighterSpread : 1), highlighter};
}

float Reach(const Ink& ink) { return ink.Highlighter ? ink.Width / 2 : ink.Width; }

float Reach(const model::Stroke& stroke) {
  float reach = Reach(InkOf(stroke));
  for (const model::SegmentInk& own : stroke.SegmentInks) reach = std::max(reach, Reach(InkOf(own.ColorIndex, own.Width)));
  return reach;
}

float WidestReach() { return std::max(WidestWidth, WidestWidth * HighlighterSpread / 2); }

}  // namespace sorvel::sheet::stroke
