#include "days/carry_over.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <iterator>
#include <string>
#include <span>
#include <string_view>

#include "model/card_text.h"
#include "model/day.h"
#include "days/day_summary.h"
#include "sheet/card/of_day.h"
#include "storage/storage.h"
#include "system/files.h"

namespace sorvel::days {
namespace {

// One item as the carry rewrote it in its card.
struct Mark {
  std::string CardID;
  std::string Before;  // the line as it was
  std::string After;   // the line marked carried
};

// Whether any `first` byte of `bytes` is followed by one of `rests`. Scanned with memchr, as the
// bytes looked for are rare in a day file.
bool anyFollowedBy(std::string_view bytes, char first, std::initializer_list<std::string_view> rests) {
  for (const char* at = bytes.data(), *end = at + bytes.size();
       (at = static_cast<const char*>(std::memchr(at, first, size_t(end - at)))) != nullptr;) {
    ++at;
    const std::string_view after(at, size_t(end - at));
    if (std::ranges::any_of(rests, [after](std::string_view rest) { return after.starts_with(rest); })) return true;
  }
  return false;
}

// Whether a day's file may hold an unticked item, from its bytes alone: every such item holds
// "[] " or "[ ] ", and brackets written as escapes leave "\u005". Most days of a long past are
// passed over this way without decoding them. `buffer` is reused from day to day.
bool mayHoldUnticked(const std::string& folder, const std::string& dayText, std::string& buffer) {
  auto file = system::File::OpenForReading(folder + "/" + dayText + ".sorvel");
  if (!file) return false;
  // What cannot be looked at is left to the reader, which says what is wrong with it.
  if (file->ReadAll(buffer)) return true;
  return anyFollowedBy(buffer, '[', {"]", " ]"}) || anyFollowedBy(buffer, '\\', {"u005"});
}

// The card text with its first line reading `from` (the whole line) rewritten as `to`; none when no
// line reads so.
std::optional<std::string> withLineReplaced(std::string_view text, std::string_view from, const std::string& to) {
  for (const model::CardLine& line : model::ReadCardLines(text)) {
    if (line.Text != from) continue;
    std::string replaced(text.substr(0, line.Offset));
    replaced += to;
    replaced += text.substr(line.Offset + line.Text.size());
    return replaced;
  }
  return std::nullopt;
}

std::optional<model::ItemKey> cardWithID(const model::Day& day, std::string_view id) {
  for (const auto& [key, card] : sheet::card::CardsOf(day)) {
    if (card.ID == id) return key;
  }
  return std::nullopt;
}

// Rewrites every marked line that still reads as one side of its mark into the other side, as one
// step of the day's history.
void rewriteMarks(model::Day& day, const std::vector<Mark>& marks, bool carried) {
  day.BeginStep();
  for (const Mark& mark : marks) {
    const auto key = cardWithID(day, mark.CardID);
    if (!key) continue;
    const std::string& from = carried ? mark.Before : mark.After;
    const std::string& to = carried ? mark.After : mark.Before;
    if (auto text = withLineReplaced(day.FindCard(*key)->Text, from, to)) day.SetCardText(*key, std::move(*text));
  }
  day.EndStep();
}

}  // namespace

struct CarryOver::Link {
  dates::DateTime From, To;
  model::ItemKey Card = 0;
  // The history of `To` counts this many steps done right after the carry; fewer when the card
  // leaves means the carry's own step was undone.
  size_t StepsAfter = 0;
  std::vector<Mark> Marks;
  bool Undone = false;
  std::weak_ptr<model::Day> Target;
  model::Day::ListenerID Listener = 0;
};

CarryOver::CarryOver(DayStore& store) : store_(store) {}

CarryOver::~CarryOver() {
  for (const auto& link : links_) {
    if (auto target = link->Target.lock()) target->RemoveListener(link->Listener);
  }
}

std::expected<std::optional<dates::DateTime>, storage::Error> CarryOver::findSource(const dates::DateTime& to) {
  auto saved = storage::ListSavedDates();
  if (!saved) return std::unexpected(saved.error());
  // Each day with its text, which orders days, made once.
  std::vector<std::pair<std::string, dates::DateTime>> days;
  const std::string limit = to.DayText();
  auto take = [&](const dates::DateTime& day) {
    if (std::string text = day.DayText(); text < limit) days.emplace_back(std::move(text), day);
  };
  std::ranges::for_each(*saved, take);
  // A day changed in memory may have no file yet.
  std::ranges::for_each(store_.DirtyDays(), take);
  std::ranges::sort(days, std::greater<>{}, &std::pair<std::string, dates::DateTime>::first);
  days.erase(std::ranges::unique(days, {}, &std::pair<std::string, dates::DateTime>::first).begin(), days.end());

  const auto folder = storage::FindStoragePath();
  std::string buffer;
  for (const auto& [text, day] : days) {
    auto stamps = storage::StampDayFiles(std::span(&day, 1));
    const std::optional<storage::DayFileStamp> stamp = stamps ? stamps->front() : std::nullopt;
    // A file seen without unticked items and not changed since needs no second look.
    auto passedOver = [&] {
      if (stamp) passedOver_[text] = *stamp;
    };
    if (!store_.Holds(day)) {
      if (auto known = passedOver_.find(text); stamp && known != passedOver_.end() && known->second == *stamp) continue;
      if (!(folder && mayHoldUnticked(*folder, text, buffer))) {
        passedOver();
        continue;
      }
    }
    if (!store_.Open(day)) continue;
    for (const auto& [key, card] : sheet::card::CardsOf(*store_.Content(day))) {
      if (CountUntickedItems(card.Text) > 0) return day;
    }
    if (!store_.IsDirty(day)) passedOver();
  }
  return std::nullopt;
}

std::expected<std::optional<Carried>, storage::Error> CarryOver::Carry(const dates::DateTime& to,
                                                                       const CardPlacer& place,
                                                                       const dates::DateTime& now) {
  auto from = findSource(to);
  if (!from) return std::unexpected(from.error());
  if (!*from) return std::nullopt;

  auto link = std::make_unique<Link>();
  link->From = **from;
  link->To = to;
  model::Day& source = *store_.Content(link->From);
  std::string items;
  size_t count = 0;
  for (const auto& [key, card] : sheet::card::CardsOf(source)) {
    for (const model::CardLine& line : model::ReadCardLines(card.Text)) {
      if (line.Kind != model::LineKind::Unticked) continue;
      link->Marks.push_back({card.ID, std::string(line.Text), model::CarriedLine(line)});
      if (count++ > 0) items += '\n';
      items.append("[] ").append(line.Label);
    }
  }
  rewriteMarks(source, link->Marks, true);

  const std::shared_ptr<model::Day>& target = store_.Content(to);
  target->BeginStep();
  link->Card = target->AddCard({target->NewCardID(), std::move(items), place(count), 0, now});
  target->EndStep();
  link->StepsAfter = store_.History(to).UndoCount();
  link->Target = target;
  watch(*link);
  const Carried carried{link->From, count, link->Card};
  links_.push_back(std::move(link));
  return carried;
}

void CarryOver::watch(Link& link) {
  link.Listener = link.Target.lock()->AddListener([this, &link](const model::Change& change) { heard(link, change); });
}

void CarryOver::heard(Link& link, const model::Change& change) {
  if (change.Key != link.Card || !store_.Holds(link.To) || store_.Content(link.To) != link.Target.lock()) return;
  using Kind = model::Change::Kind;
  const bool undone = change.What == Kind::CardRemoved && !link.Undone &&
                      store_.History(link.To).UndoCount() < link.StepsAfter;
  const bool redone = change.What == Kind::CardAdded && link.Undone;
  if (!undone && !redone) return;
  link.Undone = undone;
  if (!store_.Open(link.From)) return;
  rewriteMarks(*store_.Content(link.From), link.Marks, redone);
}

}  // namespace sorvel::days
