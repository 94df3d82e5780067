// The calendar's fixed-pitch grid: rows of one fixed height a set gap apart, whatever the group's
// height, so the weekday letters and the day cells line up column for column.
#pragma once

#include <memory>
#include <vector>

#include "toolkit/layout.h"
#include "toolkit/object_group.h"

namespace sorvel::ui {

// Object i goes to column i mod cols and row i div cols; every cell is (width / cols) × CellHeight.
class compactGridLayout : public toolkit::Layout {
 public:
  static constexpr float CellHeight = 22;

  compactGridLayout(int cols, float verticalSpacing) : cols(cols), verticalSpacing(verticalSpacing) {}
  void Arrange(toolkit::Objects objects, toolkit::Extent size) override;
  // The first object's minimum size times the columns and the rows, with the gaps between rows.
  toolkit::Extent MinSize(toolkit::Objects objects) const override;

  int cols;
  float verticalSpacing;
};

std::shared_ptr<toolkit::ObjectGroup> newCompactGrid(int cols, float verticalSpacing,
                                                     std::vector<std::shared_ptr<toolkit::SceneObject>> objects);

}  // namespace sorvel::ui
