// Tool: what every tool does with the input the canvas hands it.
#pragma once

#include <memory>
#include <string>

#include "toolkit/input.h"
#include "tools/context.h"
#include "tools/tool_type.h"

namespace sorvel::tools {

class Tool {
 public:
  virtual ~Tool() = default;
  virtual toolkit::Cursor Cursor() const = 0;
  virtual std::string Name() const = 0;
  virtual void OnDragEnd(Context& c) = 0;
  virtual void OnDragged(Context& c, const toolkit::DragEvent& e) = 0;
  virtual void OnTapped(Context& c, const toolkit::PointEvent& e) = 0;
  // The primary button went up, after any OnDragEnd and before any OnTapped of the same release,
  // wherever the press was (a tap on a card goes to the card, this does not).
  virtual void OnReleased(Context&, const toolkit::MouseEvent&) {}
};

// A fresh tool object of the kind: card, draw, erase, and select for every other value.
std::unique_ptr<Tool> NewTool(ToolType t);

}  // namespace sorvel::tools
