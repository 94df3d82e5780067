/*
 * Copies the card with its new corner, then either moves it in place or gives it a fresh
 * identifier and transfers it between days.
 */
#include "days/card_move.h"

namespace sorvel::days {

std::optional<model::ItemKey> MoveCardToDay(DayStore& store, const dates::DateTime& from, model::ItemKey card,
                                            const dates::DateTime& to, geometry::Point corner) {
  model::Day& source = *store.Content(from);
  const model::Card* found = source.FindCard(card);
  if (!found) return std::nullopt;
  model::Card moved = *found;
  moved.Area.X = corner.X;
  moved.Area.Y = corner.Y;
  // Days are compared by date text, so differing clock times still count as one day.
  if (from.DayText() == to.DayText()) {
    source.MoveCard(card, moved.Area);
    return card;
  }
  model::Day& target = *store.Content(to);
  // Card identifiers are unique within a day only.
  moved.ID = target.NewCardID();
  source.RemoveCard(card);
  const model::ItemKey key = target.AddCard(std::move(moved));
  // Joined only after both the removal and the addition are done.
  store.JoinLastSteps(from, to);
  return key;
}

}  // namespace sorvel::days
