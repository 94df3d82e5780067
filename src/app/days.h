// Days: the shell's hold on which day the canvas shows. It opens days through the day store, shows
// them on the canvas, saves them (soon after every change, on Ctrl+S, before a switch and on the way
// out), tries failed saves again until they succeed, steps from day to day, undoes and redoes, and
// reports each outcome in the program's messages and, where the user must know, in its notices.
#pragma once

#include <atomic>
#include <expected>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>
#include <set>
#include <string>
#include <vector>

#include "canvas/canvas.h"
#include "dates/date_time.h"
#include "app/exit_copy.h"
#include "app/notices.h"
#include "days/day_store.h"
#include "days/routines.h"
#include "system/thread.h"
#include "toolkit/app.h"

namespace sorvel::app {

// The key of the notices about a day's file changed by another program.
std::string ChangedOnDiskKey(const dates::DateTime& day);

class Days {
 public:
  // A failed save is tried again after FirstRetryDelay, then after twice as long each time it
  // fails again, up to LastRetryDelay; a change or a successful save starts the series over.
  static constexpr toolkit::Duration FirstRetryDelay = std::chrono::seconds(2);
  static constexpr toolkit::Duration LastRetryDelay = std::chrono::seconds(60);
  // How soon after a change the copy of the changed days is taken that an exit saves when it finds
  // the window busy.
  static constexpr toolkit::Duration ExitCopyDelay = std::chrono::milliseconds(100);
  // A day switched away from is saved by the auto-save this long after the switch: later than the
  // other day's first frame, which the loop draws before it runs a timer this far off.
  static constexpr toolkit::Duration LeftDaySaveDelay = std::chrono::milliseconds(50);
  // How long the notice of a save that succeeded after failures stays.
  static constexpr toolkit::Duration SavedAtLastShownFor = std::chrono::seconds(4);
  // The auto-save writes a day of this many segments or more on a thread of its own: its write
  // would keep the window from answering for longer than a tenth of a second.
  static constexpr size_t BackgroundSaveSegments = 200'000;

  // Every change restarts a countdown of `autoSaveDelay`, after which the changed days are saved.
  Days(std::shared_ptr<canvas::SorvelCanvas> canvas, toolkit::Duration autoSaveDelay);

  canvas::SorvelCanvas& Canvas() const { return *canvas_; }
  const std::shared_ptr<canvas::SorvelCanvas>& CanvasPtr() const { return canvas_; }
  days::DayStore& Store() { return store_; }
  // The routines, read when the days are made; their cards are put on each day as it is shown.
  days::RoutineBook& Routines() { return routines_; }
  const dates::DateTime& Shown() const { return shown_; }
  // Failed and retried saves, and files that could not be read.
  Notices& GetNotices() { return notices_; }

  // Saves the day shown (its view included) when it changed since it was read or written.
  std::expected<days::SaveReport, storage::Error> Save();
  // Saves the held day of `date` when it changed since it was read or written.
  std::expected<days::SaveReport, storage::Error> SaveDay(const dates::DateTime& date) { return save(date); }
  // The card being edited on the day of `date` when it is shown, and where its caret and
  // selection are, for KeepEditing.
  struct Editing {
    model::ItemKey Card;
    std::pair<int64_t, int64_t> Selection;
  };
  std::optional<Editing> EditedCard(const dates::DateTime& date) const;
  // After a merge: when another record took the place of the card being edited (one made
  // elsewhere under its identifier, and it was renamed), the caret goes back into it, so typing
  // goes on.
  void KeepEditing(const std::optional<Editing>& edited);
  // Says what merging another version into the day brought, when the user must know: that both
  // versions of some lines were kept.
  void ReportMerge(const dates::DateTime& date, const days::MergeReport& merged);
  // Shows the day of `date`; a failure changes nothing.
  std::expected<void, storage::Error> Load(const dates::DateTime& date);

  // Today's day at start-up; a failure is logged and an empty sheet dated today is shown, the
  // unreadable file to be moved aside before its first save.
  void LoadToday(const dates::DateTime& today);
  // The countdown's save: every day changed since its last save.
  void AutoSave();
  // Ctrl+S.
  void SaveManually();
  // Ctrl+Left (-1) and Ctrl+Right (+1): show the neighbouring day at the same clock time; the day
  // left is saved LeftDaySaveDelay later.
  void Step(int days);
  // A day picked in the calendar: show it, the day left saved as by Step; true when it is shown now.
  bool SwitchTo(const dates::DateTime& date);
  // `sorvel restore` while this copy runs: puts back the day's version `version` and shows it at
  // once; what the day held unsaved is kept as a version first. False (and a notice) when it fails.
  bool Restore(const dates::DateTime& date, const std::string& version);
  // For an exit that cannot wait for a busy window (a signal while a long carry runs, a logout):
  // saves the changed days as they were the last time the window was free, ExitCopyDelay after
  // their last change, each day that cannot be saved going to a rescue file. Any thread may call it.
  // The exit status, as SaveOnExit gives it.
  int SaveExitCopy();
  // Waits for the auto-save's write of a large day, if one is under way, and takes its outcome in,
  // as every step that touches the days' files does first.
  void SettleSaves();
  // Saves every changed day now; whether quitting loses nothing: every day reached its file, or
  // what did not can still go to a rescue file.
  bool SafeToQuit();
  // The last saves on the way out: every day changed since its last save. A day that cannot be
  // saved is kept in a rescue file (rescue.h) and named on standard error. Returns the exit
  // status: 0 when every day reached its own file, else 1.
  int SaveOnExit();

  // Puts the cards of the routines that name the day and have not come to it yet on the held day,
  // and saves the routines when that changed them (a failure is a notice).
  void MakeRoutineCards(const dates::DateTime& date);
  // Writes the routines' file when they changed; a failure is a notice until a save succeeds.
  void SaveRoutines();

  // The user zoomed the day shown: the countdown to the save starts as after a change (a zoom is no
  // undo step, and the view is the day's own already).
  void Zoomed();

  // Ctrl+Z, and Ctrl+Shift+Z or Ctrl+Y: the shown day's last step undone, or the last undone step
  // redone.
  void Undo();
  void Redo();

  // Called with the day after every successful load, so the frame can show it.
  void SetOnDayShown(std::function<void(const dates::DateTime&)> callback) { onDayShown_ = std::move(callback); }
  // Another, called after that one, for what else follows the day shown.
  void AlsoOnDayShown(std::function<void(const dates::DateTime&)> callback) { alsoOnDayShown_.push_back(std::move(callback)); }
  // Called with the day after every save that wrote its file, so the calendar can show it.
  void SetOnDaySaved(std::function<void(const dates::DateTime&)> callback) { onDaySaved_ = std::move(callback); }

 private:
  std::expected<days::SaveReport, storage::Error> save(const dates::DateTime& date);
  // What a save's outcome tells the user and the retries; returns it.
  std::expected<days::SaveReport, storage::Error> reportSave(const dates::DateTime& date,
                                                             std::expected<days::SaveReport, storage::Error> saved);
  // The auto-save's save of a day; true when its write went on a thread of its own.
  bool saveInBackground(const dates::DateTime& date);
  void finishBackgroundSave();
  // Whether the day's file is being written on the auto-save's thread, and waiting for that write.
  bool writing(const dates::DateTime& date) const;
  void settleSaveOf(const dates::DateTime& date);
  // Every day changed since its last save; with `largeInBackground`, a large day as the auto-save
  // writes it.
  void saveChanged(bool largeInBackground = false);
  // Brings the auto-save forward to LeftDaySaveDelay from now when the day `left` has changes.
  void saveLeftDaySoon(const dates::DateTime& left);
  void saveFailed(const dates::DateTime& date, const storage::Error& error);
  void saveSucceeded(const dates::DateTime& date, bool written);
  void retrySaves();
  // Keeps a day that could not be saved in a rescue file, and says where (or that it could not).
  static void rescue(const dates::DateTime& date, const storage::WorkspaceState& state);
  // Hands the days changed since their copy over to the copy SaveExitCopy saves, at once or
  // ExitCopyDelay from now.
  void keepExitCopy();
  void scheduleExitCopy();

  std::shared_ptr<canvas::SorvelCanvas> canvas_;
  days::DayStore store_;
  days::RoutineBook routines_;
  dates::DateTime shown_;
  toolkit::Duration autoSaveDelay_;
  std::shared_ptr<toolkit::Timer> pendingSave_;
  // The large day being written by the auto-save, and its thread.
  struct BackgroundSave {
    days::DayStore::SaveWork Work;
    std::expected<uint64_t, storage::Error> Written = 0;
    std::atomic<bool> Done = false;
    system::Thread Writer;
  };
  std::unique_ptr<BackgroundSave> background_;
  // Lets a write's word that it is done find the days still there.
  std::shared_ptr<char> alive_ = std::make_shared<char>();
  std::shared_ptr<toolkit::Timer> retry_;
  std::shared_ptr<toolkit::Timer> exitCopyDue_;
  // The days changed since their last save, as the window last left them; the days it holds, and
  // those changed since it took them.
  ExitCopy exitCopy_;
  std::map<std::string, dates::DateTime> copied_;
  std::set<std::string> changedSinceCopy_;
  toolkit::Duration retryDelay_ = FirstRetryDelay;
  // The days whose last save failed.
  std::set<std::string> failing_;
  Notices notices_;
  std::function<void(const dates::DateTime&)> onDayShown_;
  std::vector<std::function<void(const dates::DateTime&)>> alsoOnDayShown_;
  std::function<void(const dates::DateTime&)> onDaySaved_;
};

}  // namespace sorvel::app
