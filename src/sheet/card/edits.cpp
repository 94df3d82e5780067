#include "sheet/card/edits.h"

#include <algorithm>
#include <string_view>
#include <utility>

#include "sheet/card/growth.h"
#include "sheet/card/measures.h"
#include "sheet/card/text_layout.h"
#include "toolkit/app.h"

namespace sorvel::sheet::card {
namespace {

// A pasted text's card is as wide as its longest line up to this many cells; longer lines wrap.
constexpr int MaxTextCardCells = 16;

std::string withLineFeeds(std::string text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\r') out += text[i];
    else if (i + 1 >= text.size() || text[i + 1] != '\n') out += '\n';
  }
  return out;
}

}  // namespace

void Recolor(model::Day& day, model::ItemKey key, int64_t colorIndex) {
  const model::Card* card = day.FindCard(key);
  if (!card || card->ColorIndex == colorIndex) return;
  model::Card recolored = *card;
  recolored.ColorIndex = colorIndex;
  // Put back under its own key, so it keeps its place among the items, as one step.
  day.BeginStep();
  day.RemoveCard(key);
  day.AddCard(std::move(recolored), key);
  day.EndStep();
}

model::Card TextCard(std::string id, std::string text, geometry::Point at, float cell, const dates::DateTime& now) {
  text = withLineFeeds(std::move(text));
  const float most = MaxTextCardCells * cell - 2 * CardPadding;
  const CardTextLayout rows = LayOutCardText(text, most, toolkit::CurrentTheme());
  float width = 0;
  for (const VisualRow& row : rows.Rows) {
    // A right-to-left row is aligned to the right edge: what it needs is its width from there.
    const bool fromRight = rows.Lines[row.Line].RightToLeft;
    width = std::max(width, fromRight ? most - row.X : row.X + row.Width);
  }
  // The spaces a wrapped row ends in may hang past the edge.
  width = std::min(width, most);
  return {std::move(id), std::move(text), {at.X, at.Y, WholeCells(width, cell), WholeCells(rows.Height, cell)}, 0, now};
}

void MoveBy(model::Day& day, model::ItemKey key, const model::Card& card, geometry::Point by) {
  geometry::Rect area = card.Area;
  area.X += by.X;
  area.Y += by.Y;
  day.MoveCard(key, area);
}

model::Card PastedCopy(const model::Card& card, const model::Day& day, geometry::Point by, const dates::DateTime& now) {
  model::Card copy = card;
  copy.ID = day.NewCardID();
  copy.Area.X += by.X;
  copy.Area.Y += by.Y;
  copy.CreatedAt = now;
  return copy;
}

std::optional<geometry::Point> FirstCardCorner(const std::vector<model::Day::Item>& items) {
  for (const model::Day::Item& item : items) {
    if (const auto* card = std::get_if<model::Card>(&item)) return geometry::Point{card->Area.X, card->Area.Y};
  }
  return std::nullopt;
}

std::string CardsText(const std::vector<model::Day::Item>& items) {
  std::vector<const model::Card*> cards;
  for (const model::Day::Item& item : items) {
    if (const auto* card = std::get_if<model::Card>(&item)) cards.push_back(card);
  }
  std::ranges::stable_sort(cards, [](const model::Card* a, const model::Card* b) {
    return std::pair(a->Area.Y, a->Area.X) < std::pair(b->Area.Y, b->Area.X);
  });
  std::string text;
  for (const model::Card* card : cards) {
    if (!text.empty()) text += "\n\n";
    text += card->Text;
  }
  return text;
}

}  // namespace sorvel::sheet::card
