// SorvelCanvas: the widget that holds one day's world — cards and stroke lines in world units,
// the pan offset and scale that map them to the screen — and routes pointer input to the active
// tool or to its own panning. Tools see it only through tools::Canvas.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "dates/date_time.h"
#include "toolkit/input.h"
#include "toolkit/object_group.h"
#include "toolkit/shapes.h"
#include "toolkit/widget.h"
#include "tools/canvas.h"
#include "tools/tool.h"

namespace sorvel::cards {
class SorvWidget;
}

namespace sorvel::canvas {

using toolkit::Color;
using toolkit::Extent;
using toolkit::Point;

// The grid cell, world units.
inline constexpr int GridSize = 30;

// v rounded down / up to a multiple of GridSize.
float snap(float v);
float snapUp(float v);

// The world end points of one stroke line.
struct StrokeCoords {
  Point P1;
  Point P2;
};

// Ramer–Douglas–Peucker with the distance to the chord segment (not the endless line) as measure;
// keeps the first and last point, drops every point within epsilon (inclusive) of its chord.
std::vector<Point> SimplifyStroke(const std::vector<Point>& points, float epsilon);

class SorvelCanvas : public toolkit::Widget,
                     public toolkit::Tappable,
                     public toolkit::Draggable,
                     public toolkit::MouseButtonHandler,
                     public toolkit::CursorProvider,
                     public tools::Canvas {
 public:
  SorvelCanvas();
  ~SorvelCanvas() override;

  // The background grid, below everything else.
  std::shared_ptr<toolkit::RasterShape> Grid;
  // Every world object in drawing order: the ghost rectangle, cards and stroke lines.
  std::shared_ptr<toolkit::ObjectGroup> Content;
  // Screen position of the world origin.
  Point Offset;
  // Screen units per world unit; only a loaded workspace changes it.
  float Scale = 1;
  // Physical pixels per screen unit, taken at every layout; read by the grid raster only.
  float DeviceScale = 0;
  tools::ToolType CurrentTool = tools::ToolSelect;
  std::unique_ptr<tools::Tool> ActiveTool;
  // Width of a regular stroke line, world units.
  float StrokeWidth = 2.5f;
  Color StrokeColor;

  // tools::Canvas
  void AddObject(std::shared_ptr<toolkit::SceneObject> object) override;
  void AddStroke(Point p1, Point p2, int64_t strokeID) override;
  toolkit::ObjectGroup& ContentContainer() override { return *Content; }
  int64_t GenerateStrokeID() override { return nextStrokeID++; }
  Point GetOffset() const override { return Offset; }
  float GetScale() const override { return Scale; }
  std::shared_ptr<cards::SorvWidget> GetSelectedCard() const override { return selectedCard; }
  std::pair<int64_t, bool> GetStrokeID(const toolkit::LineShape& line) const override;
  tools::StrokeLookup GetStrokePoints(const toolkit::LineShape& line) const override;
  toolkit::RectShape& GhostRect() override { return *ghostRect; }
  bool IsGlowLine(const toolkit::LineShape& line) const override;
  void MarkDirty() override;
  // Lays the whole content out again from world coordinates and redraws what changed.
  void Refresh() override;
  void RemoveObject(const toolkit::SceneObject& object) override;
  Point ScreenToWorld(Point pos) const override;
  void SetOffset(Point pos) override { Offset = pos; }
  void SetSelectedCard(std::shared_ptr<cards::SorvWidget> card) override { selectedCard = std::move(card); }
  std::vector<Point> SimplifyStroke(const std::vector<Point>& points, float epsilon) const override;
  float Snap(float v) const override { return snap(v); }
  float SnapUp(float v) const override { return snapUp(v); }
  bool ValidateStrokeID(int64_t strokeID) const override { return strokeID > 0; }
  Point WorldToScreen(Point pos) const override;

  // Stroke registry beyond the tools' view.
  void RegisterStroke(const toolkit::LineShape& line, Point p1, Point p2, int64_t strokeID);
  // The registered end points, or zero points and false.
  std::pair<StrokeCoords, bool> GetStrokeCoords(const toolkit::LineShape& line) const;

  // A fresh tool object of the kind (select for unknown kinds); an unfinished drag of the old
  // tool is ended first.
  void SetTool(tools::ToolType t);
  void SetOnDirty(std::function<void()> callback) { onDirty = std::move(callback); }
  const dates::DateTime& GetCurrentDate() const { return currentDate; }
  void SetCurrentDate(const dates::DateTime& date) { currentDate = date; }
  bool IsDirty() const { return isDirty; }
  bool IsPanning() const { return isPanning; }

  // Input from the toolkit.
  void Tapped(const toolkit::PointEvent& event) override;
  void Dragged(const toolkit::DragEvent& event) override;
  void DragEnd() override;
  void MouseDown(const toolkit::MouseEvent& event) override;
  void MouseUp(const toolkit::MouseEvent& event) override;
  toolkit::Cursor GetCursor() const override;

 protected:
  std::unique_ptr<toolkit::WidgetView> CreateView() override;

 private:
  friend class sorvelRenderer;

  std::shared_ptr<toolkit::RectShape> ghostRect;
  std::shared_ptr<cards::SorvWidget> selectedCard;
  bool isPanning = false;
  // Pointer position at the previous pan step, screen units.
  Point panStart;
  // True between a drag step handed to the tool and its drag end.
  bool toolDragging = false;
  // The stroke registry: one entry per registered line, keyed by the line's identity. Its world
  // end points, stroke identifier and glow flag share the entry, so the view finds all it needs
  // for a line with one lookup.
  struct strokeEntry {
    StrokeCoords Coords;
    int64_t ID = 0;
    bool Glow = false;
  };
  std::unordered_map<const toolkit::LineShape*, strokeEntry> strokesMap;
  int64_t nextStrokeID = 1;
  float lastScale = 0;
  dates::DateTime currentDate;
  bool isDirty = false;
  std::function<void()> onDirty;
};

std::shared_ptr<SorvelCanvas> NewSorvelCanvas();

}  // namespace sorvel::canvas
