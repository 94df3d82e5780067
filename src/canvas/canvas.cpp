#include "canvas/canvas.h"

#include <cmath>

#include "canvas/grid.h"
#include "cards/sorv_widget.h"
#include "theme/palette.h"

namespace sorvel::canvas {

float snap(float v) { return float(std::floor(double(v) / GridSize) * GridSize); }
float snapUp(float v) { return float(std::ceil(double(v) / GridSize) * GridSize); }

SorvelCanvas::SorvelCanvas()
    : StrokeColor(theme::InkGrey), currentDate(dates::DateTime::Now()) {
  ActiveTool = tools::NewTool(tools::ToolSelect);
  Grid = BoxGridPattern(*this, GridSize, theme::GridLine, theme::GridBg);
  Content = std::make_shared<toolkit::ObjectGroup>();
  // Pans shift the cached layer instead of drawing every line again.
  Content->SetCached(true);
  ghostRect = std::make_shared<toolkit::RectShape>(theme::GridBg);
  ghostRect->SetStrokeColor(theme::GridLine);
  ghostRect->SetStrokeWidth(2);
  ghostRect->Hide();
  Content->Add(ghostRect);
}

SorvelCanvas::~SorvelCanvas() = default;

std::shared_ptr<SorvelCanvas> NewSorvelCanvas() { return std::make_shared<SorvelCanvas>(); }

Point SorvelCanvas::ScreenToWorld(Point pos) const {
  return {(pos.X - Offset.X) / Scale, (pos.Y - Offset.Y) / Scale};
}

Point SorvelCanvas::WorldToScreen(Point pos) const {
  return {pos.X * Scale + Offset.X, pos.Y * Scale + Offset.Y};
}

void SorvelCanvas::AddObject(std::shared_ptr<toolkit::SceneObject> object) { Content->Add(std::move(object)); }

void SorvelCanvas::RemoveObject(const toolkit::SceneObject& object) {
  if (auto* line = dynamic_cast<const toolkit::LineShape*>(&object)) {
    strokesMap.erase(line);
  } else if (auto* card = dynamic_cast<const cards::SorvWidget*>(&object)) {
    // The card's blink timer would otherwise keep it alive and ticking.
    const_cast<cards::SorvWidget*>(card)->StopBlink();
  }
  Content->Remove(object);
}

void SorvelCanvas::MarkDirty() {
  isDirty = true;
  if (onDirty) onDirty();
}

void SorvelCanvas::Refresh() { Widget::Refresh(); }

void SorvelCanvas::SetTool(tools::ToolType t) {
  if (toolDragging && !isPanning) ActiveTool->OnDragEnd(*this);
  toolDragging = false;
  CurrentTool = t;
  ActiveTool = tools::NewTool(t);
  Refresh();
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
  if (event.Button != toolkit::MouseButton::Secondary) return;
  isPanning = true;
  panStart = event.Position;
}

void SorvelCanvas::MouseUp(const toolkit::MouseEvent& event) {
  if (event.Button == toolkit::MouseButton::Secondary) isPanning = false;
}

void SorvelCanvas::Dragged(const toolkit::DragEvent& event) {
  if (isPanning) {
    Offset += event.Position - panStart;
    panStart = event.Position;
    Refresh();
    return;
  }
  toolDragging = true;
  ActiveTool->OnDragged(*this, event);
}

void SorvelCanvas::DragEnd() {
  if (isPanning) {
    isPanning = false;
    return;
  }
  toolDragging = false;
  ActiveTool->OnDragEnd(*this);
}

}  // namespace sorvel::canvas
