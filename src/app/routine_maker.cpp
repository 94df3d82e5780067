/*
 * Makes a card into a routine, or edits the routine it came from, with a rule chosen in a panel.
 * OpenForSelection picks the card and fills the panel; the panel's callback leads to keep, which
 * finds the card again, updates the routine book and saves it. Apart from that, FollowMidnight
 * sets a timer for the coming midnight, makes the new day's routine cards if that day is shown,
 * and sets itself up again. The days are held weakly, and no routine or card is changed once they
 * are gone.
 */
#include "app/routine_maker.h"

#include <chrono>
#include <string>

#include "cards/sorv_widget.h"
#include "model/card_text.h"

namespace sorvel::app {
namespace {

constexpr std::string_view NoticeKey = "routine";
constexpr toolkit::Duration NoticeShownFor = std::chrono::seconds(3);

// The card's first line without its list marker, as the panel names it.
std::string firstLine(const std::string& text) {
  // For a text of one line find gives npos, and substr then takes it all.
  return std::string(model::ReadCardLine(std::string_view(text).substr(0, text.find('\n'))).Label);
}

// The one selected card, else the card being edited; null for neither.
const model::Card* chosenCard(const canvas::SorvelCanvas& canvas) {
  if (const auto key = canvas.GetSelectedCard()) return canvas.Day().FindCard(*key);
  for (const auto& [key, item] : canvas.Day().Items()) {
    const auto widget = canvas.CardWidget(key);
    // std::get throws for an item that is not a card, so this relies on CardWidget giving widgets
    // for cards alone.
    if (widget && widget->HasFocus()) return &std::get<model::Card>(item);
  }
  return nullptr;
}

}  // namespace

RoutineMaker::RoutineMaker(const std::shared_ptr<Days>& days, toolkit::Color color, WallClock now)
    : days_(days), now_(std::move(now)), panel_(ui::NewRoutinePanel(color)), layer_(ui::NewRoutineLayer(panel_)) {}

void RoutineMaker::OpenForSelection() {
  auto days = days_.lock();
  if (!days) return;
  const model::Card* card = chosenCard(days->Canvas());
  if (!card) {
    days->GetNotices().Post({std::string(NoticeKey), "Select one card to make it a routine", NoticeShownFor});
    return;
  }
  const dates::DateTime& shown = days->Shown();
  // The starting rule is drawn from the shown day. Weekdays holds one bit per weekday, so a
  // weekday numbered 2 gives 1 << 2 = 4.
  storage::RoutineRule rule{.Kind = storage::RoutineRule::Repeat::OnWeekdays,
                            .Weekdays = 1u << static_cast<int>(shown.GetWeekday()),
                            .MonthDay = shown.Day(),
                            .First = shown.DayText()};
  // A card that already belongs to a routine opens with that routine's own rule.
  if (const storage::Routine* routine = days->Routines().InstanceOf(shown, card->ID)) rule = routine->Rule;
  // Captures the card's ID and not its pointer, which goes into the canvas's day and may no longer
  // be valid by the time the panel calls back.
  panel_->Open(firstLine(card->Text), rule, [this, id = card->ID](const storage::RoutineRule& kept) { keep(id, kept); });
}

void RoutineMaker::keep(const std::string& cardID, const storage::RoutineRule& rule) {
  auto days = days_.lock();
  if (!days) return;
  const model::Card* card = nullptr;
  for (const auto& [key, item] : days->Canvas().Day().Items()) {
    if (const auto* c = std::get_if<model::Card>(&item); c && c->ID == cardID) card = c;
  }
  // The card may have been deleted, or another day shown, while the panel was open; nothing is
  // kept then.
  if (!card) return;
  days::RoutineBook& book = days->Routines();
  const dates::DateTime& shown = days->Shown();
  if (const storage::Routine* routine = book.InstanceOf(shown, cardID)) {
    // A copy, because FollowEdit needs the routine as it was and Edit works on the book that
    // `routine` points into.
    const storage::Routine before = *routine;
    book.Edit(before.ID, card->Text, rule, now_());
    // The day shown has the card the edit was made on; the days after it are still to come.
    const dates::DateTime now = now_();
    // Passes the later of the two: with 10 March shown on the 7th it is the 10th, with 5 March
    // shown it is the present moment. The routine is looked up again to get its edited state.
    days::FollowEdit(days->Store(), before, *book.InstanceOf(shown, cardID), shown.After(now) ? shown : now);
  } else {
    book.Add(*card, shown, rule, now_());
  }
  days->SaveRoutines();
}

void RoutineMaker::FollowMidnight() {
  const dates::DateTime now = now_();
  // Built from the calendar, not by adding 24 hours, so a day of 23 or 25 hours still ends at its
  // own midnight. On 31 January this asks for day 32 and counts on Local to carry it into
  // February.
  const dates::DateTime midnight = dates::DateTime::Local(now.Year(), now.Month(), now.Day() + 1);
  // A second past, so the clock reads the new day however the timer rounds.
  const auto wait = std::chrono::seconds(midnight.UnixSeconds() - now.UnixSeconds() + 1);
  midnight_ = toolkit::After(wait, [this] {
    // Acts only when the day now beginning is the one on show; a user looking at another day sees
    // no change.
    if (auto days = days_.lock(); days && days->Shown().DayText() == now_().DayText()) {
      days->MakeRoutineCards(days->Shown());
    }
    FollowMidnight();
  });
}

void addRoutineKey(toolkit::Window& w, const std::shared_ptr<RoutineMaker>& maker) {
  // The shortcut holds the maker weakly, so the window does not keep it alive.
  w.AddShortcut({"R", toolkit::ModControl}, [weak = std::weak_ptr(maker)] {
    if (auto m = weak.lock()) m->OpenForSelection();
  });
}

}  // namespace sorvel::app
