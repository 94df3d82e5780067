// A set of a day's items, whatever their kinds, as a selection holds them.
#pragma once

#include <set>

#include "model/records.h"

namespace sorvel::model {

// Items by key, so walking them goes bottom to top.
using ItemKeys = std::set<ItemKey>;

}  // namespace sorvel::model
