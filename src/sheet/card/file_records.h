// A card as its day file keeps it: one record each, every field carried unchanged both ways.
#pragma once

#include "model/records.h"
#include "storage/workspace.h"

namespace sorvel::sheet::card {

model::Card FromRecord(const storage::SorvData& record);
storage::SorvData ToRecord(const model::Card& card);

}  // namespace sorvel::sheet::card
