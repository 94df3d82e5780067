/*
 * Shows one day at a time as a scene of grid, cards, strokes, pictures and selection marks, and
 * keeps the scenes of recently shown days for a quick return. ShowDay swaps day and scene
 * together, and a listener on the day passes its changes to the canvas. The view is stored in the
 * day, and zooms and pans reach it through SetView, which redraws and reports the old view. Drags
 * and animations change only what is displayed, through display areas, the ghost and lifted marks,
 * not the day's own data.
 */
#include "canvas/canvas.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "canvas/grid.h"
#include "canvas/picture_layer.h"
#include "canvas/selection_band.h"
#include "canvas/selection_marks.h"
#include "canvas/sheet_input.h"
#include "canvas/stroke_layer.h"
#include "canvas/zoom.h"
#include "canvas/zoom_preview.h"
#include "cards/sorv_widget.h"
#include "theme/palette.h"
#include "toolkit/window.h"

namespace sorvel::canvas {

namespace {
// Animations step on the loop's frame, as the blink and the frame's own animation do.
constexpr toolkit::Duration AnimationFrame = std::chrono::milliseconds(16);
}  // namespace

// Rounds down, not towards zero: with a grid of 10, 17 goes to 10 and -3 goes to -10, so cells are
// equally wide on both sides of the origin.
float snap(float v) { return float(std::floor(double(v) / GridSize) * GridSize); }
// The next grid line at or above: with a grid of 10, 11 goes to 20, while 20 stays.
float snapUp(float v) { return float(std::ceil(double(v) / GridSize) * GridSize); }

// The input and the zoom preview must exist before the body runs, because ShowDay ends gestures on
// both of them.
SorvelCanvas::SorvelCanvas() : input(std::make_shared<sheetInput>(*this)), preview(std::make_shared<zoomPreview>()) {
  ActiveTool = tools::NewTool(tools::ToolSelect);
  // An empty sheet until it is given a day to show.
  ShowDay(std::make_shared<model::Day>());
}

// Days are shared and can outlive the canvas, so the listeners must go: the shown day's captures
// this canvas.
SorvelCanvas::~SorvelCanvas() {
  day->RemoveListener(dayListener);
  for (keptScene& kept : keptScenes) dropScene(kept);
}

void SorvelCanvas::newScene() {
  scene.Grid = std::make_shared<GridPattern>(*this, GridSize, theme::GridLine, theme::GridBg);
  if (!gridShown) scene.Grid->Hide();
  scene.Content = std::make_shared<toolkit::ObjectGroup>();
  // Pans shift the cached layer instead of drawing every line again; the grid makes it opaque.
  scene.Content->SetCached(true);
  scene.Content->SetOpaque(gridShown);
  scene.Ghost = std::make_shared<toolkit::RectShape>(theme::GridBg);
  scene.Ghost->SetStrokeColor(theme::GridLine);
  scene.Ghost->SetStrokeWidth(2);
  scene.Ghost->Hide();
  scene.Band = std::make_shared<selectionBand>(*this);
  rebuildScene();
}

// The order matters: gestures end while the old day and scene are still in place, then the old
// scene is put away, and only then is the new day looked up among the kept ones. Showing the same
// day again therefore puts its scene away and takes it straight back.
void SorvelCanvas::ShowDay(std::shared_ptr<model::Day> shown) {
  input->EndGesture();
  EndZoomGesture();
  if (day) putSceneAway();
  day = std::move(shown);
  if (!takeSceneBack()) newScene();
  dayListener = day->AddListener([this](const model::Change& change) { onDayChanged(change); });
  Refresh();
}

// Clears what belongs to the moment (selection, focus, animations, display areas) so the scene
// comes back at rest, then files it under its day. Leaves day and scene empty; ShowDay fills both
// at once.
void SorvelCanvas::putSceneAway() {
  SetSelectedCard(std::nullopt);
  toolkit::Window* window = GetWindow();
  const auto focused = window ? window->Focused() : nullptr;
  for (auto& [key, cardView] : scene.CardViews) {
    if (focused && focused == cardView.Widget) window->Unfocus();
    // A bounce still running would move a card of whatever day is shown next.
    cardView.Animation.reset();
    cardView.DisplayArea.reset();
  }
  scene.DisplayedCards.clear();
  day->RemoveListener(dayListener);
  // While put away, the day only raises this flag on a change; the scene is not updated. The flag
  // is shared because the listener and the kept scene both need it.
  auto changed = std::make_shared<bool>(false);
  const auto listener = day->AddListener([changed](const model::Change&) { *changed = true; });
  keptScenes.push_front({std::move(day), changed, listener, std::move(scene)});
  scene = {};
  // The newest scene is at the front, so the one put away longest ago goes first.
  while (keptScenes.size() > KeptSceneCount) {
    dropScene(keptScenes.back());
    keptScenes.pop_back();
  }
}

// Returns true only when the scene can be used as it was. If the day changed meanwhile, the stale
// scene is dropped and false makes ShowDay build a new one.
bool SorvelCanvas::takeSceneBack() {
  auto it = std::ranges::find(keptScenes, day, &keptScene::Day);
  if (it == keptScenes.end()) return false;
  const bool unchanged = !*it->Changed;
  it->Day->RemoveListener(it->Listener);
  if (unchanged) scene = std::move(it->Kept);
  else dropScene(*it);
  keptScenes.erase(it);
  return unchanged;
}

void SorvelCanvas::dropScene(keptScene& kept) {
  kept.Day->RemoveListener(kept.Listener);
  for (auto& [key, cardView] : kept.Kept.CardViews) cardView.Widget->StopBlink();
}

// An equal view returns early, so neither a redraw nor the callback follows. The callback gets the
// old view, which lets a listener tell a zoom from a pan by comparing scales.
void SorvelCanvas::SetView(const geometry::ViewTransform& transform) {
  const geometry::ViewTransform before = day->View();
  if (before == transform) return;
  // Any other move of the view shows the sheet as it is.
  if (!zoomStepping) EndZoomGesture();
  day->SetView(transform);
  Refresh();
  if (onViewChanged) onViewChanged(before);
}

// Comparing after the clamp means that zooming further at a limit leaves the sheet where it is,
// rather than shifting it about the anchor.
void SorvelCanvas::ZoomTo(float scale, Point anchor) {
  const float clamped = ClampZoom(scale);
  if (clamped != View().Scale) SetView(View().ScaledAbout(anchor, clamped));
}

// For quick runs of notches: the first takes a picture of the content and hides the content
// itself, and later ones reuse that picture. EndZoomGesture brings the sharp content back.
void SorvelCanvas::ZoomStep(float scale, Point anchor) {
  const float clamped = ClampZoom(scale);
  if (clamped == View().Scale) return;
  if (!preview->Taken()) {
    // Without a picture of the opaque content whole, the notch is drawn sharp at once.
    if (!gridShown || !preview->Take(*scene.Content, View())) return ZoomTo(scale, anchor);
    scene.Content->Hide();
  }
  // Each notch replaces the timer, so the picture stays until ZoomRest has passed without another
  // notch.
  zoomRest = toolkit::After(ZoomRest, [this] { EndZoomGesture(); });
  // Without this flag SetView would end the very gesture this notch belongs to.
  zoomStepping = true;
  SetView(View().ScaledAbout(anchor, clamped));
  zoomStepping = false;
}

// Can be called at any time; without a picture it only cancels the timer. This also covers the
// constructor's first ShowDay, when there is no content to show yet.
void SorvelCanvas::EndZoomGesture() {
  zoomRest.reset();
  if (!preview->Taken()) return;
  preview->Drop();
  scene.Content->Show();
  Refresh();
}

bool SorvelCanvas::ZoomGestureShown() const { return preview->Taken(); }

void SorvelCanvas::ZoomToFit(EdgeCover cover) {
  const auto bounds = scene.Measure.Box(*day);
  // An empty day has no bounds to fit, so the view stays.
  if (!bounds) return;
  SetView(FitView(bounds->Area(), Size(), cover));
}

Point SorvelCanvas::Middle() const { return {Size().Width / 2, Size().Height / 2}; }

// Pans by the least that brings the area inside the free room, without changing the zoom. The
// edges are compared in screen units, so the room is the same at every scale.
void SorvelCanvas::keepInSight(const geometry::Rect& world) {
  // The frame's band and its tabs cover this much of the canvas at each edge.
  constexpr float FrameRoom = 45;
  const Point topLeft = WorldToScreen({world.X, world.Y});
  const Point bottomRight = WorldToScreen({world.Right(), world.Bottom()});
  // The move along one axis. On a canvas 800 wide the room runs from 45 to 755: an area from 700
  // to 800 moves by -45, one from 20 to 100 by +25. One too long for the room is aligned at its
  // low edge, so its start is what shows.
  const auto by = [](float low, float high, float roomLow, float roomHigh) {
    if (high - low > roomHigh - roomLow || low < roomLow) return roomLow - low;
    return high > roomHigh ? roomHigh - high : 0.f;
  };
  const Point move{by(topLeft.X, bottomRight.X, FrameRoom, Size().Width - FrameRoom),
                   by(topLeft.Y, bottomRight.Y, FrameRoom, Size().Height - FrameRoom)};
  if (move.X != 0 || move.Y != 0) SetView({View().Offset + move, View().Scale});
}

std::shared_ptr<SorvelCanvas> NewSorvelCanvas() { return std::make_shared<SorvelCanvas>(); }

std::optional<model::ItemKey> SorvelCanvas::GetSelectedCard() const { return scene.Marks->OnlyCard(); }

void SorvelCanvas::SetSelectedCard(std::optional<model::ItemKey> card) {
  SetSelection(card ? model::ItemKeys{*card} : model::ItemKeys{});
}

const model::ItemKeys& SorvelCanvas::Selection() const { return scene.Marks->Keys(); }

void SorvelCanvas::SetSelection(model::ItemKeys items) { scene.Marks->Set(std::move(items)); }

void SorvelCanvas::ShowSelectionBand(std::optional<geometry::Rect> area) { scene.Band->Set(area); }

// Shows the selection moved while a drag runs, and puts it back in place when `by` is empty. `by`
// is the whole distance from the start, not a step: a card at x 100 given 30 and then 50 is shown
// at 130 and then at 150, because its stored area stays untouched.
void SorvelCanvas::ShowSelectionMovedBy(std::optional<geometry::Point> by) {
  const bool wasLifted = scene.Marks->Lifted();
  if (!by && !wasLifted) return;
  // Strokes and pictures, which their layers draw moved.
  model::ItemKeys layered;
  for (model::ItemKey key : Selection()) {
    if (const model::Card* card = day->FindCard(key)) {
      SetCardDisplayArea(key, by ? std::optional(geometry::Rect{card->Area.X + by->X, card->Area.Y + by->Y,
                                                                card->Area.Width, card->Area.Height})
                                 : std::nullopt);
    } else {
      layered.insert(key);
    }
  }
  // Must come before the strokes' call, which moves the set away.
  scene.Pictures->ShowMoved(layered, by);
  // The strokes leave the content's layer while lifted, and come back to it at the drop.
  scene.Strokes->LeaveOut(by ? std::move(layered) : model::ItemKeys{});
  // Taken out once, at the first step of the drag; later steps only move the lifted marks.
  if (by && !wasLifted) scene.Content->Remove(*scene.Marks);
  scene.Marks->Lift(by);
  Refresh();
  // Reached only after a lift, thanks to the early return above, so the marks are not added twice.
  if (!by) scene.Content->Add(scene.Marks);
}

void SorvelCanvas::ShowGhost(std::optional<geometry::Rect> area) {
  scene.GhostArea = area;
  placeGhost();
}

// The ghost's area is kept in sheet coordinates and converted here, so calling this again after a
// change of view puts it right.
void SorvelCanvas::placeGhost() {
  toolkit::RectShape& ghost = *scene.Ghost;
  if (!scene.GhostArea) {
    if (ghost.Visible()) ghost.Hide();
    return;
  }
  const geometry::Rect screen = View().AreaToScreen(*scene.GhostArea);
  if (!ghost.Visible()) ghost.Show();
  ghost.Move({screen.X, screen.Y});
  ghost.Resize({screen.Width, screen.Height});
}

// Does nothing for a card without a widget, or while the canvas is in no window.
void SorvelCanvas::FocusCard(model::ItemKey card) {
  toolkit::Window* window = GetWindow();
  if (auto widget = CardWidget(card); widget && window) window->Focus(widget);
}

toolkit::Modifiers SorvelCanvas::PressModifiers() const { return input->PressModifiers(); }

Point SorvelCanvas::PressPosition() const { return input->PressPosition(); }

std::optional<Point> SorvelCanvas::PointerPosition() const { return input->PointerPosition(); }

bool SorvelCanvas::IsPanning() const { return input->IsPanning(); }

// DisplayedCards holds the keys of the cards that have a display area, so both must change
// together. A card without a view is ignored.
void SorvelCanvas::SetCardDisplayArea(model::ItemKey card, std::optional<geometry::Rect> area) {
  auto it = scene.CardViews.find(card);
  if (it == scene.CardViews.end()) return;
  it->second.DisplayArea = area;
  if (area) scene.DisplayedCards.insert(card);
  else scene.DisplayedCards.erase(card);
}

// Calls `frame` with the time since the start, first after one tick and not at zero. A new
// animation of the same card replaces the running one.
void SorvelCanvas::AnimateCard(model::ItemKey card, toolkit::Duration duration,
                               std::function<void(toolkit::Duration)> frame) {
  auto it = scene.CardViews.find(card);
  if (it == scene.CardViews.end()) return;
  toolkit::Clock& clock = toolkit::App::Current()->GetClock();
  // Frames stay on their grid counted from the start; ticks the loop was late for are skipped.
  it->second.Animation = toolkit::Every(AnimationFrame, [this, card, duration, frame = std::move(frame), start = clock.Now(), &clock] {
    const toolkit::Duration elapsed = clock.Now() - start;
    // The last call gets a time past the duration: for 100 ms the ticks run to 96, then 112 is
    // passed on and the timer stops. `frame` has to settle the card at its end for such a value.
    frame(elapsed);
    // The timer goes with the card's view, so it only ticks while this canvas shows the card.
    if (auto it = scene.CardViews.find(card); elapsed > duration && it != scene.CardViews.end()) it->second.Animation.reset();
  });
}

std::shared_ptr<cards::SorvWidget> SorvelCanvas::CardWidget(model::ItemKey card) const {
  auto it = scene.CardViews.find(card);
  return it == scene.CardViews.end() ? nullptr : it->second.Widget;
}

// Without the grid the content is not opaque, so ZoomStep takes no picture and draws each notch
// sharp.
void SorvelCanvas::ShowGrid(bool shown) {
  gridShown = shown;
  if (shown) scene.Grid->Show();
  else scene.Grid->Hide();
  scene.Content->SetOpaque(shown);
  // Kept scenes were drawn the other way.
  for (keptScene& kept : keptScenes) dropScene(kept);
  keptScenes.clear();
}

void SorvelCanvas::Refresh() { Widget::Refresh(); }

// The drag is ended before ActiveTool is replaced, while the tool that began it still exists. The
// callback runs even when the same tool is chosen again.
void SorvelCanvas::SetTool(tools::ToolType t) {
  input->EndToolDrag();
  CurrentTool = t;
  ActiveTool = tools::NewTool(t);
  Refresh();
  if (onToolChosen) onToolChosen(t);
}

// Choosing the same style again is silent. The new one is stored before the callback, which can
// therefore already read it from the canvas.
void SorvelCanvas::SetStyle(const tools::StyleChoice& chosen) {
  if (chosen == style) return;
  style = chosen;
  if (onStyleChosen) onStyleChosen(style);
}

}  // namespace sorvel::canvas
