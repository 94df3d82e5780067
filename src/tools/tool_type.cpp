/*
 * Maps a tool kind to its fixed text, with a fallback for values outside the four.
 */
#include "tools/tool_type.h"

namespace sorvel::tools {

std::string String(ToolType t) {
  switch (t) {
    case ToolSelect: return "Select Mode";
    case ToolCard: return "Card Mode";
    case ToolDraw: return "Draw Mode";
    case ToolErase: return "Erase Mode";
    default: return "Unknown";
  }
}

}  // namespace sorvel::tools
