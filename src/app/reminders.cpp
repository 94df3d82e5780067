/*
 * Looks repeatedly for reminders that came due between lastLook_ and now, and shows each through
 * the notifier or, without one, as a notice in the window. Start reports what fell due since the
 * time kept on file, then sets the first timer through lookAgain; from there each Look sets the
 * next. lastLook_ moves to the clock reading that ended the span, so one span begins where the one
 * before it stopped. The days are held weakly, and nothing is shown in the window once they are
 * gone.
 */
#include "app/reminders.h"

#include <fmt/format.h>

#include <fstream>

#include "app/messages.h"
#include "system/replacing_file.h"
#include "system/user_folders.h"
#include "system/wall_clock.h"

namespace sorvel::app {
namespace {

constexpr std::string_view MissedKey = "reminders-missed";

std::string shortDay(const dates::DateTime& day) {
  return fmt::format("{} {} {}", dates::WeekdayName(day.GetWeekday()).substr(0, 3), day.Day(),
                     dates::MonthAbbreviation(day.Month()));
}

// Without a file or a first line in it there is no last look, and Start then reports nothing as
// missed. An empty path ends the same way, as it cannot be opened.
std::optional<dates::DateTime> readLastLook(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::string text;
  if (!in || !std::getline(in, text)) return std::nullopt;
  return dates::DateTime::ParseRfc3339(text);
}

void showInWindow(const std::weak_ptr<Days>& days, const Reminders::Due& due) {
  // The key joins day, card and label, so two reminders with different labels on one card get
  // separate notices, while the same one posted twice stays a single notice.
  if (auto d = days.lock()) d->GetNotices().Post({"reminder:" + due.Day + ":" + due.What.CardID + ":" + due.What.Label, "Reminder: " + due.What.Label});
}

}  // namespace

// lastLook_ is read from the clock in settings_, so settings_ must stay declared before it, and
// Now must hold a function.
Reminders::Reminders(const std::shared_ptr<Days>& days, Settings settings)
    : days_(days), settings_(std::move(settings)), lastLook_(settings_.Now()) {}

Reminders::~Reminders() { keepLastLook(); }

void Reminders::keepLastLook() const {
  // The path is empty when NewDesktopReminders finds no state folder; nothing is then kept between
  // runs.
  if (settings_.LastLookFile.empty()) return;
  std::error_code ignored;
  std::filesystem::create_directories(settings_.LastLookFile.parent_path(), ignored);
  system::ReplacingFile file(settings_.LastLookFile.string());
  // A failed write only shows a reminder twice.
  if (file.Write(lastLook_.FormatRfc3339().value_or("") + "\n")) file.Replace();
}

std::vector<Reminders::Due> Reminders::dueBetween(const dates::DateTime& after, const dates::DateTime& until) {
  std::vector<Due> due;
  auto days = days_.lock();
  // A clock set back since the last look makes the span empty, which yields nothing.
  if (!days || !until.After(after)) return due;
  // Takes the later of the two starts: with a last look on 1 March and now 20 March, the search
  // begins on 13 March.
  const dates::DateTime first = std::max(after.ToLocal(), until.ToLocal().AddDays(-MissedDaysAtMost),
                                         [](const dates::DateTime& a, const dates::DateTime& b) { return a.Before(b); });
  // Compares days, not times. From 23:50 on 7 March to 00:10 on 8 March, the second step stands at
  // 23:50 on the 8th, past `until`, yet that day must still be searched. Dates written as
  // YYYY-MM-DD sort as text in calendar order.
  for (dates::DateTime day = first; day.DayText() <= until.ToLocal().DayText(); day = day.AddDays(1)) {
    if (!days->Store().Open(day)) continue;
    const auto reminders = days::RemindersOf(*days->Store().Content(day), day);
    for (days::Reminder& reminder : days::DueBetween(reminders, after, until)) due.push_back({day.DayText(), std::move(reminder)});
  }
  return due;
}

void Reminders::Start() {
  // One reading of the clock ends the missed span and begins the next, so no moment falls between
  // them.
  const dates::DateTime now = settings_.Now();
  if (const auto last = readLastLook(settings_.LastLookFile)) {
    std::vector<std::string> missed;
    for (const Due& due : dueBetween(*last, now)) {
      missed.push_back(fmt::format("{} ({})", due.What.Label, shortDay(due.What.At)));
    }
    if (auto days = days_.lock(); days && !missed.empty()) {
      days->GetNotices().Post(
          {std::string(MissedKey), fmt::format("Missed while Sorvel was closed: {}", fmt::join(missed, "; "))});
    }
  }
  lastLook_ = now;
  // Saved at once, so that a run ending without the destructor does not make the next start report
  // the same reminders again.
  keepLastLook();
  lookAgain();
}

void Reminders::lookAgain() {
  toolkit::Duration wait = LookEvery;
  if (auto days = days_.lock(); days && days->Store().Open(lastLook_)) {
    // Only the day of the last look is read here; a reminder just past midnight is left to the
    // looks that LookEvery brings.
    for (const days::Reminder& next : days::RemindersOf(*days->Store().Content(lastLook_), lastLook_)) {
      // The loop stops at the first reminder still to come, so it counts on RemindersOf giving
      // them in order of time. With the last look at 09:00:10 and the next reminder at 09:00:30,
      // the wait is 20 + 1 = 21 seconds.
      if (!next.At.After(lastLook_)) continue;
      // A second past its minute, so the look finds it due however the timer rounds.
      wait = std::min<toolkit::Duration>(wait, std::chrono::seconds(next.At.UnixSeconds() - lastLook_.UnixSeconds() + 1));
      break;
    }
  }
  timer_ = toolkit::After(wait, [this] { Look(); });
}

void Reminders::Look() {
  const dates::DateTime now = settings_.Now();
  const std::vector<Due> due = dueBetween(lastLook_, now);
  // dueBetween needed the old time and lookAgain measures from the new one, so this assignment
  // must stay between them.
  lastLook_ = now;
  lookAgain();
  if (due.empty()) return;
  // Saved only after a look that found something, which spares a write every half minute.
  keepLastLook();
  for (const Due& reminder : due) {
    if (!notifier_) {
      showInWindow(days_, reminder);
      continue;
    }
    // The notifier calls back on a thread of its own.
    std::weak_ptr<Reminders> weak = weak_from_this();
    notifier_->Show({.Title = fmt::format("Sorvel \u2013 {}", shortDay(reminder.What.At)),
                     .Body = reminder.What.Label,
                     .Chosen = [weak, reminder] {
                       // The weak pointer is locked only on the user-interface thread. Locked on
                       // the notifier's thread, it could become the last owner and run the
                       // destructor there.
                       toolkit::RunOnUiThread([weak, reminder] {
                         if (auto r = weak.lock()) r->Chosen(reminder);
                       });
                     },
                     .Failed = [days = days_, reminder](const std::string& cause) {
                       // Captures the days instead of the Reminders, so the notice in the window
                       // can still appear after the Reminders object is gone.
                       toolkit::RunOnUiThread([days, reminder, cause] {
                         log({"Could not show a reminder:", cause});
                         showInWindow(days, reminder);
                       });
                     }});
  }
}

void Reminders::Chosen(const Due& due) {
  auto days = days_.lock();
  if (!days) return;
  if (due.Day != days->Shown().DayText() && !days->SwitchTo(due.What.At)) return;
  canvas::SorvelCanvas& canvas = days->Canvas();
  // The card is searched for by its ID, as it may have been deleted since the notification
  // appeared; then no card is focused.
  for (const auto& [key, item] : canvas.Day().Items()) {
    if (const auto* card = std::get_if<model::Card>(&item); card && card->ID == due.What.CardID) {
      canvas.FocusCard(key);
      return;
    }
  }
}

std::shared_ptr<Reminders> NewDesktopReminders(const std::shared_ptr<Days>& days) {
  const auto state = system::FindUserFolder(system::UserFolder::State);
  // Shared ownership is required: Look hands out weak_from_this, which would be empty for an
  // object no shared_ptr owns, and choosing a notification would do nothing. The caller still has
  // to call Start.
  auto reminders = std::make_shared<Reminders>(
      days, Reminders::Settings{.Now = [] { return dates::DateTime::At(system::Now()); },
                                .LastLookFile = state ? std::filesystem::path(*state) / system::ProgramFolderName / "reminders"
                                                      : std::filesystem::path()});
  auto notifier = system::NewDesktopNotifier();
  if (notifier) reminders->SetNotifier(std::move(*notifier));
  else log({"Reminders show in the window only:", notifier.error()});
  return reminders;
}

}  // namespace sorvel::app
