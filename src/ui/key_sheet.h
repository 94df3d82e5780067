// The sheet of every key and gesture, over the whole window in the frame's colours, grouped as the
// key guide is. While open it holds the keyboard focus: Escape or F1 closes it, as does a click;
// where the window is too small for all of it, the wheel and Up, Down, Page Up and Page Down scroll.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "toolkit/input.h"
#include "toolkit/scene_object.h"

namespace sorvel::ui {

class KeySheet : public toolkit::SceneObject,
                 public toolkit::Focusable,
                 public toolkit::Tappable,
                 public toolkit::MouseButtonHandler,
                 public toolkit::Draggable,
                 public toolkit::Scrollable {
 public:
  // One row of text as laid out, in the sheet's units.
  struct Text {
    std::string Content;
    toolkit::Point Origin;
    float Size = 0;
    enum Role { Title, Heading, Keys, Action } Kind = Action;
  };

  KeySheet();

  // Opens the sheet in `window` (its focus given back on closing), or closes it when open.
  void Toggle(toolkit::Window& window);
  void Close();
  bool IsOpen() const { return Visible(); }

  // The panel and its rows, laid out to fit the sheet's size: the largest text that fits, in as
  // few columns as it takes; where even the smallest does not, one column that the wheel scrolls
  // by up to Overflow(). Origins are the sheet's, unscrolled.
  const toolkit::Rect& Panel() const { return panel_; }
  const std::vector<Text>& Texts() const { return texts_; }
  float Overflow() const { return overflow_; }
  float ScrollOffset() const { return scroll_; }

  void Paint(cairo_t* cr) const override;
  void FocusGained() override {}
  void FocusLost() override;
  void TypedRune(char32_t) override {}
  bool TypedKey(const toolkit::KeyEvent& event) override;
  void Tapped(const toolkit::PointEvent&) override { Close(); }
  // Presses, drags and the wheel stop here, so nothing behind the sheet acts on them.
  void MouseDown(const toolkit::MouseEvent&) override {}
  void MouseUp(const toolkit::MouseEvent&) override {}
  void Dragged(const toolkit::DragEvent&) override {}
  void DragEnd() override {}
  void Scrolled(const toolkit::ScrollEvent& event) override;

 protected:
  void OnResized() override;

 private:
  void layOut();
  void scrollTo(float offset);

  toolkit::Rect panel_;
  std::vector<Text> texts_;
  float overflow_ = 0;
  float scroll_ = 0;
  std::weak_ptr<toolkit::SceneObject> focusedBefore_;
};

std::shared_ptr<KeySheet> NewKeySheet();

}  // namespace sorvel::ui
