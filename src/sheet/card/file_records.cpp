/*
 * Converts between card and record by position, so the order of values in each braced list must
 * match the type returned.
 */
#include "sheet/card/file_records.h"

namespace sorvel::sheet::card {

model::Card FromRecord(const storage::SorvData& r) {
  return {r.ID, r.Content, {r.PosX, r.PosY, r.Width, r.Height}, r.ColorIdx, r.CreatedAt};
}

storage::SorvData ToRecord(const model::Card& card) {
  return {card.ID, card.Text, card.Area.X, card.Area.Y, card.Area.Width, card.Area.Height, card.ColorIndex, card.CreatedAt};
}

}  // namespace sorvel::sheet::card
