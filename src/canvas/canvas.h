// SorvelCanvas: the widget that shows the day it is given — the day's cards with every stroke above
// them, drawn through one view transform — and routes pointer input to the active tool or to its own
// panning. It follows the day's change reports, so every edit is drawn whoever made it; it never
// loads, saves or keeps a day. Tools see it only through tools::Canvas.
#pragma once

#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

#include "geometry/view_transform.h"
#include "model/day.h"
#include "sheet/stroke/style.h"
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
class cardSketches;
class selectionMarks;
class strokeLayer;

using toolkit::Color;
using toolkit::Extent;
using toolkit::Point;

// The grid cell, world units.
inline constexpr int GridSize = 30;

// v rounded down / up to a multiple of GridSize.
float snap(float v);
float snapUp(float v);

// Ramer–Douglas–Peucker with the distance to the chord segment (not the endless line) as measure;
// keeps the first and last point, drops every point within epsilon (inclusive) of its chord.
std::vector<Point> SimplifyStroke(const std::vector<Point>& points, float epsilon);

class SorvelCanvas : public toolkit::Widget,
                     public toolkit::Tappable,
                     public toolkit::Draggable,
                     public toolkit::MouseButtonHandler,
                     public toolkit::CursorProvider,
                     public toolkit::Scrollable,
                     public toolkit::Hoverable,
                     public tools::Canvas {
 public:
  SorvelCanvas();
  ~SorvelCanvas() override;

  // The background grid, below everything else; shown or hidden through ShowGrid.
  std::shared_ptr<GridPattern> Grid;
  tools::ToolType CurrentTool = tools::ToolSelect;
  std::unique_ptr<tools::Tool> ActiveTool;
  // Width of a regular stroke line, world units.
  float StrokeWidth = sheet::stroke::LineWidth;
  Color StrokeColor;

  // tools::Canvas
  model::Day& Day() override { return *day; }
  void AddStroke(Point p1, Point p2, int64_t strokeID) override;
  int64_t GenerateStrokeID() override { return day->GenerateStrokeID(); }
  std::vector<Point> SimplifyStroke(const std::vector<Point>& points, float epsilon) const override;
  bool ValidateStrokeID(int64_t strokeID) const override { return strokeID > 0; }
  const geometry::ViewTransform& View() const override { return view; }
  // Moves or scales the view; what it uncovers is drawn at the next frame.
  void SetView(const geometry::ViewTransform& transform) override;
  Point ScreenToWorld(Point pos) const override;
  Point WorldToScreen(Point pos) const override;
  float Snap(float v) const override { return snap(v); }
  float SnapUp(float v) const override { return snapUp(v); }
  std::optional<model::ItemKey> GetSelectedCard() const override;
  void SetSelectedCard(std::optional<model::ItemKey> card) override;
  const model::ItemKeys& Selection() const override;
  void SetSelection(model::ItemKeys items) override;
  void ShowSelectionBand(std::optional<geometry::Rect> area) override;
  toolkit::Modifiers PressModifiers() const override { return pressModifiers; }
  std::optional<Point> PointerPosition() const override { return pointer; }
  void FocusCard(model::ItemKey card) override;
  toolkit::RectShape& GhostRect() override { return *ghostRect; }
  void SetCardDisplayArea(model::ItemKey card, std::optional<geometry::Rect> area) override;
  void HoldCardAnimation(model::ItemKey card, std::shared_ptr<toolkit::Timer> animation) override;
  std::weak_ptr<tools::Canvas> WeakCanvas() override;
  // Lays the whole content out again from the model and redraws what changed.
  void Refresh() override;

  // Shows `day` through `transform` from now on, in place of the day shown before; the selection,
  // the keyboard focus and any unfinished gesture are dropped with the old day. The scenes of the
  // last few days shown are kept while their days do not change, so going back to one draws it
  // from its cached layer.
  void ShowDay(std::shared_ptr<model::Day> day, const geometry::ViewTransform& transform);
  // The widget that shows the card, or null.
  std::shared_ptr<cards::SorvWidget> CardWidget(model::ItemKey card) const;
  const model::Day& Day() const { return *day; }
  // Without the grid the sheet is transparent, showing whatever lies below the canvas.
  void ShowGrid(bool shown);

  // A fresh tool object of the kind (select for unknown kinds); an unfinished drag of the old
  // tool is ended first.
  void SetTool(tools::ToolType t);
  // Told the kind after every SetTool, whoever called it.
  void SetOnToolChosen(std::function<void(tools::ToolType)> callback) { onToolChosen = std::move(callback); }
  bool IsPanning() const { return isPanning; }

  // Shows the sheet at `scale` (kept within MinZoom..MaxZoom), the world point under `anchor`
  // (screen units) staying there; a zoom is the day's to keep, a pan is not.
  void ZoomTo(float scale, Point anchor);
  // The day's whole content in the window; an empty day stays as it is.
  void ZoomToFit();
  // The middle of the canvas, screen units: where keys zoom about.
  Point Middle() const;
  // Told the new scale after every zoom.
  void SetOnZoomed(std::function<void(float)> callback) { onZoomed = std::move(callback); }

  // Input from the toolkit.
  void Tapped(const toolkit::PointEvent& event) override;
  void Dragged(const toolkit::DragEvent& event) override;
  void DragEnd() override;
  void MouseDown(const toolkit::MouseEvent& event) override;
  void MouseUp(const toolkit::MouseEvent& event) override;
  toolkit::Cursor GetCursor() const override;
  // Control+wheel zooms about the pointer; the wheel pans, Shift+wheel across; a touchpad pans both ways.
  void Scrolled(const toolkit::ScrollEvent& event) override;
  void MouseIn(const toolkit::PointEvent& event) override { pointer = event.Position; }
  void MouseMoved(const toolkit::PointEvent& event) override { pointer = event.Position; }
  void MouseOut() override { pointer.reset(); }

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
  // Builds the scene afresh for the day's whole content.
  void rebuildScene();
  // A new, empty scene: its own grid, ghost rectangle and cached layer.
  void newScene();
  // Keeps the shown scene aside, or takes the kept scene of the day to be shown back; false when
  // there is none, or its day changed while it was aside.
  void putSceneAway();
  bool takeSceneBack();
  // The strokes changed inside `world`.
  void strokesChanged(const geometry::Rect& world);

  std::shared_ptr<model::Day> day;
  model::Day::ListenerID dayListener = 0;
  geometry::ViewTransform view;
  // The grid, the ghost rectangle, each card in the day's order, then the strokes: ink lies above
  // every card, as the day file keeps them. Cached, and opaque thanks to the grid, so a pan shifts
  // one layer and copies it out.
  std::shared_ptr<toolkit::ObjectGroup> content;
  // Ordered, so a card put back below newer ones finds its place among their widgets.
  std::map<model::ItemKey, CardView> cardViews;
  // Cards whose widgets show, ascending; every other card's widget is hidden and left where it was,
  // so a layout costs what the window shows, not what the day holds.
  std::vector<model::ItemKey> shownCards;
  // Cards shown at a display area of their own (a bounce), which may reach past their records.
  std::set<model::ItemKey> displayedCards;
  std::shared_ptr<strokeLayer> strokes;
  // Stands for the cards, hidden, when the zoom is too small for their text.
  std::shared_ptr<cardSketches> sketches;
  std::shared_ptr<toolkit::RectShape> ghostRect;
  // Above the strokes: the selection and its highlight.
  std::shared_ptr<selectionMarks> marks;
  bool gridShown = true;

  // The scene of a day shown a moment ago, put aside whole.
  struct keptScene {
    std::shared_ptr<model::Day> Day;
    // Set by a listener of the day while the scene is aside: a changed day is drawn anew.
    std::shared_ptr<bool> Changed;
    model::Day::ListenerID Listener = 0;
    std::shared_ptr<GridPattern> Grid;
    std::shared_ptr<toolkit::RectShape> Ghost;
    std::shared_ptr<toolkit::ObjectGroup> Content;
    std::map<model::ItemKey, CardView> CardViews;
    std::vector<model::ItemKey> ShownCards;
    std::shared_ptr<strokeLayer> Strokes;
    std::shared_ptr<selectionMarks> Marks;
    std::shared_ptr<cardSketches> Sketches;
  };
  // Most recent first; each holds a window-sized layer, so only a few are kept.
  std::list<keptScene> keptScenes;
  static constexpr size_t KeptSceneCount = 2;
  void dropScene(keptScene& scene);
  bool isPanning = false;
  // Pointer position at the previous pan step, screen units.
  Point panStart;
  // True between a drag step handed to the tool and its drag end.
  bool toolDragging = false;
  toolkit::Modifiers pressModifiers = toolkit::ModNone;
  std::optional<Point> pointer;
  std::function<void(tools::ToolType)> onToolChosen;
  std::function<void(float)> onZoomed;
};

std::shared_ptr<SorvelCanvas> NewSorvelCanvas();

}  // namespace sorvel::canvas
