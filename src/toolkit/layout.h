// Layout rules for ObjectGroup: the standard ones and the interface for custom ones.
#pragma once

#include <memory>
#include <span>

#include "toolkit/scene_object.h"

namespace sorvel::toolkit {

using Objects = std::span<const std::shared_ptr<SceneObject>>;

class Layout {
 public:
  virtual ~Layout() = default;
  // Moves and resizes the objects for a group of the given size.
  virtual void Arrange(Objects objects, Extent size) = 0;
  virtual Extent MinSize(Objects objects) const = 0;
};

// Every visible child at the origin with the group's full size.
std::shared_ptr<Layout> NewStackLayout();
// Children stacked top to bottom, full width, each at its minimum height, separated by the theme
// padding; spacers share the remaining height.
std::shared_ptr<Layout> NewVBoxLayout();
// Children left to right, full height, each at its minimum width, separated by the theme padding;
// spacers share the remaining width.
std::shared_ptr<Layout> NewHBoxLayout();
// The given objects at the edges (any may be null), every other child fills the centre.
std::shared_ptr<Layout> NewBorderLayout(std::shared_ptr<SceneObject> top, std::shared_ptr<SceneObject> bottom,
                                        std::shared_ptr<SceneObject> left, std::shared_ptr<SceneObject> right);
// Every child at its minimum size, centred.
std::shared_ptr<Layout> NewCenterLayout();
// Cells of one size, left to right, wrapping into rows, separated by the theme padding.
std::shared_ptr<Layout> NewGridWrapLayout(Extent cellSize);

// An invisible object that takes the free space in a box layout.
class Spacer : public SceneObject {
 public:
  Spacer(bool expandHorizontal = true, bool expandVertical = true)
      : horizontal_(expandHorizontal), vertical_(expandVertical) {}
  bool ExpandHorizontal() const { return horizontal_; }
  bool ExpandVertical() const { return vertical_; }
  // It only takes room.
  std::vector<Rect> DrawnAreas() const override { return {}; }

 private:
  bool horizontal_, vertical_;
};
std::shared_ptr<Spacer> NewSpacer();

}  // namespace sorvel::toolkit
