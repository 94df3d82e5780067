/*
 * Reads and writes the chosen style as "name value" lines. parseKeptStyle starts from a default
 * StyleChoice and checks each line by itself, so one bad value does not cost the others; what it
 * refuses is listed for the caller. formatKeptStyle must keep to the names and forms the parser
 * accepts.
 */
#include "app/kept_style.h"

#include <fmt/format.h>

#include <charconv>
#include <cmath>
#include <optional>

#include "app/state_lines.h"
#include "sheet/card/style.h"
#include "sheet/stroke/style.h"

namespace sorvel::app {
namespace {

namespace ink = sheet::stroke;

template <class Number>
std::optional<Number> number(std::string_view text) {
  Number value{};
  // The whole text has to be the number: "12px", " 5" and an empty value all give none.
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// An index within [first, first + count).
std::optional<int64_t> indexIn(std::string_view text, int64_t first, size_t count) {
  const auto index = number<int64_t>(text);
  // With first 4 and count 3, the indexes 4 to 6 pass and 7 is refused.
  if (!index || *index < first || *index >= first + int64_t(count)) return std::nullopt;
  return index;
}

}  // namespace

KeptStyle parseKeptStyle(std::string_view text) {
  KeptStyle kept;
  tools::StyleChoice& choice = kept.Choice;
  for (const auto& [name, value] : nameValueLines(text)) {
    bool used = true;
    if (name == "card_color") {
      const auto index = indexIn(value, 0, sheet::card::Faces.size());
      used = index.has_value();
      choice.CardColor = index.value_or(choice.CardColor);
    } else if (name == "pen_ink") {
      const auto index = indexIn(value, 0, ink::PenInks.size());
      used = index.has_value();
      choice.PenInk = index.value_or(choice.PenInk);
    } else if (name == "highlighter_ink") {
      const auto index = indexIn(value, ink::HighlighterBase, ink::HighlighterInks.size());
      used = index.has_value();
      choice.HighlighterInk = index.value_or(choice.HighlighterInk);
    } else if (name == "highlighting") {
      used = value == "0" || value == "1";
      choice.Highlighting = value == "1";
    } else if (name == "ink_width") {
      const auto width = number<float>(value);
      // from_chars also reads "inf" and "nan", so being a number is not enough for a width.
      used = width && std::isfinite(*width) && *width > 0 && *width <= ink::WidestWidth;
      if (used) choice.Width = *width;
    }
    // An unknown name leaves `used` true, so it is passed over without being reported.
    if (!used) kept.Refused.push_back(fmt::format("{} {}", name, value));
  }
  return kept;
}

std::string formatKeptStyle(const tools::StyleChoice& choice) {
  // The flag is written as 1 or 0 because fmt would print a bool as "true" or "false", which the
  // parser refuses.
  return fmt::format("card_color {}\npen_ink {}\nhighlighter_ink {}\nhighlighting {}\nink_width {}\n", choice.CardColor,
                     choice.PenInk, choice.HighlighterInk, choice.Highlighting ? 1 : 0, choice.Width);
}

}  // namespace sorvel::app
