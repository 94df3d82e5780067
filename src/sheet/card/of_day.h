// A day's cards alone, for what reads only their text: the other kinds are passed over here.
#pragma once

#include <ranges>
#include <utility>
#include <variant>

#include "model/day.h"

namespace sorvel::sheet::card {

// The day's cards bottom to top, each as (key, card).
inline auto CardsOf(const model::Day& day) {
  return day.Items() |
         std::views::filter([](const auto& entry) { return std::holds_alternative<model::Card>(entry.second); }) |
         std::views::transform([](const auto& entry) {
           return std::pair<model::ItemKey, const model::Card&>(entry.first, std::get<model::Card>(entry.second));
         });
}

}  // namespace sorvel::sheet::card
