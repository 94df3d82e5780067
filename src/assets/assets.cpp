/*
 * Looks up an embedded file by exact name, walking the table to its null-named last entry; an
 * unmatched name returns an error text.
 */
#include "assets/assets.h"

#include "assets/embedded_index.h"

namespace sorvel::assets {

std::expected<toolkit::NamedResource, std::string> loadEmbeddedResource(std::string_view path) {
  for (const internal::Entry* e = internal::kEntries; e->name; ++e) {
    if (path == e->name) return toolkit::NamedResource{std::string(path), {e->begin, e->end}};
  }
  return std::unexpected("open " + std::string(path) + ": file does not exist");
}

}  // namespace sorvel::assets
