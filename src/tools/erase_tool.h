// EraseTool: a tap, and every step of a drag, erases the topmost card under the pointer or else
// the whole stroke of the topmost line within 10 screen units.
#pragma once

#include "tools/tool.h"

namespace sorvel::tools {

class EraseTool : public Tool {
 public:
  // Reach of the pointer for strokes, screen units.
  static constexpr float Reach = 10;

  toolkit::Cursor Cursor() const override { return toolkit::Cursor::HResize; }
  std::string Name() const override { return "Erase Tool"; }
  void OnDragEnd(Context& c) override;
  void OnDragged(Context& c, const toolkit::DragEvent& e) override;
  void OnTapped(Context& c, const toolkit::PointEvent& e) override;

 private:
  bool sweeping = false;
};

}  // namespace sorvel::tools
