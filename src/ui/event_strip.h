// EventStrip: the calendar events of the day shown along the top of the sheet, read-only: each a
// small label in the frame's colour with its time ("all day" for an all-day event) and title, in
// a row from the toolbar's side, as many as fit and then how many more there are. Input passes
// through it to the sheet.
#pragma once

#include <string>
#include <vector>

#include "toolkit/scene_object.h"

namespace sorvel::ui {

class EventStrip : public toolkit::SceneObject {
 public:
  static constexpr float Top = 14;
  static constexpr float Left = 70;
  static constexpr float Right = 16;
  static constexpr float TextSize = 12;

  struct Item {
    std::string Time;
    std::string Title;
    friend bool operator==(const Item&, const Item&) = default;
  };

  explicit EventStrip(toolkit::Color color) : color_(color) {}

  void SetItems(std::vector<Item> items);
  const std::vector<Item>& Items() const { return items_; }
  // How many of the items fit the strip's width; the rest are counted after them.
  size_t Shown() const;

  void Paint(cairo_t* cr) const override;
  toolkit::Rect PaintBounds() const override;

 private:
  float itemWidth(const Item& item) const;

  const toolkit::Color color_;
  std::vector<Item> items_;
};

}  // namespace sorvel::ui
