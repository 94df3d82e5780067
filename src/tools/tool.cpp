/*
 * Turns a tool kind into a newly allocated tool object owned by the caller; values without a case
 * of their own yield a SelectTool.
 */
#include "tools/tool.h"

#include "tools/card_tool.h"
#include "tools/draw_tool.h"
#include "tools/erase_tool.h"
#include "tools/select_tool.h"

namespace sorvel::tools {

std::unique_ptr<Tool> NewTool(ToolType t) {
  switch (t) {
    case ToolCard: return std::make_unique<CardTool>();
    case ToolDraw: return std::make_unique<DrawTool>();
    case ToolErase: return std::make_unique<EraseTool>();
    default: return std::make_unique<SelectTool>();
  }
}

}  // namespace sorvel::tools
