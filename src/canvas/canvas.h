// SorvelCanvas: the widget that shows the day it is given — the day's cards with every stroke above
// them, drawn through the day's own view — and the context its tools work in. It follows the day's
// change reports, so every edit is drawn whoever made it; it never loads, saves or keeps a day.
// Pointer input reaches it through its sheet input (sheet_input.h).
#pragma once

#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <optional>
#include <vector>

#include "canvas/day_scene.h"
#include "canvas/zoom.h"
#include "geometry/view_transform.h"
#include "model/day.h"
#include "toolkit/widget.h"
#include "tools/context.h"
#include "tools/tool.h"

namespace sorvel::cards {
class SorvWidget;
}

namespace sorvel::canvas {

class sheetInput;
class zoomPreview;

using toolkit::Color;
using toolkit::Extent;
using toolkit::Point;

// The grid cell, world units.
inline constexpr int GridSize = 30;

// v rounded down / up to a multiple of GridSize.
float snap(float v);
float snapUp(float v);

class SorvelCanvas : public toolkit::Widget, public tools::Context {
 public:
  SorvelCanvas();
  ~SorvelCanvas() override;

  tools::ToolType CurrentTool = tools::ToolSelect;
  std::unique_ptr<tools::Tool> ActiveTool;

  // tools::Context
  model::Day& Day() override { return *day; }
  // The shown day's view.
  const geometry::ViewTransform& View() const override { return day->View(); }
  // Moves or scales the shown day's view, the only way it changes while the day is shown; what it
  // uncovers is drawn at the next frame.
  void SetView(const geometry::ViewTransform& transform) override;
  float Snap(float v) const override { return snap(v); }
  float SnapUp(float v) const override { return snapUp(v); }
  const model::ItemKeys& Selection() const override;
  void SetSelection(model::ItemKeys items) override;
  void ShowSelectionBand(std::optional<geometry::Rect> area) override;
  void ShowSelectionMovedBy(std::optional<geometry::Point> by) override;
  void ShowGhost(std::optional<geometry::Rect> area) override;
  void SetCardDisplayArea(model::ItemKey card, std::optional<geometry::Rect> area) override;
  void AnimateCard(model::ItemKey card, toolkit::Duration duration,
                   std::function<void(toolkit::Duration)> frame) override;
  void FocusCard(model::ItemKey card) override;
  const tools::StyleChoice& Style() const override { return style; }
  void SetStyle(const tools::StyleChoice& chosen) override;
  // Told the style after every SetStyle that changed it.
  void SetOnStyleChosen(std::function<void(const tools::StyleChoice&)> callback) {
    onStyleChosen = std::move(callback);
  }
  toolkit::Modifiers PressModifiers() const override;
  Point PressPosition() const override;
  std::optional<Point> PointerPosition() const override;
  // Lays the whole content out again from the model and redraws what changed.
  void Refresh() override;

  // The selected card when the selection is that one card.
  std::optional<model::ItemKey> GetSelectedCard() const;
  // Selects the card (drawn with the selection border), or clears the selection.
  void SetSelectedCard(std::optional<model::ItemKey> card);

  // Shows `day` through its own view from now on, in place of the day shown before; the selection,
  // the keyboard focus and any unfinished gesture are dropped with the old day. The scenes of the
  // last few days shown are kept while their days do not change, so going back to one draws it
  // from its cached layer.
  void ShowDay(std::shared_ptr<model::Day> day);
  // The widget that shows the card, or null.
  std::shared_ptr<cards::SorvWidget> CardWidget(model::ItemKey card) const;
  const model::Day& Day() const { return *day; }
  // The background grid, below everything else.
  const GridPattern& Grid() const { return *scene.Grid; }
  // The outline ShowGhost places, screen units.
  const toolkit::RectShape& Ghost() const { return *scene.Ghost; }
  // Without the grid the sheet is transparent, showing whatever lies below the canvas.
  void ShowGrid(bool shown);

  // A fresh tool object of the kind (select for unknown kinds); an unfinished drag of the old
  // tool is ended first.
  void SetTool(tools::ToolType t);
  // Told the kind after every SetTool, whoever called it.
  void SetOnToolChosen(std::function<void(tools::ToolType)> callback) { onToolChosen = std::move(callback); }
  bool IsPanning() const;

  // Shows the sheet at `scale` (kept within MinZoom..MaxZoom), the world point under `anchor`
  // (screen units) staying there.
  void ZoomTo(float scale, Point anchor);
  // The same as one notch of a zoom gesture: drawn at once from the picture already drawn, scaled,
  // and drawn sharp once no notch followed for ZoomRest.
  void ZoomStep(float scale, Point anchor);
  static constexpr toolkit::Duration ZoomRest = std::chrono::milliseconds(150);
  // Draws a zoom gesture's frame sharp now, if one is under way.
  void EndZoomGesture();
  bool ZoomGestureShown() const;
  // The day's whole content in the window, clear of what `cover` says lies over its edges; an
  // empty day stays as it is.
  void ZoomToFit(EdgeCover cover = {});
  // The middle of the canvas, screen units: where keys zoom about.
  Point Middle() const;
  // Told the view it replaced after every change of the shown day's view (a pan or a zoom), not
  // when another day is shown.
  void SetOnViewChanged(std::function<void(const geometry::ViewTransform& before)> callback) {
    onViewChanged = std::move(callback);
  }

 protected:
  std::unique_ptr<toolkit::WidgetView> CreateView() override;

 private:
  friend class sorvelRenderer;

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
  // Places the ghost on screen where its area lies in the view.
  void placeGhost();
  // Pans the least that brings `world` (a card's caret) into the window, clear of the frame laid
  // over its edges; a pan only, never a zoom.
  void keepInSight(const geometry::Rect& world);

  std::shared_ptr<model::Day> day;
  model::Day::ListenerID dayListener = 0;
  DayScene scene;
  // Below the scene: takes the pointer wherever no card does.
  std::shared_ptr<sheetInput> input;
  bool gridShown = true;
  // Over the content while a zoom gesture goes on, until the timer finds it rested.
  std::shared_ptr<zoomPreview> preview;
  std::shared_ptr<toolkit::Timer> zoomRest;
  bool zoomStepping = false;

  // The scene of a day shown a moment ago, put aside whole.
  struct keptScene {
    std::shared_ptr<model::Day> Day;
    // Set by a listener of the day while the scene is aside: a changed day is drawn anew.
    std::shared_ptr<bool> Changed;
    model::Day::ListenerID Listener = 0;
    DayScene Kept;
  };
  // Most recent first; each holds a window-sized layer, so only a few are kept.
  std::list<keptScene> keptScenes;
  static constexpr size_t KeptSceneCount = 2;
  void dropScene(keptScene& kept);
  std::function<void(tools::ToolType)> onToolChosen;
  tools::StyleChoice style;
  std::function<void(const tools::StyleChoice&)> onStyleChosen;
  std::function<void(const geometry::ViewTransform&)> onViewChanged;
};

std::shared_ptr<SorvelCanvas> NewSorvelCanvas();

}  // namespace sorvel::canvas
