#include "app/export_markdown.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "model/card_text.h"
#include "sheet/card/of_day.h"

namespace sorvel::app {
namespace {

// Characters with a meaning anywhere in a line: emphasis, code, links, HTML and entities,
// strikethrough, table cells and the escape itself.
constexpr std::string_view InlineSyntax = "\\`*_[]<>&~|";
// Characters that open a block (heading, list, setext underline) at the start of a line.
constexpr std::string_view BlockOpeners = "#+-=";

enum class Run { None, Items, Text };

std::string itemMarker(const model::CardLine& line) {
  switch (line.Kind) {
    case model::LineKind::Unticked: return "- [ ] ";
    case model::LineKind::Ticked: return "- [x] ";
    case model::LineKind::Carried: return "- \u2192 ";
    case model::LineKind::Numbered: return std::to_string(line.Number) + ". ";
    case model::LineKind::Bullet:
    case model::LineKind::Plain: break;
  }
  return "- ";
}

// Where each open level's items put their text: a nested item is indented to its parent's text,
// which Markdown needs to read it as nested whatever the width of the parent's marker.
class listNesting {
 public:
  size_t IndentFor(int depth) {
    columns_.resize(std::min(columns_.size(), static_cast<size_t>(depth)));
    return columns_.empty() ? 0 : columns_.back();
  }
  void Opened(size_t textColumn) { columns_.push_back(textColumn); }
  void Close() { columns_.clear(); }

 private:
  std::vector<size_t> columns_;
};

void appendCard(std::string& out, const model::Card& card) {
  const std::vector<model::CardLine> lines = model::ReadCardLines(card.Text);
  Run run = Run::None;
  listNesting nesting;
  for (size_t i = 0; i < lines.size(); ++i) {
    const model::CardLine& line = lines[i];
    if (line.Kind == model::LineKind::Plain && line.Label.empty()) {  // an empty row ends a run
      run = Run::None;
      nesting.Close();
      continue;
    }
    const Run kind = model::IsListLine(line.Kind) ? Run::Items : Run::Text;
    // A list ends, and a paragraph ends, only at a blank line: without one a text row would join
    // the item above it.
    if (run != kind && !out.ends_with("\n\n")) out += '\n';
    run = kind;
    if (kind == Run::Items) {
      const size_t indent = nesting.IndentFor(line.Depth);
      const std::string marker = itemMarker(line);
      out.append(indent, ' ').append(marker).append(MarkdownLiteral(line.Label));
      // The marker's width in columns: the carried arrow is one, in three bytes.
      nesting.Opened(indent + (line.Kind == model::LineKind::Carried ? 4 : marker.size()));
    } else {
      nesting.Close();
      // The row as shown, its trailing white space aside; a hard break keeps the next row apart.
      const size_t end = line.Text.find_last_not_of(" \t\r");
      out += MarkdownLiteral(line.Text.substr(0, end + 1));
      const bool textFollows = i + 1 < lines.size() && lines[i + 1].Kind == model::LineKind::Plain &&
                               !lines[i + 1].Label.empty();
      if (textFollows) out += '\\';
    }
    out += '\n';
  }
}

}  // namespace

std::string MarkdownLiteral(std::string_view text) {
  std::string out;
  size_t i = 0;
  for (; i < text.size() && (text[i] == ' ' || text[i] == '\t'); ++i) out += "&nbsp;";
  const size_t start = i;
  size_t digits = 0;
  while (start + digits < text.size() && std::isdigit(static_cast<unsigned char>(text[start + digits]))) ++digits;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    const bool opensBlock = i == start && BlockOpeners.contains(c);
    // "1." and "1)" start a numbered list.
    const bool endsNumber = digits > 0 && i == start + digits && (c == '.' || c == ')');
    if (InlineSyntax.contains(c) || opensBlock || endsNumber) out += '\\';
    out += c;
  }
  return out;
}

std::string DayMarkdown(const model::Day& day, std::string_view dayText) {
  std::vector<const model::Card*> cards;
  for (const auto& [key, card] : sheet::card::CardsOf(day)) {
    if (std::ranges::any_of(model::ReadCardLines(card.Text), [](const model::CardLine& line) {
          return model::IsListLine(line.Kind) || !line.Label.empty();
        }))
      cards.push_back(&card);
  }
  std::stable_sort(cards.begin(), cards.end(), [](const model::Card* a, const model::Card* b) {
    return a->Area.Y != b->Area.Y ? a->Area.Y < b->Area.Y : a->Area.X < b->Area.X;
  });
  std::string out = "# " + std::string(dayText) + "\n";
  for (size_t i = 0; i < cards.size(); ++i) {
    if (i > 0) out += "\n---\n";
    out += '\n';
    appendCard(out, *cards[i]);
  }
  return out;
}

}  // namespace sorvel::app
