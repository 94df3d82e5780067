// SceneObject: anything placed in a window. Holds a position relative to its parent, a size, a
// minimum size and visibility; reports every visible change to its window so only damaged areas
// are redrawn. Objects are shared_ptr-owned by their group; parents are plain back pointers.
#pragma once

#include <memory>
#include <span>
#include <vector>

#include <cairo.h>

#include "toolkit/geometry.h"

namespace sorvel::toolkit {

class ObjectGroup;
class Window;

// What the renderer keeps on each object between frames. Public so the renderer's parts reach it
// without friendship; nothing else has a use for it.
struct RenderTracking {
  Rect lastPainted;        // window area as last drawn; empty when never drawn
  int moveRecord = -1;     // index of the object's pending move in its cached parent's layer
  int indexInParent = -1;  // position among its group's children, whose areas the group keeps
};

class SceneObject : public std::enable_shared_from_this<SceneObject> {
 public:
  SceneObject() = default;
  SceneObject(const SceneObject&) = delete;
  SceneObject& operator=(const SceneObject&) = delete;
  virtual ~SceneObject();

  Point Position() const { return position_; }
  Extent Size() const { return size_; }
  bool Visible() const { return visible_; }
  // Smallest size the object can be drawn at; layouts never give less.
  virtual Extent MinSize() const { return {}; }

  virtual void Move(Point position);
  virtual void Resize(Extent size);
  void Show();
  void Hide();
  // Asks for this object to be drawn again (widgets also refresh their view).
  virtual void Refresh();

  SceneObject* Parent() const { return parent_; }
  // The window that shows this object, or nullptr while it is in none.
  Window* GetWindow() const {
    const SceneObject* top = this;
    while (top->parent_) top = top->parent_;
    return top->rootOf_;
  }
  // Top-left corner in window units.
  Point AbsolutePosition() const;

  // Children for drawing and hit-testing, bottom first. Groups and widgets override this.
  virtual std::span<const std::shared_ptr<SceneObject>> Children() const { return {}; }
  // True when children are clipped to this object's bounds, for drawing and hit-testing alike.
  virtual bool ClipsChildren() const { return false; }

  // Draws the object itself (not its children). The context is translated to the object's
  // top-left corner and scaled to device pixels, so drawing happens in the object's own units.
  virtual void Paint(cairo_t* cr) const;
  // What Paint may touch, in the parent's coordinates (lines and outlines reach past the size).
  virtual Rect PaintBounds() const { return {position_.X, position_.Y, size_.Width, size_.Height}; }
  // Rectangles (parent's coordinates) holding every pixel Paint leaves: its paint bounds unless
  // the object knows tighter ones. A pan shifts the screen below objects drawn over the sheet, so
  // only these areas need drawing again.
  virtual std::vector<Rect> DrawnAreas() const { return {PaintBounds()}; }

  // The group this object is, or nullptr: cheaper than a dynamic_cast on paths that visit
  // thousands of objects.
  ObjectGroup* AsGroup() { return group_; }
  const ObjectGroup* AsGroup() const { return group_; }
  // Groups and widgets may hold children, so they are never culled by their own area.
  bool HoldsChildren() const { return holdsChildren_; }
  RenderTracking& Tracking() { return tracking_; }
  const RenderTracking& Tracking() const { return tracking_; }

 protected:
  // Damages the area the object covered when it was last drawn and the area it covers now.
  void Invalidate();
  // Damages only `area` (own units): for objects that draw many things and changed in one place.
  void InvalidateArea(const Rect& area);
  // Called after Resize changed the size.
  virtual void OnResized() {}

  // For containers, which keep their own list of children: links `child` to `parent` (or unlinks it).
  static void Link(SceneObject& child, SceneObject* parent);
  void SetHoldsChildren() { holdsChildren_ = true; }
  // ObjectGroup's constructor names itself.
  void SetGroup(ObjectGroup* self) { group_ = self; }
  // Set on a window's root object only; nullptr when the window goes.
  void SetRootOf(Window* window) { rootOf_ = window; }

 private:
  Point position_;
  Extent size_;
  bool visible_ = true;
  bool holdsChildren_ = false;
  ObjectGroup* group_ = nullptr;
  SceneObject* parent_ = nullptr;
  Window* rootOf_ = nullptr;
  RenderTracking tracking_;
};

}  // namespace sorvel::toolkit
