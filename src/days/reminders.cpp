/*
 * Turns the unticked, timed lines of a day's cards into a list sorted by due time, from which a
 * caller picks those that fall within a window.
 */
#include "days/reminders.h"

#include <algorithm>
#include <variant>

#include "model/card_text.h"
#include "model/due_time.h"

namespace sorvel::days {

std::vector<Reminder> RemindersOf(const model::Day& day, const dates::DateTime& date) {
  std::vector<Reminder> reminders;
  for (const auto& [key, item] : day.Items()) {
    const auto* card = std::get_if<model::Card>(&item);
    if (!card) continue;
    for (const model::CardLine& line : model::ReadCardLines(card->Text)) {
      if (line.Kind != model::LineKind::Unticked) continue;
      const auto minute = model::DueTime(line.Label);
      if (!minute) continue;
      // The due time is in minutes from midnight: 570 gives hour 9 and minute 30.
      reminders.push_back({dates::DateTime::Local(date.Year(), date.Month(), date.Day(), *minute / 60, *minute % 60),
                           card->ID, std::string(line.Label)});
    }
  }
  std::ranges::stable_sort(reminders, [](const Reminder& a, const Reminder& b) { return a.At.Before(b.At); });
  return reminders;
}

std::vector<Reminder> DueBetween(const std::vector<Reminder>& reminders, const dates::DateTime& after,
                                 const dates::DateTime& until) {
  std::vector<Reminder> due;
  for (const Reminder& reminder : reminders) {
    // Open at the start and closed at the end, so back-to-back windows give a 9:30 reminder once:
    // to the one ending at 9:30, not the one starting there.
    if (reminder.At.After(after) && !reminder.At.After(until)) due.push_back(reminder);
  }
  return due;
}

}  // namespace sorvel::days
