// sorvelRenderer: the canvas's view. Holds no world state: every layout places the grid, cards
// and stroke lines from the canvas's offset, scale and registry.
#include <cmath>

#include "canvas/canvas.h"
#include "cards/sorv_widget.h"
#include "toolkit/app.h"
#include "toolkit/window.h"

namespace sorvel::canvas {

class sorvelRenderer : public toolkit::WidgetView {
 public:
  explicit sorvelRenderer(SorvelCanvas& canvas) : canvas(canvas) {}

  std::vector<std::shared_ptr<toolkit::SceneObject>> Objects() const override {
    return {canvas.Grid, canvas.Content};
  }

  Extent MinSize() const override { return {100, 100}; }

  void Layout(Extent size) override {
    takeDeviceScale();
    if (canvas.Grid) placeGrid(size);
    if (canvas.Content) placeContent(size);
  }

  void Refresh() override {
    if (canvas.Grid && canvas.lastScale != canvas.Scale) {
      canvas.lastScale = canvas.Scale;
      canvas.Grid->Refresh();
    }
    Layout(canvas.Size());
    if (canvas.Content) canvas.Content->Refresh();
  }

 private:
  void takeDeviceScale() {
    if (!toolkit::App::Current()) return;
    if (toolkit::Window* window = canvas.GetWindow()) {
      canvas.DeviceScale = window->Scale();
    } else if (canvas.DeviceScale == 0) {
      canvas.DeviceScale = 1;
    }
  }

  // The raster is two cells larger than the canvas and sits at the pan offset's remainder, so a
  // pan only moves it.
  void placeGrid(Extent size) {
    toolkit::RasterShape& grid = *canvas.Grid;
    double gSize = std::max(1.0, double(GridSize) * canvas.Scale);
    double shiftX = std::fmod(double(canvas.Offset.X), gSize);
    double shiftY = std::fmod(double(canvas.Offset.Y), gSize);
    Extent newSize{float(size.Width + 2 * gSize), float(size.Height + 2 * gSize)};
    if (grid.Size() != newSize) {
      grid.Resize(newSize);
      grid.Refresh();
      // The new image is made with the current scale; a refresh need not make it again.
      canvas.lastScale = canvas.Scale;
    }
    Point pos{float(shiftX - gSize), float(shiftY - gSize)};
    if (grid.Position() != pos) grid.Move(pos);
  }

  void placeContent(Extent size) {
    toolkit::ObjectGroup& content = *canvas.Content;
    content.Resize(size);
    content.Move({0, 0});
    const float scale = canvas.Scale;
    const float glowWidth = canvas.StrokeWidth * 2 * scale;
    const float lineWidth = canvas.StrokeWidth * scale;
    for (const auto& object : content.Objects()) {
      if (auto* line = dynamic_cast<toolkit::LineShape*>(object.get())) {
        auto it = canvas.strokesMap.find(line);
        if (it == canvas.strokesMap.end()) continue;
        const auto& entry = it->second;
        Point p1 = canvas.WorldToScreen(entry.Coords.P1), p2 = canvas.WorldToScreen(entry.Coords.P2);
        float width = entry.Glow ? glowWidth : lineWidth;
        // Both report only real changes; a pure translation counts as a move, which the cached
        // content layer applies by shifting.
        line->SetPoints(p1, p2);
        line->SetStrokeWidth(width);
      } else if (auto* card = dynamic_cast<cards::SorvWidget*>(object.get())) {
        Point screenPos = canvas.WorldToScreen(card->WorldPos);
        if (card->Position() != screenPos) card->Move(screenPos);
        card->Resize({card->WorldSize.Width * scale, card->WorldSize.Height * scale});
      }
    }
  }

  SorvelCanvas& canvas;
};

std::unique_ptr<toolkit::WidgetView> SorvelCanvas::CreateView() { return std::make_unique<sorvelRenderer>(*this); }

}  // namespace sorvel::canvas
