// The table of embedded files that the build generates (embedded_data.cpp in the build folder).
#pragma once

#include <cstdint>

namespace sorvel::assets::internal {

struct Entry {
  const char* name;  // null in the last entry
  const uint8_t* begin;
  const uint8_t* end;
};

extern const Entry kEntries[];

}  // namespace sorvel::assets::internal
