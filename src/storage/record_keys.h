// The member names of the day file's records and how a read key is matched to one of them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace sorvel::storage {

// A stroke record's members, in the order they are written.
inline constexpr std::array<std::string_view, 7> kStrokeKeys{"p1_x", "p1_y",  "p2_x",     "p2_y",
                                                             "color_index", "width", "stroke_id"};

inline constexpr size_t kNoField = SIZE_MAX;

// The field a key names: an exact match first, else one differing only in letter case; kNoField
// for none. `hint` is where the key usually stands, since files written by us keep the field order.
size_t MatchField(std::span<const std::string_view> keys, std::string_view key, size_t hint);

}  // namespace sorvel::storage
