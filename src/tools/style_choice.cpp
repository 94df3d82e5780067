/*
 * Steps a style choice round the tables of card faces, inks and widths, and gives a changed choice
 * to the sheet. The functions that return a choice work on their own copy; ChooseStyle writes the
 * context's style first and then, in one edit step, the selected items.
 */
#include "tools/style_choice.h"

#include <algorithm>
#include <iterator>

#include "sheet/card/edits.h"
#include "sheet/card/style.h"
#include "sheet/stroke/edits.h"
#include "tools/context.h"

namespace sorvel::tools {
namespace {

namespace ink = sheet::stroke;

// In C++ the remainder of a negative number is not positive, so `count` is added before the second
// one: first 0, count 5, index 0, step -1 gives (-1 + 5) % 5 = 4. `count` must not be 0.
int64_t around(int64_t index, int step, int64_t first, int64_t count) {
  return first + ((index - first + step) % count + count) % count;
}

}  // namespace

StyleChoice StepCardColor(StyleChoice choice, int step) {
  choice.CardColor = around(choice.CardColor, step, 0, int64_t(sheet::card::Faces.size()));
  return choice;
}

StyleChoice StepInk(StyleChoice choice, int step) {
  if (choice.Highlighting)
    choice.HighlighterInk =
        around(choice.HighlighterInk, step, ink::HighlighterBase, int64_t(ink::HighlighterInks.size()));
  else
    choice.PenInk = around(choice.PenInk, step, 0, int64_t(ink::PenInks.size()));
  return choice;
}

StyleChoice StepWidth(StyleChoice choice, int step) {
  const auto& widths = ink::Widths;
  // A width off the table steps from the nearest below it.
  const auto above = std::ranges::upper_bound(widths, choice.Width);
  // Needs the widths in rising order: with 1, 2, 4 and a choice of 3, `above` is at 4 and `at` is
  // 1. A choice below the whole table counts as entry 0.
  const int64_t at = above == widths.begin() ? 0 : std::distance(widths.begin(), above) - 1;
  choice.Width = widths[size_t(around(at, step, 0, int64_t(widths.size())))];
  return choice;
}

StyleChoice WithInk(StyleChoice choice, int64_t colorIndex) {
  choice.Highlighting = ink::IsHighlighter(colorIndex);
  (choice.Highlighting ? choice.HighlighterInk : choice.PenInk) = ink::InkSlot(colorIndex);
  return choice;
}

void ChooseStyle(Context& c, const StyleChoice& choice) {
  const StyleChoice before = c.Style();
  c.SetStyle(choice);
  const bool cards = choice.CardColor != before.CardColor;
  // Compares the inks in use, so a change to the other one leaves selected strokes alone.
  const bool inks = choice.InkColor() != before.InkColor(), widths = choice.Width != before.Width;
  // A copy, because the edits below change the context's selection during the loop.
  const model::ItemKeys selection = c.Selection();
  if (selection.empty() || !(cards || inks || widths)) return;
  model::Day& day = c.Day();
  day.BeginStep();
  for (model::ItemKey key : selection) {
    if (cards && day.FindCard(key)) sheet::card::Recolor(day, key, choice.CardColor);
    if (day.FindStroke(key) && (inks || widths))
      ink::Restyle(day, key, inks ? std::optional(choice.InkColor()) : std::nullopt,
                   widths ? std::optional(choice.Width) : std::nullopt);
  }
  day.EndStep();
  // The items went out and came back under their keys, which took them out of the selection.
  c.SetSelection(selection);
}

}  // namespace sorvel::tools
