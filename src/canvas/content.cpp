// The canvas's scene kept in step with its day: one card widget per card, in the day's order, and
// above them all one stroke layer that draws every stroke straight from the model, so the scene
// holds a handful of objects however much ink the day has. Positions are left to the view.
#include <ranges>

#include "canvas/canvas.h"
#include "canvas/card_sketches.h"
#include "canvas/grid.h"
#include "canvas/selection_marks.h"
#include "canvas/stroke_layer.h"
#include "cards/sorv_widget.h"
#include "sheet/card/style.h"
#include "sheet/stroke/bounds.h"

namespace sorvel::canvas {

using model::Change;
using model::ItemKey;

void SorvelCanvas::onDayChanged(const Change& change) {
  marks->Heard(change);
  const bool cardChanged = change.What == Change::Kind::CardAdded || change.What == Change::Kind::CardRemoved ||
                           change.What == Change::Kind::CardTextChanged || change.What == Change::Kind::CardMoved;
  // Sketched cards are drawn straight from the day: a card's change draws them again.
  if (cardChanged && sketches->Visible()) sketches->Refresh();
  switch (change.What) {
    case Change::Kind::CardAdded: showCard(change.Key); break;
    case Change::Kind::CardRemoved: forgetCard(change.Key); break;
    case Change::Kind::CardTextChanged: {
      auto widget = CardWidget(change.Key);
      const model::Card* card = day->FindCard(change.Key);
      if (widget && card && widget->GetText() != card->Text) {
        widget->SetText(card->Text);
        widget->RefreshContent();
      }
      break;
    }
    case Change::Kind::CardMoved: break;  // the view places cards at every layout
    case Change::Kind::StrokeAdded:
      if (auto box = sheet::stroke::Bounds(day->FindStroke(change.Key)->Segments)) strokesChanged(*box);
      break;
    case Change::Kind::SegmentAppended:
      strokesChanged(model::BoundingBox(day->FindStroke(change.Key)->Segments.back()));
      break;
    case Change::Kind::SegmentsReplaced: {
      auto box = sheet::stroke::Bounds(*change.PreviousSegments);
      auto now = sheet::stroke::Bounds(day->FindStroke(change.Key)->Segments);
      if (box && now) box = model::BoxUnion(*box, *now);
      if (auto changed = box ? box : now) strokesChanged(*changed);
      break;
    }
    case Change::Kind::StrokeRemoved:
      if (auto box = sheet::stroke::Bounds(change.PreviousStroke->Segments)) strokesChanged(*box);
      break;
    case Change::Kind::Cleared: rebuildScene(); break;
  }
  Refresh();
}

void SorvelCanvas::strokesChanged(const geometry::Rect& world) { strokes->Changed(world); }

void SorvelCanvas::showCard(ItemKey key) {
  const model::Card* card = day->FindCard(key);
  if (!card) return;
  auto widget = cards::NewSorvWidget(sheet::card::FaceColor(card->ColorIndex));
  // Hidden until a layout finds it in the window.
  widget->Hide();
  widget->SetText(card->Text);
  widget->RefreshContent();
  std::weak_ptr<SorvelCanvas> self = std::static_pointer_cast<SorvelCanvas>(shared_from_this());
  std::weak_ptr<cards::SorvWidget> weakWidget = widget;
  widget->SetOnChanged([self, weakWidget, key](cards::SorvWidget::Edit edit) {
    auto canvas = self.lock();
    auto w = weakWidget.lock();
    if (!canvas || !w) return;
    if (edit == cards::SorvWidget::Edit::Whole) canvas->day->BeginStep();
    canvas->day->SetCardText(key, w->GetText());
    if (edit == cards::SorvWidget::Edit::Whole) canvas->day->EndStep();
  });
  // Below the first newer card's widget, or else just below the strokes.
  auto newer = cardViews.upper_bound(key);
  const toolkit::SceneObject& above =
      newer == cardViews.end() ? static_cast<const toolkit::SceneObject&>(*strokes) : static_cast<const toolkit::SceneObject&>(*newer->second.Widget);
  content->Insert(size_t(above.Tracking().indexInParent), widget);
  cardViews[key] = {std::move(widget), std::nullopt, nullptr};
}

void SorvelCanvas::forgetCard(ItemKey key) {
  auto it = cardViews.find(key);
  if (it == cardViews.end()) return;
  // The card's blink timer would otherwise keep it ticking.
  it->second.Widget->StopBlink();
  content->Remove(*it->second.Widget);
  cardViews.erase(it);
  std::erase(shownCards, key);
  displayedCards.erase(key);
}

void SorvelCanvas::rebuildScene() {
  for (auto& [key, cardView] : cardViews) cardView.Widget->StopBlink();
  cardViews.clear();
  shownCards.clear();
  displayedCards.clear();
  strokes = std::make_shared<strokeLayer>(*this);
  sketches = std::make_shared<cardSketches>(*this);
  sketches->Hide();
  marks = std::make_shared<selectionMarks>(*this);
  content->SetObjects({Grid, ghostRect, sketches, strokes, marks});
  for (const auto& [key, item] : day->Items()) {
    if (std::holds_alternative<model::Card>(item)) showCard(key);
  }
  strokes->Rebound();
}

}  // namespace sorvel::canvas
