/*
 * Places a group's objects in equal-width cells, row by row, from their index alone. Arrange takes
 * the cell width from the group's width and ignores its height, while MinSize estimates the room
 * from the first object only.
 */
#include "ui/calendar_grid.h"

#include <algorithm>

namespace sorvel::ui {

namespace {

// A grid asked for no columns still lays out, as one column.
int columns(int cols) { return std::max(cols, 1); }

}  // namespace

void compactGridLayout::Arrange(toolkit::Objects objects, toolkit::Extent size) {
  const int n = columns(cols);
  const float cellWidth = size.Width / static_cast<float>(n);
  for (size_t i = 0; i < objects.size(); ++i) {
    const auto column = static_cast<float>(i % static_cast<size_t>(n));
    const auto row = static_cast<float>(i / static_cast<size_t>(n));
    // At width 210 with 7 columns and a gap of 2, object 9 gets a cell 30 wide in column 2, row 1,
    // at (60, 24).
    objects[i]->Resize({cellWidth, CellHeight});
    objects[i]->Move({column * cellWidth, row * (CellHeight + verticalSpacing)});
  }
}

toolkit::Extent compactGridLayout::MinSize(toolkit::Objects objects) const {
  if (objects.empty()) return {};
  const int n = columns(cols);
  // Rounds up, so a part-filled row counts: 35 objects in 7 columns need 5 rows, 36 need 6.
  const auto rows = static_cast<float>((objects.size() + static_cast<size_t>(n) - 1) / static_cast<size_t>(n));
  const toolkit::Extent first = objects.front()->MinSize();
  return {first.Width * static_cast<float>(n), first.Height * rows + (rows - 1) * verticalSpacing};
}

std::shared_ptr<toolkit::ObjectGroup> newCompactGrid(int cols, float verticalSpacing,
                                                     std::vector<std::shared_ptr<toolkit::SceneObject>> objects) {
  return std::make_shared<toolkit::ObjectGroup>(std::make_shared<compactGridLayout>(cols, verticalSpacing),
                                                std::move(objects));
}

}  // namespace sorvel::ui
