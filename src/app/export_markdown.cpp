#include "app/export_markdown.h"

#include <algorithm>
#include <vector>

#include "model/card_text.h"

namespace sorvel::app {
namespace {

// Lines are read as a card shows them.
void appendLine(std::string& out, const model::CardLine& line) {
  switch (line.Kind) {
    case model::LineKind::Unticked: out.append("- [ ] ").append(line.Label); break;
    case model::LineKind::Ticked: out.append("- [x] ").append(line.Label); break;
    case model::LineKind::Bullet: out.append("- ").append(line.Label); break;
    case model::LineKind::Plain: out.append(line.Text); break;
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
    for (const model::CardLine& line : model::ReadCardLines(card->Text)) appendLine(out, line);
  }
  return out;
}

}  // namespace sorvel::app
