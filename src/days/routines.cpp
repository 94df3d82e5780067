/*
 * Decides which days a rule names and keeps the routines with a record, per day, of the card made
 * there. That record stops a second card on the same day and lets later edits find the cards
 * already made. Changes to the book set dirty_, and Save merges in the file's current version
 * before writing. After a failed Load, neither FollowFile nor Save touches the file until a Load
 * succeeds.
 */
#include "days/routines.h"

#include <algorithm>
#include <variant>
#include <fmt/format.h>

#include "system/files.h"

namespace sorvel::days {
namespace {

constexpr int64_t SecondsPerDay = 86'400;

// Days since the Unix epoch of a "YYYY-MM-DD".
std::optional<int64_t> dayNumber(std::string_view day) {
  const auto midnight = dates::DateTime::ParseDay(day);
  if (!midnight) return std::nullopt;
  return midnight->UnixSeconds() / SecondsPerDay;
}

std::string timeText(const dates::DateTime& now) {
  const dates::DateTime utc = dates::DateTime::FromUnix(now.UnixSeconds(), now.Nanosecond());
  return utc.FormatRfc3339().value_or("");
}

// Points into the state's own list, so it must not be kept across an added routine or a merge.
storage::Routine* findRoutine(storage::RoutinesState& state, const std::string& id) {
  auto found = std::ranges::find(state.Routines, id, &storage::Routine::ID);
  return found == state.Routines.end() ? nullptr : &*found;
}

}  // namespace

bool RuleNames(const storage::RoutineRule& rule, const dates::DateTime& date) {
  using Repeat = storage::RoutineRule::Repeat;
  const std::string text = date.DayText();
  // "YYYY-MM-DD" texts sort as their dates do, so comparing strings is enough; the first and last
  // days both count.
  if (text < rule.First || (rule.Last && text > *rule.Last)) return false;
  // Seen at midnight UTC, so weekday and month day are the day's own wherever it was taken.
  const auto day = dates::DateTime::ParseDay(text);
  if (!day) return false;
  const int weekday = static_cast<int>(day->GetWeekday());
  switch (rule.Kind) {
    case Repeat::EveryDay: return true;
    case Repeat::Weekdays: return weekday != 0 && weekday != 6;
    // Bit n stands for weekday n: a mask of 6 (binary 110) names weekdays 1 and 2.
    case Repeat::OnWeekdays: return (rule.Weekdays >> weekday) & 1u;
    case Repeat::EveryNDays: {
      const auto first = dayNumber(rule.First);
      // With First 2024-03-01 and an interval of 3, 7 March is 6 days on and is named, 8 March is
      // not. The interval is checked first, so the remainder never divides by zero.
      return first && rule.Interval > 0 && (day->UnixSeconds() / SecondsPerDay - *first) % rule.Interval == 0;
    }
    case Repeat::DayOfMonth:
      // A month too short for the day uses its last one: 31 gives 30 in April.
      return day->Day() == std::min(rule.MonthDay, dates::DaysInMonth(day->Year(), day->Month()));
  }
  return false;
}

std::expected<void, storage::Error> RoutineBook::Load() {
  auto file = storage::ReadRoutinesFile();
  if (!file) {
    unreadable_ = true;
    return std::unexpected(file.error());
  }
  state_ = std::move(file->State);
  stamp_ = file->Stamp;
  unreadable_ = false;
  dirty_ = false;
  return {};
}

std::expected<void, storage::Error> RoutineBook::FollowFile() {
  // An equal stamp means the file is still the one last read or written, so it is not read again.
  if (unreadable_ || storage::StampRoutinesFile() == stamp_) return {};
  auto theirs = storage::ReadRoutinesFile();
  if (!theirs) return std::unexpected(theirs.error());
  storage::RoutinesState merged = storage::MergeRoutines(state_, theirs->State);
  // What this copy holds beyond their version still has to be written.
  dirty_ = dirty_ || merged != theirs->State;
  state_ = std::move(merged);
  stamp_ = theirs->Stamp;
  return {};
}

std::string RoutineBook::Add(const model::Card& card, const dates::DateTime& day, storage::RoutineRule rule,
                             const dates::DateTime& now) {
  storage::Routine routine{
      .ID = fmt::format("routine-{}-{:08x}", now.UnixSeconds(), system::RandomBits().value_or(0) & 0xffffffffu),
      .Text = card.Text,
      .PosX = card.Area.X,
      .PosY = card.Area.Y,
      .Width = card.Area.Width,
      .Height = card.Area.Height,
      .ColorIdx = card.ColorIndex,
      .Rule = std::move(rule),
      .MadeOn = day.DayText(),
      .EditedAt = timeText(now),
  };
  // Recording the existing card keeps MakeInstances from adding a second one to this day.
  if (RuleNames(routine.Rule, day)) routine.Instances.emplace(day.DayText(), card.ID);
  state_.Routines.push_back(std::move(routine));
  dirty_ = true;
  return state_.Routines.back().ID;
}

bool RoutineBook::Edit(const std::string& id, std::string text, storage::RoutineRule rule, const dates::DateTime& now) {
  storage::Routine* routine = findRoutine(state_, id);
  if (!routine) return false;
  // Instances stay as they are, so days already come to get no new card. The edit is made in
  // place: a caller needing the old routine for FollowEdit must copy it first.
  routine->Text = std::move(text);
  routine->Rule = std::move(rule);
  routine->EditedAt = timeText(now);
  dirty_ = true;
  return true;
}

int RoutineBook::MakeInstances(model::Day& day, const dates::DateTime& date, const dates::DateTime& now) {
  const std::string text = date.DayText();
  int made = 0;
  for (storage::Routine& routine : state_.Routines) {
    if (text < routine.MadeOn || routine.Instances.contains(text) || !RuleNames(routine.Rule, date)) continue;
    // The step opens with the first card made, so a day that gets none has no empty step in its
    // history.
    if (made++ == 0) day.BeginStep();
    model::Card card{day.NewCardID(), routine.Text, {routine.PosX, routine.PosY, routine.Width, routine.Height},
                     routine.ColorIdx, now};
    routine.Instances.emplace(text, card.ID);
    day.AddCard(std::move(card));
  }
  if (made > 0) {
    day.EndStep();
    dirty_ = true;
  }
  return made;
}

const storage::Routine* RoutineBook::InstanceOf(const dates::DateTime& date, const std::string& cardID) const {
  const std::string text = date.DayText();
  for (const storage::Routine& routine : state_.Routines) {
    if (auto it = routine.Instances.find(text); it != routine.Instances.end() && it->second == cardID) return &routine;
  }
  return nullptr;
}

bool RoutineBook::ComesAgainBy(const dates::DateTime& date, const std::string& cardID, const dates::DateTime& until) const {
  const storage::Routine* routine = InstanceOf(date, cardID);
  if (!routine) return false;
  // Instances are ordered by day, so the next one after this date settles it: if it lies past
  // `until`, so do all the rest.
  const auto next = routine->Instances.upper_bound(date.DayText());
  return next != routine->Instances.end() && next->first <= until.DayText();
}

void FollowEdit(DayStore& store, const storage::Routine& before, const storage::Routine& after,
                const dates::DateTime& today) {
  const std::string afterToday = today.DayText();
  // Starts past today's entry, so today's card keeps its text.
  for (auto it = after.Instances.upper_bound(afterToday); it != after.Instances.end(); ++it) {
    const auto date = dates::DateTime::ParseDay(it->first);
    if (!date) continue;
    const dates::DateTime day = dates::DateTime::Local(date->Year(), date->Month(), date->Day());
    if (!store.Open(day)) continue;
    model::Day& content = *store.Content(day);
    for (const auto& [key, item] : content.Items()) {
      const auto* card = std::get_if<model::Card>(&item);
      // A card whose text no longer equals the routine's old text was changed on its day and is
      // left alone.
      if (!card || card->ID != it->second || card->Text != before.Text) continue;
      if (!RuleNames(after.Rule, day)) content.RemoveCard(key);
      else if (after.Text != before.Text) content.SetCardText(key, after.Text);
      // The walk must end here, as removing the card changes the items being walked.
      break;
    }
  }
}

std::expected<bool, storage::Error> RoutineBook::Save() {
  if (!dirty_ || unreadable_) return false;
  // A failure here or in the write leaves dirty_ set, so a later Save tries again.
  if (auto followed = FollowFile(); !followed) return std::unexpected(followed.error());
  auto written = storage::WriteRoutinesFile(state_);
  if (!written) return std::unexpected(written.error());
  // Taking the new stamp keeps FollowFile from treating this write as another program's.
  stamp_ = *written;
  dirty_ = false;
  return true;
}

}  // namespace sorvel::days
