// Reminders while Sorvel runs: at each item's time (and every half minute besides, for items
// written or changed meanwhile) the items of the days since the last look that came due meanwhile
// are shown as desktop notifications (a ticked item never is); choosing one
// shows its day with its card in view, being edited. Those that came due while Sorvel was closed
// are shown once at the next start, in the window. When it last looked is kept in the user's state
// folder, so a reminder is neither missed nor shown twice across runs.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

#include "app/days.h"
#include "days/reminders.h"
#include "system/notifications.h"
#include "toolkit/app.h"

namespace sorvel::app {

class Reminders : public std::enable_shared_from_this<Reminders> {
 public:
  using WallClock = std::function<dates::DateTime()>;
  static constexpr toolkit::Duration LookEvery = std::chrono::seconds(30);
  // How far back a start looks for reminders missed while Sorvel was closed.
  static constexpr int MissedDaysAtMost = 7;

  struct Settings {
    WallClock Now;
    std::filesystem::path LastLookFile;
  };

  Reminders(const std::shared_ptr<Days>& days, Settings settings);
  // Keeps when it last looked.
  ~Reminders();
  Reminders(const Reminders&) = delete;
  Reminders& operator=(const Reminders&) = delete;

  // Shows the notifications through `notifier`; without one they are shown in the window.
  void SetNotifier(std::unique_ptr<system::Notifier> notifier) { notifier_ = std::move(notifier); }
  // Shows what was missed while Sorvel was closed and looks from now on, at the next item's time
  // or after LookEvery, whichever comes first; on the user-interface thread.
  void Start();
  // Shows what came due since the last look, and sets the time of the next.
  void Look();
  struct Due {
    std::string Day;  // "YYYY-MM-DD"
    days::Reminder What;
  };
  // Shows the day of a reminder the user chose, its card in view and being edited.
  void Chosen(const Due& due);

 private:
  // What came due after `after` and no later than `until`, oldest first.
  std::vector<Due> dueBetween(const dates::DateTime& after, const dates::DateTime& until);
  void keepLastLook() const;
  void lookAgain();

  std::weak_ptr<Days> days_;
  Settings settings_;
  std::unique_ptr<system::Notifier> notifier_;
  dates::DateTime lastLook_;
  std::shared_ptr<toolkit::Timer> timer_;
};

// The reminders of the program: its clock, the state folder's "sorvel/reminders" file and the
// desktop's notifier, which without a session bus is logged and left out.
std::shared_ptr<Reminders> NewDesktopReminders(const std::shared_ptr<Days>& days);

}  // namespace sorvel::app
