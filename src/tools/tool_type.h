// The four tool kinds and their text forms.
#pragma once

#include <cstdint>
#include <string>

namespace sorvel::tools {

using ToolType = int64_t;

inline constexpr ToolType ToolSelect = 0;
inline constexpr ToolType ToolCard = 1;
inline constexpr ToolType ToolDraw = 2;
inline constexpr ToolType ToolErase = 3;

// "Select Mode", "Card Mode", "Draw Mode", "Erase Mode"; "Unknown" for any other value.
std::string String(ToolType t);

}  // namespace sorvel::tools
