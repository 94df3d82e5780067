#include "app/day_search.h"

#include <variant>

#include "app/messages.h"
#include "cards/sorv_widget.h"
#include "sheet/card/of_day.h"
#include "toolkit/app.h"

namespace sorvel::app {
namespace {

// The card the hit was found in: by its ID, and by its place among the day's cards when the day
// has several with that ID.
std::optional<model::ItemKey> cardOf(const model::Day& day, const search::Hit& hit) {
  std::optional<model::ItemKey> byID;
  size_t order = 0;
  for (const auto& [key, card] : sheet::card::CardsOf(day)) {
    if (card.ID == hit.CardID) {
      if (order == hit.CardOrder) return key;
      if (!byID) byID = key;
    }
    ++order;
  }
  return byID;
}

// The view moved just enough to show `area` (world units) whole in a canvas of `size`: centred on
// the axis where it was cut off, or with its start at the margin when it is too large to fit.
geometry::ViewTransform viewShowing(geometry::ViewTransform view, const geometry::Rect& area, geometry::Extent size) {
  constexpr float Margin = 40;
  const geometry::Rect shown = view.AreaToScreen(area);
  auto shift = [](float start, float length, float room) {
    if (start >= Margin && start + length <= room - Margin) return 0.0f;
    return length + 2 * Margin <= room ? (room - length) / 2 - start : Margin - start;
  };
  view.Offset.X += shift(shown.X, shown.Width, size.Width);
  view.Offset.Y += shift(shown.Y, shown.Height, size.Height);
  return view;
}

}  // namespace

DaySearch::DaySearch(const std::shared_ptr<Days>& days) : days_(days) {}

std::shared_ptr<DaySearch> DaySearch::Start(const std::shared_ptr<Days>& days, toolkit::Color color) {
  std::shared_ptr<DaySearch> search(new DaySearch(days));
  std::weak_ptr<DaySearch> weak = search;
  search->panel_ = ui::NewSearchPanel(
      color, {.Opened =
                  [weak] {
                    if (auto s = weak.lock()) {
                      s->RefreshInBackground();
                      s->find();
                    }
                  },
              .QueryChanged =
                  [weak](const std::string&) {
                    if (auto s = weak.lock()) s->find();
                  },
              .Picked =
                  [weak](const search::Hit& hit) {
                    if (auto s = weak.lock()) s->GoTo(hit);
                  }});
  search->layer_ = ui::NewSearchLayer(search->panel_);
  days->Store().SetOnSaved([search](const dates::DateTime& date) { search->daySaved(date); });
  // The first fill waits for the window's first frame, which it would slow down on a busy machine.
  toolkit::RunOnUiThread([weak] {
    auto s = weak.lock();
    if (!s) return;
    if (auto* window = s->layer_->GetWindow()) {
      window->RunAfterNextPresent([weak] {
        if (auto later = weak.lock()) later->RefreshInBackground();
      });
    } else {
      s->RefreshInBackground();
    }
  });
  return search;
}

DaySearch::~DaySearch() { refresh_.RequestStop(); }

void DaySearch::RefreshInBackground() {
  if (refreshing_->exchange(true)) return;
  // The thread before has ended, or is about to: it cleared the flag last.
  refresh_.Join();
  refresh_ = system::Thread([index = index_, refreshing = refreshing_, weak = weak_from_this()](system::StopToken stop) {
    if (auto report = index->Refresh(stop); !report) log({"Could not read the days to search them:", report.error().Message});
    refreshing->store(false);
    toolkit::RunOnUiThread([weak] {
      if (auto s = weak.lock()) s->find();
    });
  });
}

void DaySearch::WaitForRefresh() { refresh_.Join(); }

void DaySearch::find() {
  if (panel_->IsOpen()) panel_->ShowFound(index_->Find(panel_->Query()), !refreshing_->load());
}

void DaySearch::daySaved(const dates::DateTime& date) {
  auto days = days_.lock();
  if (!days) return;
  std::vector<search::IndexedCard> cards;
  for (const auto& [key, card] : sheet::card::CardsOf(*days->Store().Content(date))) cards.push_back({card.ID, card.Text});
  index_->Put(date.DayText(), days->Store().Stamp(date), std::move(cards));
  find();
}

void DaySearch::GoTo(const search::Hit& hit) {
  auto days = days_.lock();
  const auto day = dates::DateTime::ParseDay(hit.Day);
  if (!days || !day) return;
  if (hit.Day != days->Shown().DayText()) {
    // At the clock time shown, as a step between days keeps it.
    const dates::DateTime& shown = days->Shown();
    const auto date = dates::DateTime::Local(day->Year(), day->Month(), day->Day(), shown.Hour(), shown.Minute(), shown.Second());
    if (!days->SwitchTo(date)) return;
  }
  canvas::SorvelCanvas& canvas = days->Canvas();
  const auto key = cardOf(canvas.Day(), hit);
  if (!key) return;
  const model::Card& card = *canvas.Day().FindCard(*key);
  canvas.SetView(viewShowing(canvas.View(), card.Area, canvas.Size()));
  canvas.FocusCard(*key);
  const auto match = search::LocateInText(card.Text, panel_->Query(), hit.Begin);
  if (auto widget = canvas.CardWidget(*key); widget && match) widget->SelectText(match->first, match->second);
}

void addSearchShortcut(toolkit::Window& w, const std::shared_ptr<DaySearch>& search) {
  w.AddShortcut({"F", toolkit::ModControl}, [panel = std::weak_ptr(search->Panel())] {
    if (auto open = panel.lock()) open->Open();
  });
}

}  // namespace sorvel::app
