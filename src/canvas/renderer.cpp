// sorvelRenderer: the canvas's view. Holds no world state: every layout places the grid, cards
// and stroke lines from the day model through the canvas's offset and scale.
#include "canvas/canvas.h"
#include "canvas/grid.h"
#include "cards/sorv_widget.h"
#include "canvas/stroke_run.h"
#include "model/day.h"

namespace sorvel::canvas {

class sorvelRenderer : public toolkit::WidgetView {
 public:
  explicit sorvelRenderer(SorvelCanvas& canvas) : canvas(canvas) {}

  std::vector<std::shared_ptr<toolkit::SceneObject>> Objects() const override { return {canvas.content}; }

  Extent MinSize() const override { return {100, 100}; }

  void Layout(Extent size) override { placeContent(size); }

  void Refresh() override {
    Layout(canvas.Size());
    canvas.content->Refresh();
  }

 private:
  // The grid and the stroke runs sit at the world origin and draw through the scale themselves,
  // so a pan only moves them; cards are placed from their records.
  void placeContent(Extent size) {
    toolkit::ObjectGroup& content = *canvas.content;
    content.Resize(size);
    content.Move({0, 0});
    const float scale = canvas.Scale;
    const bool rescaled = scale != contentScale;
    contentScale = scale;
    if (canvas.Grid->Position() != canvas.Offset) canvas.Grid->Move(canvas.Offset);
    if (rescaled) canvas.Grid->Refresh();
    for (const auto& [key, run] : canvas.runs) {
      // Most runs between the cards of a busy day are empty; they catch up when they fill.
      if (run->Empty()) continue;
      if (run->Position() != canvas.Offset) run->Move(canvas.Offset);
      if (rescaled) run->Refresh();
    }
    // Cards off screen are hidden and left where they were: on a day of thousands of cards a pan
    // then reports the moves of the few in view only.
    const geometry::Rect viewport{0, 0, size.Width, size.Height};
    for (const auto& [key, view] : canvas.cardViews) {
      const model::Card* card = canvas.day.FindCard(key);
      if (!card) continue;
      const geometry::Rect area = view.DisplayArea.value_or(card->Area);
      const Point screenPos = canvas.WorldToScreen({area.X, area.Y});
      const Extent screenSize{area.Width * scale, area.Height * scale};
      toolkit::SceneObject& widget = *view.Widget;
      if (!model::BoxesMeet({screenPos.X, screenPos.Y, screenSize.Width, screenSize.Height}, viewport)) {
        if (widget.Visible()) widget.Hide();
        continue;
      }
      // Shown before it moves, so the move itself carries where it lands into a panned layer.
      if (!widget.Visible()) widget.Show();
      if (widget.Position() != screenPos) widget.Move(screenPos);
      widget.Resize(screenSize);
    }
  }

  SorvelCanvas& canvas;
  float contentScale = 0;
};

std::unique_ptr<toolkit::WidgetView> SorvelCanvas::CreateView() { return std::make_unique<sorvelRenderer>(*this); }

}  // namespace sorvel::canvas
