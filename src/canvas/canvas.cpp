#include "canvas/canvas.h"

#include <algorithm>
#include <cmath>

#include "canvas/grid.h"
#include "canvas/selection_marks.h"
#include "cards/sorv_widget.h"
#include "theme/palette.h"
#include "toolkit/window.h"

namespace sorvel::canvas {

float snap(float v) { return float(std::floor(double(v) / GridSize) * GridSize); }
float snapUp(float v) { return float(std::ceil(double(v) / GridSize) * GridSize); }

SorvelCanvas::SorvelCanvas() : StrokeColor(sheet::stroke::InkColor) {
  ActiveTool = tools::NewTool(tools::ToolSelect);
  // An empty sheet until it is given a day to show.
  ShowDay(std::make_shared<model::Day>(), {});
}

SorvelCanvas::~SorvelCanvas() {
  day->RemoveListener(dayListener);
  for (keptScene& scene : keptScenes) dropScene(scene);
}

void SorvelCanvas::newScene() {
  Grid = std::make_shared<GridPattern>(*this, GridSize, theme::GridLine, theme::GridBg);
  if (!gridShown) Grid->Hide();
  content = std::make_shared<toolkit::ObjectGroup>();
  // Pans shift the cached layer instead of drawing every line again; the grid makes it opaque.
  content->SetCached(true);
  content->SetOpaque(gridShown);
  ghostRect = std::make_shared<toolkit::RectShape>(theme::GridBg);
  ghostRect->SetStrokeColor(theme::GridLine);
  ghostRect->SetStrokeWidth(2);
  ghostRect->Hide();
  rebuildScene();
}

void SorvelCanvas::ShowDay(std::shared_ptr<model::Day> shown, const geometry::ViewTransform& transform) {
  if (toolDragging) ActiveTool->OnDragEnd(*this);
  toolDragging = false;
  isPanning = false;
  if (day) putSceneAway();
  day = std::move(shown);
  if (!takeSceneBack()) newScene();
  dayListener = day->AddListener([this](const model::Change& change) { onDayChanged(change); });
  view = transform;
  Refresh();
}

void SorvelCanvas::putSceneAway() {
  SetSelectedCard(std::nullopt);
  toolkit::Window* window = GetWindow();
  const auto focused = window ? window->Focused() : nullptr;
  for (auto& [key, cardView] : cardViews) {
    if (focused && focused == cardView.Widget) window->Unfocus();
    // A bounce still running would move a card of whatever day is shown next.
    cardView.Animation.reset();
    cardView.DisplayArea.reset();
  }
  displayedCards.clear();
  day->RemoveListener(dayListener);
  auto changed = std::make_shared<bool>(false);
  const auto listener = day->AddListener([changed](const model::Change&) { *changed = true; });
  keptScenes.push_front({std::move(day), changed, listener, std::move(Grid), std::move(ghostRect), std::move(content),
                         std::move(cardViews), std::move(shownCards), std::move(strokes), std::move(marks),
                         std::move(sketches)});
  cardViews.clear();
  shownCards.clear();
  while (keptScenes.size() > KeptSceneCount) {
    dropScene(keptScenes.back());
    keptScenes.pop_back();
  }
}

bool SorvelCanvas::takeSceneBack() {
  auto it = std::ranges::find(keptScenes, day, &keptScene::Day);
  if (it == keptScenes.end()) return false;
  const bool unchanged = !*it->Changed;
  it->Day->RemoveListener(it->Listener);
  if (unchanged) {
    Grid = std::move(it->Grid);
    ghostRect = std::move(it->Ghost);
    content = std::move(it->Content);
    cardViews = std::move(it->CardViews);
    shownCards = std::move(it->ShownCards);
    strokes = std::move(it->Strokes);
    marks = std::move(it->Marks);
    sketches = std::move(it->Sketches);
  } else {
    dropScene(*it);
  }
  keptScenes.erase(it);
  return unchanged;
}

void SorvelCanvas::dropScene(keptScene& scene) {
  scene.Day->RemoveListener(scene.Listener);
  for (auto& [key, cardView] : scene.CardViews) cardView.Widget->StopBlink();
}

void SorvelCanvas::SetView(const geometry::ViewTransform& transform) {
  if (view == transform) return;
  view = transform;
  Refresh();
}

std::shared_ptr<SorvelCanvas> NewSorvelCanvas() { return std::make_shared<SorvelCanvas>(); }

Point SorvelCanvas::ScreenToWorld(Point pos) const { return view.ToWorld(pos); }

Point SorvelCanvas::WorldToScreen(Point pos) const { return view.ToScreen(pos); }

std::weak_ptr<tools::Canvas> SorvelCanvas::WeakCanvas() {
  return std::static_pointer_cast<SorvelCanvas>(shared_from_this());
}

std::optional<model::ItemKey> SorvelCanvas::GetSelectedCard() const { return marks->OnlyCard(); }

void SorvelCanvas::SetSelectedCard(std::optional<model::ItemKey> card) {
  SetSelection(card ? model::ItemKeys{*card} : model::ItemKeys{});
}

const model::ItemKeys& SorvelCanvas::Selection() const { return marks->Keys(); }

void SorvelCanvas::SetSelection(model::ItemKeys items) { marks->Set(std::move(items)); }

void SorvelCanvas::ShowSelectionBand(std::optional<geometry::Rect> area) { marks->SetBand(area); }

void SorvelCanvas::FocusCard(model::ItemKey card) {
  toolkit::Window* window = GetWindow();
  if (auto widget = CardWidget(card); widget && window) window->Focus(widget);
}

void SorvelCanvas::SetCardDisplayArea(model::ItemKey card, std::optional<geometry::Rect> area) {
  auto it = cardViews.find(card);
  if (it == cardViews.end()) return;
  it->second.DisplayArea = area;
  if (area) displayedCards.insert(card);
  else displayedCards.erase(card);
}

void SorvelCanvas::HoldCardAnimation(model::ItemKey card, std::shared_ptr<toolkit::Timer> animation) {
  if (auto it = cardViews.find(card); it != cardViews.end()) it->second.Animation = std::move(animation);
}

std::shared_ptr<cards::SorvWidget> SorvelCanvas::CardWidget(model::ItemKey card) const {
  auto it = cardViews.find(card);
  return it == cardViews.end() ? nullptr : it->second.Widget;
}

void SorvelCanvas::ShowGrid(bool shown) {
  gridShown = shown;
  if (shown) Grid->Show();
  else Grid->Hide();
  content->SetOpaque(shown);
  // Kept scenes were drawn the other way.
  for (keptScene& scene : keptScenes) dropScene(scene);
  keptScenes.clear();
}

void SorvelCanvas::Refresh() { Widget::Refresh(); }

void SorvelCanvas::SetTool(tools::ToolType t) {
  if (toolDragging) ActiveTool->OnDragEnd(*this);
  toolDragging = false;
  CurrentTool = t;
  ActiveTool = tools::NewTool(t);
  Refresh();
  if (onToolChosen) onToolChosen(t);
}

toolkit::Cursor SorvelCanvas::GetCursor() const {
  switch (CurrentTool) {
    case tools::ToolCard: return toolkit::Cursor::Crosshair;
    case tools::ToolDraw: return toolkit::Cursor::IBeam;
    case tools::ToolErase: return toolkit::Cursor::HResize;
    default: return toolkit::Cursor::Arrow;
  }
}

void SorvelCanvas::Tapped(const toolkit::PointEvent& event) { ActiveTool->OnTapped(*this, event); }

void SorvelCanvas::MouseDown(const toolkit::MouseEvent& event) {
  if (event.Button == toolkit::MouseButton::Primary) pressModifiers = event.Mods;
  if (event.Button != toolkit::MouseButton::Secondary) return;
  isPanning = true;
  panStart = event.Position;
}

void SorvelCanvas::MouseUp(const toolkit::MouseEvent& event) {
  if (event.Button == toolkit::MouseButton::Secondary) isPanning = false;
  if (event.Button == toolkit::MouseButton::Primary) ActiveTool->OnReleased(*this, event);
}

void SorvelCanvas::Dragged(const toolkit::DragEvent& event) {
  if (isPanning) {
    SetView({view.Offset + (event.Position - panStart), view.Scale});
    panStart = event.Position;
    return;
  }
  toolDragging = true;
  ActiveTool->OnDragged(*this, event);
}

void SorvelCanvas::DragEnd() {
  isPanning = false;
  // A pan started during the tool's drag must not leave the tool's gesture open.
  if (!toolDragging) return;
  toolDragging = false;
  ActiveTool->OnDragEnd(*this);
}

}  // namespace sorvel::canvas
