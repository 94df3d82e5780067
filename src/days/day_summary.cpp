/*
 * Loads a day's stored state and boils it down to two facts: whether it has a card or a stroke,
 * and how many checklist lines across its cards are unticked.
 */
#include "days/day_summary.h"

#include <algorithm>

#include "model/card_text.h"
#include "storage/storage.h"

namespace sorvel::days {

std::expected<storage::DaySummary, storage::Error> SummarizeDay(const dates::DateTime& day) {
  auto state = storage::LoadWorkspace(day);
  if (!state) return std::unexpected(state.error());
  storage::DaySummary summary{.HoldsWork = !state->Cards.empty() || !state->Strokes.empty()};
  // Lines are counted card by card, so an item standing on two cards counts twice.
  for (const storage::SorvData& card : state->Cards) summary.UntickedItems += CountUntickedItems(card.Content);
  return summary;
}

int CountUntickedItems(std::string_view cardText) {
  const std::vector<model::CardLine> lines = model::ReadCardLines(cardText);
  return static_cast<int>(std::ranges::count(lines, model::LineKind::Unticked, &model::CardLine::Kind));
}

}  // namespace sorvel::days
