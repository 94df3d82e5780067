// The day's cards as Markdown: their text in reading order under a heading with the day.
#pragma once

#include <string>
#include <string_view>

#include "model/day.h"

namespace sorvel::app {

// "# <dayText>", then each card (top to bottom, then left to right) after a blank line: checklist
// items as "- [ ] " and "- [x] ", bullets as "- ", other lines as they are.
std::string DayMarkdown(const model::Day& day, std::string_view dayText);

}  // namespace sorvel::app
