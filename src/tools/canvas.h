// Canvas: the day's canvas as the tools see it. The canvas module implements it; tools never
// include canvas headers.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "toolkit/object_group.h"
#include "toolkit/shapes.h"

namespace sorvel::cards {
class SorvWidget;
}

namespace sorvel::tools {

using toolkit::Point;

struct StrokeLookup {
  Point P1;
  Point P2;
  bool Found = false;
};

class Canvas {
 public:
  virtual ~Canvas() = default;

  virtual void AddObject(std::shared_ptr<toolkit::SceneObject> object) = 0;
  virtual void AddStroke(Point p1, Point p2, int64_t strokeID) = 0;
  virtual toolkit::ObjectGroup& ContentContainer() = 0;
  virtual int64_t GenerateStrokeID() = 0;
  virtual Point GetOffset() const = 0;
  virtual float GetScale() const = 0;
  virtual std::shared_ptr<cards::SorvWidget> GetSelectedCard() const = 0;
  // The line's stroke identifier and whether it is registered.
  virtual std::pair<int64_t, bool> GetStrokeID(const toolkit::LineShape& line) const = 0;
  virtual StrokeLookup GetStrokePoints(const toolkit::LineShape& line) const = 0;
  virtual toolkit::RectShape& GhostRect() = 0;
  virtual bool IsGlowLine(const toolkit::LineShape& line) const = 0;
  virtual void MarkDirty() = 0;
  virtual void Refresh() = 0;
  virtual void RemoveObject(const toolkit::SceneObject& object) = 0;
  virtual Point ScreenToWorld(Point pos) const = 0;
  virtual void SetOffset(Point pos) = 0;
  virtual void SetSelectedCard(std::shared_ptr<cards::SorvWidget> card) = 0;
  virtual std::vector<Point> SimplifyStroke(const std::vector<Point>& points, float epsilon) const = 0;
  virtual float Snap(float v) const = 0;
  virtual float SnapUp(float v) const = 0;
  virtual bool ValidateStrokeID(int64_t strokeID) const = 0;
  virtual Point WorldToScreen(Point pos) const = 0;
};

}  // namespace sorvel::tools
