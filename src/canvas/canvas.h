// SorvelCanvas: the widget that shows one day — the day model's cards and strokes drawn through
// the pan offset and scale — and routes pointer input to the active tool or to its own panning.
// Tools see it only through tools::Canvas.
#pragma once

#include <cstdint>
#include <expected>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "dates/date_time.h"
#include "model/day.h"
#include "storage/workspace.h"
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

class GridPattern;
class strokeRun;

using toolkit::Color;
using toolkit::Extent;
using toolkit::Point;

// The grid cell, world units.
inline constexpr int GridSize = 30;

// v rounded down / up to a multiple of GridSize.
float snap(float v);
float snapUp(float v);

// What a successful load had to mend.
struct LoadReport {
  // The file's scale when it was unusable (zero, negative or not finite) and 1 took its place.
  std::optional<float> ReplacedScale;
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

  // The background grid, below everything else; shown or hidden through ShowGrid.
  std::shared_ptr<GridPattern> Grid;
  // Screen position of the world origin.
  Point Offset;
  // Screen units per world unit; only a loaded workspace changes it.
  float Scale = 1;
  tools::ToolType CurrentTool = tools::ToolSelect;
  std::unique_ptr<tools::Tool> ActiveTool;
  // Width of a regular stroke line, world units.
  float StrokeWidth = 2.5f;
  Color StrokeColor;

  // tools::Canvas
  model::Day& Day() override { return day; }
  void AddStroke(Point p1, Point p2, int64_t strokeID) override;
  int64_t GenerateStrokeID() override { return day.GenerateStrokeID(); }
  std::vector<Point> SimplifyStroke(const std::vector<Point>& points, float epsilon) const override;
  bool ValidateStrokeID(int64_t strokeID) const override { return strokeID > 0; }
  Point GetOffset() const override { return Offset; }
  void SetOffset(Point pos) override { Offset = pos; }
  float GetScale() const override { return Scale; }
  Point ScreenToWorld(Point pos) const override;
  Point WorldToScreen(Point pos) const override;
  float Snap(float v) const override { return snap(v); }
  float SnapUp(float v) const override { return snapUp(v); }
  std::optional<model::ItemKey> GetSelectedCard() const override { return selectedCard; }
  void SetSelectedCard(std::optional<model::ItemKey> card) override;
  toolkit::RectShape& GhostRect() override { return *ghostRect; }
  void SetCardDisplayArea(model::ItemKey card, std::optional<geometry::Rect> area) override;
  void HoldCardAnimation(model::ItemKey card, std::shared_ptr<toolkit::Timer> animation) override;
  std::weak_ptr<tools::Canvas> WeakCanvas() override;
  void MarkDirty() override;
  // Lays the whole content out again from the model and redraws what changed.
  void Refresh() override;

  // The widget that shows the card, or null.
  std::shared_ptr<cards::SorvWidget> CardWidget(model::ItemKey card) const;
  const model::Day& Day() const { return day; }

  // Writes the day shown to its file; a success clears the dirty mark.
  std::expected<void, storage::Error> SaveCurrentWorkspace();
  // Shows the day of `date` from its file (an empty sheet when it has none), with the file's scale
  // and offset; the canvas's date becomes `date`. A failure changes nothing. `keys`, one per item
  // in file order, give the items the keys they had when the day was saved (model::FileOrderKeys).
  std::expected<LoadReport, storage::Error> LoadWorkspace(const dates::DateTime& date,
                                                          std::span<const model::ItemKey> keys = {});
  // Empties the day: every card and stroke, the selection; stroke identifiers start at 1 again.
  void ClearCanvas();
  // Without the grid the sheet is transparent, showing whatever lies below the canvas.
  void ShowGrid(bool shown);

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

  // The scene objects that show one card.
  struct CardView {
    std::shared_ptr<cards::SorvWidget> Widget;
    std::optional<geometry::Rect> DisplayArea;
    std::shared_ptr<toolkit::Timer> Animation;
  };

  // Keeps the scene in step with the model; content.cpp.
  void onDayChanged(const model::Change& change);
  void showCard(model::ItemKey key);
  void forgetCard(model::ItemKey key);
  void clearScene();
  strokeRun& runHolding(model::ItemKey key) const;
  // The strokes of the run holding `key` changed inside `world`.
  void strokesChanged(model::ItemKey key, const geometry::Rect& world);
  // Takes the run's bounds afresh after strokes left it or joined it.
  void rebound(strokeRun& run);

  model::Day day;
  // The grid, the ghost rectangle, then the first stroke run, then each card with the stroke run
  // above it. Cached, and opaque thanks to the grid, so a pan shifts one layer and copies it out.
  std::shared_ptr<toolkit::ObjectGroup> content;
  std::unordered_map<model::ItemKey, CardView> cardViews;
  // Cards whose widgets show, ascending; every other card's widget is hidden and left where it was,
  // so a layout costs what the window shows, not what the day holds.
  std::vector<model::ItemKey> shownCards;
  // Cards shown at a display area of their own (a bounce), which may reach past their records.
  std::set<model::ItemKey> displayedCards;
  // Stroke runs by the key of the card below them (0 for the first run).
  std::map<model::ItemKey, std::shared_ptr<strokeRun>> runs;
  // The runs that hold strokes; on a busy day most runs between cards are empty.
  std::unordered_set<strokeRun*> filledRuns;
  std::shared_ptr<toolkit::RectShape> ghostRect;
  std::optional<model::ItemKey> selectedCard;
  bool isPanning = false;
  // Pointer position at the previous pan step, screen units.
  Point panStart;
  // True between a drag step handed to the tool and its drag end.
  bool toolDragging = false;
  dates::DateTime currentDate;
  bool isDirty = false;
  std::function<void()> onDirty;
};

std::shared_ptr<SorvelCanvas> NewSorvelCanvas();

}  // namespace sorvel::canvas
