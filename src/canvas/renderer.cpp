// sorvelRenderer: the canvas's view. Holds no world state: every layout places the grid, cards,
// stroke lines and the ghost from the day model through the day's view.
#include <algorithm>
#include <iterator>

#include "canvas/canvas.h"
#include "canvas/card_sketches.h"
#include "canvas/picture_layer.h"
#include "canvas/grid.h"
#include "canvas/selection_band.h"
#include "canvas/selection_marks.h"
#include "canvas/sheet_input.h"
#include "cards/sorv_widget.h"
#include "canvas/stroke_layer.h"
#include "canvas/zoom_preview.h"
#include "model/day.h"

namespace sorvel::canvas {

class sorvelRenderer : public toolkit::WidgetView {
 public:
  explicit sorvelRenderer(SorvelCanvas& canvas) : canvas(canvas) {}

  // The input lies below the scene, so cards take the pointer first. The zoom preview stands in
  // for the content during a zoom gesture; the band, and the selection while it is dragged, lie
  // over the cached content, so their steps draw nothing below them again.
  std::vector<std::shared_ptr<toolkit::SceneObject>> Objects() const override {
    std::vector<std::shared_ptr<toolkit::SceneObject>> objects{canvas.input, canvas.scene.Content, canvas.preview,
                                                               canvas.scene.Band};
    if (canvas.scene.Marks->Lifted()) objects.push_back(canvas.scene.Marks);
    return objects;
  }

  Extent MinSize() const override { return {100, 100}; }

  void Layout(Extent size) override {
    canvas.input->Move({0, 0});
    canvas.input->Resize(size);
    // During a zoom gesture the content waits, hidden, for the gesture to rest.
    if (canvas.preview->Taken()) {
      canvas.preview->Move({0, 0});
      canvas.preview->Resize(size);
      canvas.preview->ShowAt(canvas.View());
      return;
    }
    placeContent(size);
  }

  void Refresh() override {
    Layout(canvas.Size());
    if (!canvas.preview->Taken()) canvas.scene.Content->Refresh();
  }

 private:
  // The grid and the stroke layer sit at the world origin and draw through the scale themselves,
  // so a pan only moves them; cards are placed from their records.
  void placeContent(Extent size) {
    toolkit::ObjectGroup& content = *canvas.scene.Content;
    content.Resize(size);
    content.Move({0, 0});
    const geometry::ViewTransform& view = canvas.View();
    const bool rescaled = view.Scale != contentScale;
    contentScale = view.Scale;
    if (canvas.scene.Grid->Position() != view.Offset) canvas.scene.Grid->Move(view.Offset);
    if (rescaled) canvas.scene.Grid->Refresh();
    const geometry::Rect world = view.AreaToWorld({0, 0, size.Width, size.Height});
    placeStrokes(world, rescaled);
    canvas.scene.Pictures->FollowView(rescaled);
    const bool sketched = view.Scale < SketchCardsBelow;
    placeSketches(sketched, rescaled);
    canvas.placeGhost();
    canvas.scene.Marks->FollowView();
    canvas.scene.Band->FollowView();
    if (rescaled) canvas.scene.Marks->Refresh();
    placeCards(world, size, sketched);
  }

  // Strokes lying off screen are hidden and left where they were, as cards are; an empty layer
  // is hidden by itself and catches up when it fills.
  void placeStrokes(const geometry::Rect& world, bool rescaled) {
    strokeLayer& strokes = *canvas.scene.Strokes;
    if (strokes.Empty()) return;
    const geometry::ViewTransform& view = canvas.View();
    // The layer's bounds hold its strokes' ink; antialiasing reaches a little further.
    const float reach = 2 / view.Scale;
    const geometry::Rect shown{world.X - reach, world.Y - reach, world.Width + 2 * reach, world.Height + 2 * reach};
    if (!model::BoxesMeet(strokes.WorldBounds(), shown)) {
      if (strokes.Visible()) strokes.Hide();
      return;
    }
    // Shown before it moves, so the move itself carries where it lands into a panned layer.
    if (!strokes.Visible()) strokes.Show();
    if (strokes.Position() != view.Offset) strokes.Move(view.Offset);
    if (rescaled) strokes.Refresh();
  }

  // The sketches stand for the cards when the zoom is too small for their text.
  void placeSketches(bool sketched, bool rescaled) {
    cardSketches& sketches = *canvas.scene.Sketches;
    if (!sketched) {
      if (sketches.Visible()) sketches.Hide();
      return;
    }
    // Shown before it moves, so the move itself carries where it lands into a panned layer.
    if (!sketches.Visible()) sketches.Show();
    if (sketches.Position() != canvas.View().Offset) sketches.Move(canvas.View().Offset);
    if (rescaled) sketches.Refresh();
  }

  // Cards off screen, or sketched, are hidden and left where they were: on a day of thousands of
  // cards a pan then reports the moves of the few in view only, and only those are looked at. A
  // card shown at a display area of its own (a bounce) always shows.
  void placeCards(const geometry::Rect& world, Extent size, bool sketched) {
    std::vector<model::ItemKey> candidates;
    if (!sketched) candidates = canvas.day->CardsMeeting(world);
    candidates.insert(candidates.end(), canvas.scene.DisplayedCards.begin(), canvas.scene.DisplayedCards.end());
    std::ranges::sort(candidates);
    const auto repeated = std::ranges::unique(candidates);
    candidates.erase(repeated.begin(), repeated.end());

    std::vector<model::ItemKey> shown;
    for (model::ItemKey key : candidates) {
      if (placeCard(key, size)) shown.push_back(key);
    }
    std::vector<model::ItemKey> left;
    std::ranges::set_difference(canvas.scene.ShownCards, shown, std::back_inserter(left));
    for (model::ItemKey key : left) {
      if (auto it = canvas.scene.CardViews.find(key); it != canvas.scene.CardViews.end() && it->second.Widget->Visible())
        it->second.Widget->Hide();
    }
    canvas.scene.ShownCards = std::move(shown);
  }

  // Shows the card's widget where its display area lies on screen, or hides it when that is
  // outside the window; true when it shows.
  bool placeCard(model::ItemKey key, Extent size) {
    auto it = canvas.scene.CardViews.find(key);
    const model::Card* card = canvas.day->FindCard(key);
    if (it == canvas.scene.CardViews.end() || !card) return false;
    const auto& view = it->second;
    const geometry::Rect area = view.DisplayArea.value_or(card->Area);
    const geometry::Rect screen = canvas.View().AreaToScreen(area);
    const Point screenPos{screen.X, screen.Y};
    const Extent screenSize{screen.Width, screen.Height};
    toolkit::SceneObject& widget = *view.Widget;
    if (!model::BoxesMeet(screen, {0, 0, size.Width, size.Height})) {
      if (widget.Visible()) widget.Hide();
      return false;
    }
    // Shown before it moves, so the move itself carries where it lands into a panned layer.
    if (!widget.Visible()) widget.Show();
    if (widget.Position() != screenPos) widget.Move(screenPos);
    // The card reads the zoom from the day's view itself: text, padding and rings are drawn at it,
    // never a stretched picture of them.
    widget.Resize(screenSize);
    return true;
  }

  SorvelCanvas& canvas;
  float contentScale = 0;
};

std::unique_ptr<toolkit::WidgetView> SorvelCanvas::CreateView() { return std::make_unique<sorvelRenderer>(*this); }

}  // namespace sorvel::canvas
