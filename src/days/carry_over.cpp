#include "days/carry_over.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <ranges>
#include <unordered_map>
#include <iterator>
#include <span>
#include <string>
#include <string_view>
#include <utility>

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
  std::string Before;  // the line as it was
  std::string After;   // the line marked carried
};

// The marked items of one card, in the order of its lines.
struct CardMarks {
  std::string CardID;
  std::vector<Mark> Marks;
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

// `text` with each marked line that still reads as one side of its mark rewritten as the other
// side; none when no line does. Marks that read alike take the lines reading so in their order, so
// lines added or removed around them since move nothing, and one pass serves every mark of the card.
std::optional<std::string> withMarksRewritten(std::string_view text, const std::vector<Mark>& marks, bool carried) {
  std::unordered_map<std::string_view, std::vector<const std::string*>> waiting;
  for (const Mark& mark : marks | std::views::reverse) {
    waiting[carried ? mark.Before : mark.After].push_back(carried ? &mark.After : &mark.Before);
  }
  const std::vector<model::CardLine> lines = model::ReadCardLines(text);
  std::vector<const std::string*> rewritten(lines.size(), nullptr);
  size_t found = 0;
  for (size_t index = 0; index < lines.size() && !waiting.empty(); ++index) {
    auto alike = waiting.find(lines[index].Text);
    if (alike == waiting.end()) continue;
    rewritten[index] = alike->second.back();
    ++found;
    alike->second.pop_back();
    if (alike->second.empty()) waiting.erase(alike);
  }
  if (found == 0) return std::nullopt;
  std::string out;
  out.reserve(text.size() + found);
  for (size_t index = 0; index < lines.size(); ++index) {
    if (index > 0) out += '\n';
    out += rewritten[index] ? std::string_view(*rewritten[index]) : lines[index].Text;
  }
  return out;
}

// Rewrites the marked lines of every card, as one step of the day's history.
void rewriteMarks(model::Day& day, const std::vector<CardMarks>& cards, bool carried) {
  std::unordered_map<std::string_view, model::ItemKey> keys;
  for (const auto& [key, card] : sheet::card::CardsOf(day)) keys.try_emplace(card.ID, key);
  day.BeginStep();
  for (const CardMarks& marks : cards) {
    const auto key = keys.find(marks.CardID);
    if (key == keys.end()) continue;
    if (auto text = withMarksRewritten(day.FindCard(key->second)->Text, marks.Marks, carried)) {
      day.SetCardText(key->second, std::move(*text));
    }
  }
  day.EndStep();
}

// The unticked items of the day's cards, top to bottom, appended to `items` as unticked lines;
// what they were and will read as goes into the returned marks.
std::vector<CardMarks> takeItems(const model::Day& day, std::string& items, size_t& count,
                                const std::function<bool(const model::Card&)>& keptBack) {
  std::vector<const model::Card*> cards;
  for (const auto& [key, card] : sheet::card::CardsOf(day)) {
    if (!keptBack(card)) cards.push_back(&card);
  }
  std::ranges::stable_sort(cards, [](const model::Card* a, const model::Card* b) {
    return std::pair(a->Area.Y, a->Area.X) < std::pair(b->Area.Y, b->Area.X);
  });
  std::vector<CardMarks> taken;
  for (const model::Card* card : cards) {
    CardMarks marks{card->ID, {}};
    for (const model::CardLine& line : model::ReadCardLines(card->Text)) {
      if (line.Kind != model::LineKind::Unticked) continue;
      marks.Marks.push_back({std::string(line.Text), model::CarriedLine(line)});
      items.append("\n[] ").append(line.Label);
      ++count;
    }
    if (!marks.Marks.empty()) taken.push_back(std::move(marks));
  }
  return taken;
}

}  // namespace

std::string FromLine(const dates::DateTime& from, const dates::DateTime& to) {
  std::string line = "From ";
  line.append(dates::WeekdayName(from.GetWeekday()).substr(0, 3)).append(" ");
  line.append(std::to_string(from.Day())).append(" ").append(dates::MonthAbbreviation(from.Month()));
  if (from.Year() != to.Year()) line.append(" ").append(std::to_string(from.Year()));
  return line;
}

struct CarryOver::Source {
  dates::DateTime Day;
  std::vector<CardMarks> Cards;
};

struct CarryOver::Link {
  dates::DateTime To;
  model::ItemKey Card = 0;
  // The history of `To` counts this many steps done right after the carry; fewer when the card
  // leaves means the carry's own step was undone.
  size_t StepsAfter = 0;
  std::vector<Source> Sources;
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

std::expected<std::vector<dates::DateTime>, storage::Error> CarryOver::candidates(const dates::DateTime& to) {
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
  std::ranges::sort(days, {}, &std::pair<std::string, dates::DateTime>::first);
  days.erase(std::ranges::unique(days, {}, &std::pair<std::string, dates::DateTime>::first).begin(), days.end());

  const auto folder = storage::FindStoragePath();
  std::string buffer;
  std::vector<dates::DateTime> found;
  for (const auto& [text, day] : days) {
    if (store_.Holds(day)) {
      found.push_back(day);
      continue;
    }
    auto stamps = storage::StampDayFiles(std::span(&day, 1));
    const std::optional<storage::DayFileStamp> stamp = stamps ? stamps->front() : std::nullopt;
    // A file seen without unticked items and not changed since needs no second look.
    if (auto known = passedOver_.find(text); stamp && known != passedOver_.end() && known->second == *stamp) continue;
    if (folder && mayHoldUnticked(*folder, text, buffer)) {
      found.push_back(day);
    } else if (stamp) {
      passedOver_[text] = *stamp;
    }
  }
  return found;
}

std::expected<std::optional<Carried>, storage::Error> CarryOver::Carry(const dates::DateTime& to,
                                                                       const CardPlacer& place,
                                                                       const dates::DateTime& now) {
  auto days = candidates(to);
  if (!days) return std::unexpected(days.error());

  // Held here, so that opening many earlier days never drops the day carried to.
  const std::shared_ptr<model::Day> target = store_.Content(to);
  auto link = std::make_unique<Link>();
  std::string items;
  size_t count = 0;
  for (const dates::DateTime& day : *days) {
    if (!store_.Open(day)) continue;
    const std::shared_ptr<model::Day> source = store_.Content(day);
    const size_t before = items.size();
    items.append(before > 0 ? "\n" : "").append(FromLine(day, to));
    std::vector<CardMarks> taken = takeItems(*source, items, count, [&](const model::Card& card) {
      return keepsBack_ && keepsBack_(day, card, to);
    });
    if (taken.empty()) {
      items.resize(before);
      if (!store_.IsDirty(day)) {
        if (auto stamp = store_.Stamp(day)) passedOver_[day.DayText()] = *stamp;
      }
      continue;
    }
    // Marked at once, so the day holds its change before the next one is opened.
    rewriteMarks(*source, taken, true);
    link->Sources.push_back({day, std::move(taken)});
  }
  if (link->Sources.empty()) return std::nullopt;

  link->To = to;
  target->BeginStep();
  const model::Rect area = place(*target, items);
  link->Card = target->AddCard({target->NewCardID(), std::move(items), area, 0, now});
  target->EndStep();
  link->StepsAfter = store_.History(to).UndoCount();
  link->Target = target;
  watch(*link);
  Carried carried{{}, count, link->Card};
  for (const Source& source : link->Sources) carried.From.push_back(source.Day);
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
  for (const Source& source : link.Sources) {
    if (!store_.Open(source.Day)) continue;
    const std::shared_ptr<model::Day> day = store_.Content(source.Day);
    rewriteMarks(*day, source.Cards, redone);
  }
}

}  // namespace sorvel::days
