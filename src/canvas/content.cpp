// The canvas's scene kept in step with its day: one picture layer below everything, one card widget
// per card, in the day's order, and above them all one stroke layer that draws every stroke straight
// from the model, so the scene holds a handful of objects however much ink the day has. Positions are left to the view.
#include <ranges>

#include "canvas/canvas.h"
#include "canvas/card_sketches.h"
#include "canvas/grid.h"
#include "canvas/picture_layer.h"
#include "canvas/selection_marks.h"
#include "canvas/stroke_layer.h"
#include "cards/sorv_widget.h"
#include "sheet/card/style.h"
#include "sheet/stroke/bounds.h"

namespace sorvel::canvas {

using model::Change;
using model::ItemKey;

void SorvelCanvas::onDayChanged(const Change& change) {
  scene.Marks->Heard(change);
  scene.Measure.Heard(change, *day);
  const bool cardChanged = change.What == Change::Kind::CardAdded || change.What == Change::Kind::CardRemoved ||
                           change.What == Change::Kind::CardTextChanged || change.What == Change::Kind::CardMoved;
  // Sketched cards are drawn straight from the day: a card's change draws them again.
  if (cardChanged && scene.Sketches->Visible()) scene.Sketches->Refresh();
  switch (change.What) {
    case Change::Kind::CardAdded: showCard(change.Key); break;
    case Change::Kind::CardRemoved: forgetCard(change.Key); break;
    case Change::Kind::CardTextChanged:
      if (auto widget = CardWidget(change.Key)) widget->Heard(change);
      break;
    case Change::Kind::CardMoved: break;  // the view places cards at every layout
    case Change::Kind::StrokeAdded: {
      const model::Stroke& stroke = *day->FindStroke(change.Key);
      if (auto box = sheet::stroke::Bounds(stroke)) scene.Strokes->Changed(*box, stroke);
      break;
    }
    case Change::Kind::SegmentAppended: {
      const model::Stroke& stroke = *day->FindStroke(change.Key);
      scene.Strokes->Changed(model::BoundingBox(stroke.Segments.back()), stroke);
      break;
    }
    case Change::Kind::SegmentsReplaced: {
      const model::Stroke& stroke = *day->FindStroke(change.Key);
      auto box = sheet::stroke::Bounds(*change.PreviousSegments);
      auto now = sheet::stroke::Bounds(stroke);
      if (box && now) box = model::BoxUnion(*box, *now);
      if (auto changed = box ? box : now) scene.Strokes->Changed(*changed, stroke);
      break;
    }
    case Change::Kind::StrokeRemoved:
      if (auto box = sheet::stroke::Bounds(*change.PreviousStroke))
        scene.Strokes->Changed(*box, *change.PreviousStroke);
      break;
    case Change::Kind::PictureAdded: scene.Pictures->Changed(day->FindPicture(change.Key)->Area); break;
    case Change::Kind::PictureRemoved: scene.Pictures->Changed(change.PreviousPicture->Area); break;
    case Change::Kind::PictureMoved:
      scene.Pictures->Changed(model::BoxUnion(change.PreviousArea, day->FindPicture(change.Key)->Area));
      break;
    case Change::Kind::Cleared: rebuildScene(); break;
  }
  Refresh();
}

void SorvelCanvas::showCard(ItemKey key) {
  const model::Card* card = day->FindCard(key);
  if (!card) return;
  auto widget = cards::NewSorvWidget(sheet::card::FaceColor(card->ColorIndex), day, key);
  widget->GrowInCells(GridSize);
  std::weak_ptr<SorvelCanvas> self = std::static_pointer_cast<SorvelCanvas>(shared_from_this());
  widget->SetOnCaretMoved([self, key](const toolkit::Rect& caret) {
    auto canvas = self.lock();
    const model::Card* card = canvas ? canvas->day->FindCard(key) : nullptr;
    if (card) canvas->keepInSight({card->Area.X + caret.X, card->Area.Y + caret.Y, caret.Width, caret.Height});
  });
  // The draw and erase tools' clicks draw a dot or erase, on a card as anywhere.
  widget->SetTakesTaps([self] {
    auto canvas = self.lock();
    return !canvas || canvas->CurrentTool == tools::ToolSelect || canvas->CurrentTool == tools::ToolCard;
  });
  // Hidden until a layout finds it in the window.
  widget->Hide();
  // Below the first newer card's widget, or else just below the strokes.
  auto newer = scene.CardViews.upper_bound(key);
  const toolkit::SceneObject& above =
      newer == scene.CardViews.end() ? static_cast<const toolkit::SceneObject&>(*scene.Strokes) : static_cast<const toolkit::SceneObject&>(*newer->second.Widget);
  scene.Content->Insert(size_t(above.Tracking().indexInParent), widget);
  scene.CardViews[key] = {std::move(widget), std::nullopt, nullptr};
}

void SorvelCanvas::forgetCard(ItemKey key) {
  auto it = scene.CardViews.find(key);
  if (it == scene.CardViews.end()) return;
  // The card's blink timer would otherwise keep it ticking.
  it->second.Widget->StopBlink();
  scene.Content->Remove(*it->second.Widget);
  scene.CardViews.erase(it);
  std::erase(scene.ShownCards, key);
  scene.DisplayedCards.erase(key);
}

void SorvelCanvas::rebuildScene() {
  for (auto& [key, cardView] : scene.CardViews) cardView.Widget->StopBlink();
  scene.CardViews.clear();
  scene.ShownCards.clear();
  scene.DisplayedCards.clear();
  scene.Strokes = std::make_shared<strokeLayer>(*this);
  scene.Pictures = std::make_shared<pictureLayer>(*this);
  scene.Sketches = std::make_shared<cardSketches>(*this);
  scene.Sketches->Hide();
  scene.Marks = std::make_shared<selectionMarks>(*this);
  scene.Content->SetObjects({scene.Grid, scene.Ghost, scene.Pictures, scene.Sketches, scene.Strokes, scene.Marks});
  for (const auto& [key, item] : day->Items()) {
    if (std::holds_alternative<model::Card>(item)) showCard(key);
  }
  scene.Strokes->Rebound();
}

}  // namespace sorvel::canvas
