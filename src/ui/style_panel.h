// The style control's pictures: the panel of swatches (card colours, the pen's inks, the
// highlighter's inks, the widths) in the frame's navy with its lighter edge, where a tap chooses
// one, and the small preview of a choice that the toolbar's style button shows.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "toolkit/input.h"
#include "toolkit/object_group.h"
#include "toolkit/scene_object.h"
#include "tools/style_choice.h"

namespace sorvel::ui {

class StylePanel : public toolkit::SceneObject,
                   public toolkit::Tappable,
                   public toolkit::SecondaryTappable,
                   public toolkit::Draggable,
                   public toolkit::Hoverable {
 public:
  // Units of the panel: a swatch's cell and the room around the rows.
  static constexpr float Cell = 26;
  static constexpr float Swatch = 20;
  static constexpr float Padding = 8;

  explicit StylePanel(std::function<void(const tools::StyleChoice&)> onChosen);

  // Hides the panel and the tooltip of the swatch under the pointer.
  void Close();
  // The choice the marks show and taps start from.
  void SetChoice(const tools::StyleChoice& choice);
  const tools::StyleChoice& Choice() const { return choice_; }
  // The choice a tap at `at` (the panel's units) makes; none between or beside the swatches.
  std::optional<tools::StyleChoice> ChoiceAt(toolkit::Point at) const;
  // The middle of the swatch of a card colour, a pen or highlighter ink (colour index) or a width
  // (its place in the table), the panel's units.
  static toolkit::Point CardColorSwatch(int64_t colorIndex);
  static toolkit::Point InkSwatch(int64_t colorIndex);
  static toolkit::Point WidthSwatch(size_t place);
  // What the swatch at `at` is called, as its tooltip says; empty off the swatches.
  std::string NameAt(toolkit::Point at) const;

  toolkit::Extent MinSize() const override;
  void Paint(cairo_t* cr) const override;
  void Tapped(const toolkit::PointEvent& event) override;
  // Taken so that nothing below a panel reacts; they do nothing.
  void TappedSecondary(const toolkit::PointEvent&) override {}
  void Dragged(const toolkit::DragEvent&) override {}
  void DragEnd() override {}
  // The name of the swatch under the pointer shows beside it at once.
  void MouseIn(const toolkit::PointEvent& event) override { MouseMoved(event); }
  void MouseMoved(const toolkit::PointEvent& event) override;
  void MouseOut() override;

 private:
  std::function<void(const tools::StyleChoice&)> onChosen_;
  tools::StyleChoice choice_;
  std::string shownName_;
};

// A layer over the window that holds the panel beside the toolbar's column, vertically centred as
// the column is, and passes input everywhere else.
std::shared_ptr<toolkit::ObjectGroup> NewStylePanelLayer(std::shared_ptr<StylePanel> panel, float fromLeft);

// The choice in small: a square in its card colour with a short stroke of its ink and width.
class StylePreview : public toolkit::SceneObject {
 public:
  void SetChoice(const tools::StyleChoice& choice);
  const tools::StyleChoice& Choice() const { return choice_; }
  void Paint(cairo_t* cr) const override;

 private:
  tools::StyleChoice choice_;
};

}  // namespace sorvel::ui
