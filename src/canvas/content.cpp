// The canvas's scene kept in step with its day: one card widget per card, a glow line and a main
// line per stroke segment, in the model's drawing order. Positions are left to the view.
#include <unordered_set>

#include "canvas/canvas.h"
#include "cards/sorv_widget.h"
#include "theme/palette.h"

namespace sorvel::canvas {

using model::Change;
using model::ItemKey;

void SorvelCanvas::onDayChanged(const Change& change) {
  switch (change.What) {
    case Change::Kind::CardAdded: showCard(change.Key); break;
    case Change::Kind::StrokeAdded: showStroke(change.Key); break;
    case Change::Kind::CardRemoved: forgetCard(change.Key); break;
    case Change::Kind::StrokeRemoved:
    case Change::Kind::SegmentsReplaced: {
      auto it = strokeViews.find(change.Key);
      if (it == strokeViews.end()) break;
      removeObjects(it->second.Lines);
      strokeViews.erase(it);
      if (change.What == Change::Kind::SegmentsReplaced) showStroke(change.Key);
      break;
    }
    case Change::Kind::SegmentAppended: {
      const model::Stroke* stroke = day.FindStroke(change.Key);
      auto it = strokeViews.find(change.Key);
      if (stroke && it != strokeViews.end()) appendSegmentLines(change.Key, it->second, stroke->Segments.back());
      break;
    }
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
    case Change::Kind::Cleared: clearScene(); break;
  }
}

// The index in the content group just past the objects of the item and of every item below it.
// New items go on top, so the walk is only needed when one is put back below others.
size_t SorvelCanvas::contentEndOf(ItemKey key) const {
  const auto& items = day.Items();
  if (items.empty() || items.rbegin()->first <= key) return content->Objects().size();
  size_t index = 1;  // the ghost rectangle
  for (const auto& [other, item] : items) {
    if (other > key) break;
    if (auto it = strokeViews.find(other); it != strokeViews.end()) index += it->second.Lines.size();
    else if (cardViews.contains(other)) index += 1;
  }
  return index;
}

void SorvelCanvas::showCard(ItemKey key) {
  const model::Card* card = day.FindCard(key);
  if (!card) return;
  // Every card shows on the same background; its colour index is only carried along.
  auto widget = cards::NewSorvWidget(theme::CardBg);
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
  content->Insert(contentEndOf(key), widget);
  cardViews[key] = {std::move(widget), std::nullopt, nullptr};
}

void SorvelCanvas::showStroke(ItemKey key) {
  const model::Stroke* stroke = day.FindStroke(key);
  if (!stroke) return;
  StrokeView& view = strokeViews[key];
  for (const model::Segment& s : stroke->Segments) appendSegmentLines(key, view, s);
}

void SorvelCanvas::appendSegmentLines(ItemKey key, StrokeView& view, const model::Segment& segment) {
  const Point s1 = WorldToScreen(segment.P1), s2 = WorldToScreen(segment.P2);
  auto glow = std::make_shared<toolkit::LineShape>(theme::GridBg, 2 * StrokeWidth * Scale);
  // A round end would paint the glow over the previous segment's line at every joint.
  glow->SetEndCap(toolkit::LineShape::Cap::Flat);
  glow->SetPoints(s1, s2);
  auto line = std::make_shared<toolkit::LineShape>(StrokeColor, StrokeWidth * Scale);
  line->SetPoints(s1, s2);
  const size_t at = contentEndOf(key);
  content->Insert(at, glow);
  content->Insert(at + 1, line);
  view.Lines.push_back(std::move(glow));
  view.Lines.push_back(std::move(line));
}

void SorvelCanvas::removeObjects(const std::vector<std::shared_ptr<toolkit::LineShape>>& lines) {
  for (const auto& line : lines) content->Remove(*line);
}

void SorvelCanvas::forgetCard(ItemKey key) {
  auto it = cardViews.find(key);
  if (it == cardViews.end()) return;
  // The card's blink timer would otherwise keep it ticking.
  it->second.Widget->StopBlink();
  content->Remove(*it->second.Widget);
  cardViews.erase(it);
  if (selectedCard == key) selectedCard.reset();
}

void SorvelCanvas::clearScene() {
  for (auto& [key, view] : cardViews) view.Widget->StopBlink();
  cardViews.clear();
  strokeViews.clear();
  selectedCard.reset();
  content->SetObjects({ghostRect});
}

}  // namespace sorvel::canvas
