// The two layout rules of a card: an inset on every side, and a top-to-bottom stack with a fixed
// gap that ignores the theme padding.
#pragma once

#include "toolkit/layout.h"

namespace sorvel::cards {

// Every visible child inset by `padding` on all four sides.
class paddedLayout : public toolkit::Layout {
 public:
  explicit paddedLayout(float padding) : padding(padding) {}
  void Arrange(toolkit::Objects objects, toolkit::Extent size) override;
  toolkit::Extent MinSize(toolkit::Objects objects) const override;

  float padding;
};

// Visible children top to bottom at full width and their minimum height, `spacing` apart.
class compactVBoxLayout : public toolkit::Layout {
 public:
  explicit compactVBoxLayout(float spacing) : spacing(spacing) {}
  void Arrange(toolkit::Objects objects, toolkit::Extent size) override;
  toolkit::Extent MinSize(toolkit::Objects objects) const override;

  float spacing;
};

}  // namespace sorvel::cards
