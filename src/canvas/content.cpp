// The canvas's scene kept in step with its day: one card widget per card, and between cards one
// stroke run that draws the strokes lying between them straight from the model, so the scene
// follows the day's drawing order with a handful of objects. Positions are left to the view.
#include "canvas/canvas.h"
#include "canvas/grid.h"
#include "canvas/stroke_run.h"
#include "cards/sorv_widget.h"
#include "theme/palette.h"

namespace sorvel::canvas {

using model::Change;
using model::ItemKey;

void SorvelCanvas::onDayChanged(const Change& change) {
  switch (change.What) {
    case Change::Kind::CardAdded: showCard(change.Key); break;
    case Change::Kind::CardRemoved: forgetCard(change.Key); break;
    case Change::Kind::CardTextChanged: {
      auto widget = CardWidget(change.Key);
      const model::Card* card = day.FindCard(change.Key);
      if (widget && card && widget->GetText() != card->Text) {
        widget->SetText(card->Text);
        widget->RefreshContent();
      }
      break;
    }
    case Change::Kind::CardMoved: break;  // the view places cards at every layout
    case Change::Kind::StrokeAdded:
      if (auto box = StrokeBounds(day.FindStroke(change.Key)->Segments)) strokesChanged(change.Key, *box);
      break;
    case Change::Kind::SegmentAppended:
      strokesChanged(change.Key, model::BoundingBox(day.FindStroke(change.Key)->Segments.back()));
      break;
    case Change::Kind::SegmentsReplaced: {
      auto box = StrokeBounds(*change.PreviousSegments);
      auto now = StrokeBounds(day.FindStroke(change.Key)->Segments);
      if (box && now) box = model::BoxUnion(*box, *now);
      if (auto changed = box ? box : now) strokesChanged(change.Key, *changed);
      break;
    }
    case Change::Kind::StrokeRemoved:
      if (auto box = StrokeBounds(change.PreviousStroke->Segments)) strokesChanged(change.Key, *box);
      break;
    case Change::Kind::Cleared: clearScene(); break;
  }
}

strokeRun& SorvelCanvas::runHolding(ItemKey key) const {
  auto it = runs.lower_bound(key);
  return *std::prev(it)->second;
}

void SorvelCanvas::strokesChanged(ItemKey key, const geometry::Rect& world) {
  strokeRun& run = runHolding(key);
  run.Changed(world);
  filledRuns.insert(&run);
}

void SorvelCanvas::rebound(strokeRun& run) {
  run.Rebound();
  if (run.Empty()) filledRuns.erase(&run);
  else filledRuns.insert(&run);
}

// A card splits the run it lands in: strokes below it stay, strokes above it go to a new run on
// top of the card.
void SorvelCanvas::showCard(ItemKey key) {
  const model::Card* card = day.FindCard(key);
  if (!card) return;
  // Every card shows on the same background; its colour index is only carried along.
  auto widget = cards::NewSorvWidget(theme::CardBg);
  // Hidden until a layout finds it in the window.
  widget->Hide();
  widget->SetText(card->Text);
  widget->RefreshContent();
  std::weak_ptr<SorvelCanvas> self = std::static_pointer_cast<SorvelCanvas>(shared_from_this());
  std::weak_ptr<cards::SorvWidget> weakWidget = widget;
  widget->SetOnChanged([self, weakWidget, key] {
    auto canvas = self.lock();
    auto w = weakWidget.lock();
    if (!canvas || !w) return;
    canvas->day.SetCardText(key, w->GetText());
    canvas->MarkDirty();
  });

  strokeRun& below = runHolding(key);
  auto above = std::make_shared<strokeRun>(*this, key, below.Before());
  below.SetBefore(key);
  const size_t at = size_t(below.Tracking().indexInParent) + 1;
  content->Insert(at, widget);
  content->Insert(at + 1, above);
  // Only a card put back below newer items takes strokes over from the run it split.
  if (day.Items().rbegin()->first != key) {
    rebound(below);
    rebound(*above);
    above->Refresh();
  }
  runs.emplace(key, std::move(above));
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
  if (selectedCard == key) selectedCard.reset();
  // The runs on both sides of the card become one.
  auto above = runs.find(key);
  if (above == runs.end()) return;
  strokeRun& below = runHolding(key);
  below.SetBefore(above->second->Before());
  const toolkit::Rect reach = above->second->PaintBounds();
  content->Remove(*above->second);
  filledRuns.erase(above->second.get());
  runs.erase(above);
  rebound(below);
  if (!reach.Empty()) below.Refresh();
}

void SorvelCanvas::clearScene() {
  for (auto& [key, view] : cardViews) view.Widget->StopBlink();
  cardViews.clear();
  shownCards.clear();
  displayedCards.clear();
  selectedCard.reset();
  runs.clear();
  filledRuns.clear();
  auto first = std::make_shared<strokeRun>(*this, 0, std::nullopt);
  runs.emplace(0, first);
  content->SetObjects({Grid, ghostRect, first});
}

}  // namespace sorvel::canvas
