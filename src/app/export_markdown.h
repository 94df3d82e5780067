// The day's cards as Markdown that reads as the app shows them: only the app's own markers become
// list items, anything else that Markdown would take for syntax stays literal text, every row
// stays a line of its own, and a rule stands between cards.
#pragma once

#include <string>
#include <string_view>

#include "model/day.h"

namespace sorvel::app {

// "# <dayText>", then each card holding any text (top to bottom, then left to right): checklist
// items as "- [ ] " and "- [x] ", carried ones as "- → ", bullets as "- ", other rows as lines of
// text kept apart by hard breaks; runs of items and of text are separated by a blank line.
std::string DayMarkdown(const model::Day& day, std::string_view dayText);

// The text of one row with every character Markdown would read as syntax escaped, leading white
// space kept as no-break spaces.
std::string MarkdownLiteral(std::string_view text);

}  // namespace sorvel::app
