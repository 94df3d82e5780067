// The style chosen for new cards and strokes, kept between runs on this machine as lines of the
// window's state file: a restart draws on with the pen, ink, width and card colour left.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "tools/style_choice.h"

namespace sorvel::app {

struct KeptStyle {
  tools::StyleChoice Choice;
  // The lines whose value was not used, as "name value".
  std::vector<std::string> Refused;
};

// The style in a state file's lines "card_color", "pen_ink", "highlighter_ink", "highlighting" (0
// or 1) and "ink_width"; other names are skipped. Each part that is missing, not a number or
// outside its table is the default's.
KeptStyle parseKeptStyle(std::string_view text);
std::string formatKeptStyle(const tools::StyleChoice& choice);

}  // namespace sorvel::app
