#include "app/export_markdown.h"

#include <algorithm>
#include <vector>

namespace sorvel::app {
namespace {

std::string_view trimmed(std::string_view s) {
  const auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
  while (!s.empty() && isSpace(s.front())) s.remove_prefix(1);
  while (!s.empty() && isSpace(s.back())) s.remove_suffix(1);
  return s;
}

// The item text after whichever marker the line starts with; nullopt for a line without one.
// An empty item "[] " has lost its marker's space to the trimming.
std::optional<std::string_view> afterMarker(std::string_view line, std::string_view bare,
                                            std::initializer_list<std::string_view> markers) {
  for (std::string_view marker : markers) {
    if (line.starts_with(marker)) return trimmed(line.substr(marker.size()));
  }
  if (line == bare) return std::string_view{};
  return std::nullopt;
}

// Lines are read as a card shows them: leading space is no part of a marker.
void appendLine(std::string& out, std::string_view line) {
  const std::string_view t = trimmed(line);
  if (auto item = afterMarker(t, "[]", {"[] ", "[ ] "})) {
    out.append("- [ ] ").append(*item);
  } else if (auto done = afterMarker(t, "[x]", {"[x] ", "[X] "})) {
    out.append("- [x] ").append(*done);
  } else if (t.starts_with("- ")) {
    out.append(t);
  } else {
    out.append(line);
  }
  out.push_back('\n');
}

}  // namespace

std::string DayMarkdown(const model::Day& day, std::string_view dayText) {
  std::vector<const model::Card*> cards;
  for (const auto& [key, item] : day.Items()) {
    if (const auto* card = std::get_if<model::Card>(&item)) cards.push_back(card);
  }
  std::stable_sort(cards.begin(), cards.end(), [](const model::Card* a, const model::Card* b) {
    return a->Area.Y != b->Area.Y ? a->Area.Y < b->Area.Y : a->Area.X < b->Area.X;
  });
  std::string out = "# " + std::string(dayText) + "\n";
  for (const model::Card* card : cards) {
    out.push_back('\n');
    std::string_view text = card->Text;
    for (size_t start = 0;;) {
      const size_t end = text.find('\n', start);
      appendLine(out, text.substr(start, end == std::string_view::npos ? end : end - start));
      if (end == std::string_view::npos) break;
      start = end + 1;
    }
  }
  return out;
}

}  // namespace sorvel::app
