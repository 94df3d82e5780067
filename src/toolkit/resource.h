// A named blob of bytes: an embedded asset, a font or an icon.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace sorvel::toolkit {

struct NamedResource {
  std::string Name;
  std::vector<uint8_t> Content;
};

}  // namespace sorvel::toolkit
