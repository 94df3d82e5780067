// SelectTool: the default tool. A drag that starts on a selected item moves the whole selection cell
// by cell (the day takes the move at the drop), one on another card picks that card up and moves it, one on a card's bottom-right corner
// resizes the card in whole cells, a Shift+drag draws a selection rectangle, and any other drag
// pans. A tap selects the card or stroke under it or clears the selection; Shift+click adds or
// removes one item; a double click on empty sheet makes a card there.
#pragma once

#include <optional>

#include "toolkit/clock.h"
#include "tools/tool.h"

namespace sorvel::tools {

class SelectTool : public Tool {
 public:
  // Side of the square at a card's bottom-right corner that resizes it, screen units.
  static constexpr float HandleSize = 12;
  // How near a stroke a click or press must be to take it, screen units.
  static constexpr float StrokeReach = 6;

  toolkit::Cursor Cursor() const override { return toolkit::Cursor::Arrow; }
  std::string Name() const override { return "Select Tool"; }
  void OnDragEnd(Context& c) override;
  void OnDragged(Context& c, const toolkit::DragEvent& e) override;
  void OnTapped(Context& c, const toolkit::PointEvent& e) override;
  void OnReleased(Context& c, const toolkit::MouseEvent& e) override;

  bool IsMovingCard() const { return gesture == Gesture::Moving; }

 private:
  enum class Gesture { None, Moving, Resizing, Rectangle, Panning, Spent };
  void begin(Context& c, Point pressed);
  void move(Context& c, Point movement);
  void resize(Context& c, Point movement);
  // Moves the selection in the day by as much as it was shown moved.
  void drop(Context& c);
  void endStep(Context& c);

  Gesture gesture = Gesture::None;
  // Whether the gesture under way holds an edit step of the day open.
  bool stepOpen = false;
  // A drag happened since the button went down, so its release is no click.
  bool dragged = false;
  // Moving: the picked card's place, or the origin for strokes alone, and the pointer's movement
  // since the press (world units); the selection is shown moved by `applied` once lifted.
  Point anchor;
  Point raw;
  Point applied;
  bool lifted = false;
  // Resizing: the card.
  model::ItemKey resized = 0;
  // Rectangle: where it started, world units.
  Point bandStart;
  // The last click on empty sheet, which a second one soon after and near it makes a double click.
  std::optional<toolkit::TimePoint> emptyClickTime;
  Point emptyClickAt;
};

}  // namespace sorvel::tools
