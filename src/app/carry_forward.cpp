/*
 * Runs the carry-over and reports how it went. Run() hands the shown day to the carrier together
 * with a callback; the carrier calls it with the new card's text to learn where the card goes, and
 * FreePlaceInView answers from the canvas's present view. Afterwards Run() pans to the card if it
 * ended up below the view and prints the outcome. The carrier is made once and kept between runs,
 * because it holds the links that undo needs.
 */
#include "app/carry_forward.h"

#include <fmt/format.h>

#include <algorithm>
#include <limits>
#include <string>

#include "app/messages.h"
#include "canvas/canvas.h"
#include "sheet/card/measures.h"
#include "system/wall_clock.h"
#include "toolkit/text.h"

namespace sorvel::app {
namespace {

// The new card: eight grid cells wide and a row per line, two cells in from the view's corner so
// that the toolbar leaves it clear.
constexpr float CardCells = 8;
constexpr float InsetCells = 2;
// The notices of this action share one key, so a carry that succeeds also clears an earlier
// failure.
constexpr std::string_view NoticeKey = "carry";

// Rows measured as the card lays them out; a label too long for one row may still wrap.
float cardHeight(std::string_view text) {
  const float row = std::max(toolkit::MeasureText(" ", sheet::card::RowTextSize, {}).Height, sheet::card::RowMinHeight);
  // Lines are newlines plus one, so an empty text still counts as one row.
  const auto rows = static_cast<float>(std::ranges::count(text, '\n') + 1);
  // Spacing lies between rows only: three rows take two gaps, plus the padding at top and bottom.
  return canvas::snapUp(2 * sheet::card::CardPadding + rows * row + (rows - 1) * sheet::card::RowSpacing);
}

geometry::Rect viewArea(const canvas::SorvelCanvas& canvas) {
  return canvas.View().AreaToWorld({0, 0, canvas.Size().Width, canvas.Size().Height});
}

// Pans so that a card placed below the view shows at the view's top left corner, as one placed in it would.
void bringIntoView(canvas::SorvelCanvas& canvas, const model::Rect& card) {
  const geometry::Rect view = viewArea(canvas);
  // Only the vertical position is checked, since FreePlaceInView keeps to the view's left column
  // when it goes below.
  if (card.Y < view.Y + view.Height) return;
  geometry::ViewTransform moved = canvas.View();
  // The distance is in world units and the offset in screen units, hence the scale: at scale 2, a
  // card 300 units too low moves the offset by -600.
  moved.Offset.Y -= (card.Y - (canvas::snap(view.Y) + InsetCells * canvas::GridSize)) * moved.Scale;
  canvas.SetView(moved);
}

// Needs at least one source day, and the days in date order, as the first and last are named as
// the ends of the range.
std::string sayCarried(const days::Carried& done) {
  const std::string items = std::to_string(done.Items) + (done.Items == 1 ? " item" : " items");
  if (done.From.size() == 1) return fmt::format("Carried {} from {}", items, done.From.front().DayText());
  return fmt::format("Carried {} from {} days, {} to {}", items, done.From.size(), done.From.front().DayText(),
                     done.From.back().DayText());
}

}  // namespace

model::Rect FreePlaceInView(const model::Day& day, const geometry::Rect& view, float width, float height) {
  const float left = canvas::snap(view.X) + InsetCells * canvas::GridSize;
  const float top = canvas::snap(view.Y) + InsetCells * canvas::GridSize;
  const float right = view.X + view.Width, bottom = view.Y + view.Height;
  // The farthest edge among the cards that meet an area, or minus infinity when none does, which
  // the search below takes as "free".
  auto farthest = [&day](const model::Rect& area, auto edge) {
    float most = -std::numeric_limits<float>::infinity();
    for (model::ItemKey key : day.CardsMeeting(area)) most = std::max(most, edge(day.FindCard(key)->Area));
    return most;
  };
  // The first row and column are tried even when the card is larger than the view.
  for (float y = top; y == top || y + height <= bottom; y += canvas::GridSize) {
    // Has no step of its own, as the body moves x on past whatever blocks the place.
    for (float x = left; x == left || x + width <= right;) {
      const model::Rect place{x, y, width, height};
      const float blockedTo = farthest(place, [](const model::Rect& card) { return card.X + card.Width; });
      if (blockedTo == -std::numeric_limits<float>::infinity()) return place;
      // Places short of the blocking edge would meet the same card, so they are skipped: with that
      // edge on cell 12, the next try is cell 13.
      x = canvas::snap(blockedTo) + canvas::GridSize;
    }
  }
  // Reached only after the first place was blocked, and this strip contains that place, so at
  // least one card meets it and the result is finite.
  const float lowest = farthest({left, top, width, std::numeric_limits<float>::max()},
                                [](const model::Rect& card) { return card.Y + card.Height; });
  return {left, canvas::snap(lowest) + canvas::GridSize, width, height};
}

CarryForward::CarryForward(std::weak_ptr<Days> days) : days_(std::move(days)) {}

void CarryForward::Run() {
  auto days = days_.lock();
  if (!days) return;
  if (!carrier_) {
    carrier_.emplace(days->Store());
    // Items for which this returns true stay on their day. The reference is weak because the
    // carrier outlives a single run; with the days gone, nothing is kept back.
    carrier_->SetKeepsBack([weak = days_](const dates::DateTime& day, const model::Card& card, const dates::DateTime& to) {
      auto d = weak.lock();
      return d && d->Routines().ComesAgainBy(day, card.ID, to);
    });
  }
  canvas::SorvelCanvas& canvas = days->Canvas();
  // Called back during Carry below, while the local `days` keeps the canvas alive.
  auto place = [&canvas](const model::Day& day, std::string_view text) {
    return FreePlaceInView(day, viewArea(canvas), CardCells * canvas::GridSize, cardHeight(text));
  };
  // Three outcomes: an error, an empty value when there was nothing to carry, or what was carried.
  auto carried = carrier_->Carry(days->Shown(), place, dates::DateTime::At(system::Now()));
  if (!carried) {
    log({"Could not carry unfinished items:", carried.error().Message});
    days->GetNotices().Post(
        {std::string(NoticeKey), "Could not carry unfinished items: " + carried.error().Message, NoticeShownFor});
  } else if (!*carried) {
    print({"Nothing to carry"});
    days->GetNotices().Post({std::string(NoticeKey), "Nothing to carry", NoticeShownFor});
  } else {
    days->GetNotices().Resolve(NoticeKey);
    if (const model::Card* card = canvas.Day().FindCard((*carried)->Card)) bringIntoView(canvas, card->Area);
    print({sayCarried(**carried)});
  }
}

std::function<void()> carryAction(const std::shared_ptr<Days>& days) {
  // Copies of the returned function share one CarryForward, and so one carrier with its undo
  // links.
  return [carry = std::make_shared<CarryForward>(days)] { carry->Run(); };
}

void setupCarryKey(toolkit::Window& window, const std::shared_ptr<Days>& days) {
  window.AddShortcut({"C", toolkit::ModControl | toolkit::ModShift}, carryAction(days));
}

}  // namespace sorvel::app
