/*
 * Turns the day store's change reports into delayed saves, and shows, merges and restores days on
 * the canvas. A change restarts the pendingSave_ countdown, which ends in saveChanged; the outcome
 * of a day's save, written here or on the background thread, goes through reportSave, which posts
 * notices and drives the retry timer. A large day is written on its own thread between the store's
 * BeginSave and FinishSave, so a save or restore of that day settles the write first. Beside this,
 * exitCopy_ receives copies of the changed days, which SaveExitCopy can write without the store or
 * the canvas.
 */
#include "app/days.h"

#include <fmt/format.h>

#include <algorithm>

#include "app/messages.h"
#include "app/rescue.h"
#include "cards/sorv_widget.h"
#include "sheet/day_file.h"
#include "storage/storage.h"
#include "storage/versions.h"
#include "storage/workspace_json.h"
#include "system/wall_clock.h"

namespace sorvel::app {
namespace {

// The kind of notice and the day together make a key, so resolving one day's notice leaves another
// day's standing.
std::string saveFailedKey(const dates::DateTime& date) { return "save-failed:" + date.DayText(); }
std::string savedKey(const dates::DateTime& date) { return "saved:" + date.DayText(); }
std::string unreadableKey(const dates::DateTime& date) { return "unreadable:" + date.DayText(); }

// A save that found nothing to write prints nothing.
void printAutoSave(const dates::DateTime& date, const std::expected<days::SaveReport, storage::Error>& saved) {
  if (!saved) {
    log({"Auto-save failed:", saved.error().Message});
  } else if (saved->Written) {
    print({"Auto-saved workspace for", date.DayText()});
  }
}

}  // namespace

std::string ChangedOnDiskKey(const dates::DateTime& day) { return "changed-on-disk:" + day.DayText(); }

// shown_ starts as the present moment although no day is open yet, so Save, Undo and Redo check
// that the store holds it.
Days::Days(std::shared_ptr<canvas::SorvelCanvas> canvas, toolkit::Duration autoSaveDelay)
    : canvas_(std::move(canvas)),
      store_({.Clock = toolkit::Now}),
      shown_(dates::DateTime::At(system::Now())),
      autoSaveDelay_(autoSaveDelay) {
  // Unreadable routines do not stop the start: days can still be opened and saved.
  if (auto read = routines_.Load(); !read) {
    log({"Could not read the routines:", read.error().Message});
    notices_.Post({"routines-unreadable",
                   "Could not read the routines: " + read.error().Message + ". The file is left as it is."});
  }
  store_.SetOnChanged([this](const dates::DateTime& date) {
    // Marks the day for keepExitCopy, which otherwise passes over a day it has already copied.
    changedSinceCopy_.insert(date.DayText());
    // Restarted by every change, so a burst of changes is saved once, after its last change.
    pendingSave_ = toolkit::After(autoSaveDelay_, [this] { AutoSave(); });
    // That save is the next try of any failed one.
    retry_.reset();
    // Should the coming save fail, the next try follows after 2 seconds again, not after the
    // longer wait an earlier series had reached.
    retryDelay_ = FirstRetryDelay;
    scheduleExitCopy();
  });
}

std::optional<Days::Editing> Days::EditedCard(const dates::DateTime& date) const {
  // Compared by day, since shown_ also carries a clock time that may differ from that of `date`.
  if (shown_.DayText() != date.DayText()) return std::nullopt;
  for (const auto& [key, item] : canvas_->Day().Items()) {
    if (!std::holds_alternative<model::Card>(item)) continue;
    if (auto widget = canvas_->CardWidget(key); widget && widget->HasFocus()) return Editing{key, widget->Selection()};
  }
  return std::nullopt;
}

void Days::KeepEditing(const std::optional<Editing>& edited) {
  if (!edited) return;
  // A card that still has the focus is left alone, so its present caret is not overwritten with
  // the older selection.
  if (auto widget = canvas_->CardWidget(edited->Card); widget && !widget->HasFocus()) {
    canvas_->FocusCard(edited->Card);
    widget->SelectText(edited->Selection.first, edited->Selection.second);
  }
}

// A background write of the same day is joined and reported before this save starts, so the two do
// not write one file at once. The caret is noted before the store merges and put back before the
// outcome is reported.
std::expected<days::SaveReport, storage::Error> Days::save(const dates::DateTime& date) {
  settleSaveOf(date);
  // A save first merges what another program wrote meanwhile.
  const auto edited = EditedCard(date);
  auto saved = store_.Save(date, dates::DateTime::At(system::Now()));
  KeepEditing(edited);
  return reportSave(date, std::move(saved));
}

// Both the direct save and the background one end here. A failure returns before the success
// steps, so the day stays among the failing ones and onDaySaved_ is not called.
std::expected<days::SaveReport, storage::Error> Days::reportSave(const dates::DateTime& date,
                                                                 std::expected<days::SaveReport, storage::Error> saved) {
  if (!saved) {
    saveFailed(date, saved.error());
    return saved;
  }
  // This path and the two tested below are empty when their case did not arise; each is looked at
  // on its own.
  if (!saved->SetAsideTo.empty()) {
    log({"Moved the unreadable workspace file for", date.DayText(), "to", saved->SetAsideTo});
    notices_.Post({unreadableKey(date),
                   fmt::format("The unreadable file of {} was moved to {}", date.DayText(), saved->SetAsideTo)});
  }
  if (saved->MergedIn) ReportMerge(date, *saved->MergedIn);
  if (!saved->ConflictKeptAs.empty()) {
    log({"Kept the unreadable version of", date.DayText(), "written by another program as", saved->ConflictKeptAs});
    notices_.Post({ChangedOnDiskKey(date),
                   fmt::format("{} was also changed by another program, in a way that cannot be read: that version is "
                               "kept as {}",
                               date.DayText(), saved->ConflictKeptAs)});
  }
  if (!saved->KeptBeside.empty()) {
    log({"Could not replace the file of", date.DayText(), "- saved it as", saved->KeptBeside});
    notices_.Post({unreadableKey(date), fmt::format("The file of {} can be neither read nor moved; the day is saved as {}",
                                                    date.DayText(), saved->KeptBeside)});
  }
  // Called even when nothing was written, so that a day which failed earlier and has since nothing
  // left to save leaves failing_ and loses its failure notice.
  saveSucceeded(date, saved->Written);
  // A saved day no longer needs its copy.
  if (saved->Written) scheduleExitCopy();
  if (saved->Written && onDaySaved_) onDaySaved_(date);
  return saved;
}

void Days::saveFailed(const dates::DateTime& date, const storage::Error& error) {
  failing_.insert(date.DayText());
  // Takes back an earlier "Saved at last" notice, which the new failure contradicts.
  notices_.Resolve(savedKey(date));
  notices_.Post({saveFailedKey(date),
                 fmt::format("Could not save {}: {}. Sorvel keeps trying.", date.DayText(), error.Message)});
  // One timer serves all failing days, as retrySaves goes through every changed day; a second
  // failure does not push the try back.
  if (!retry_) retry_ = toolkit::After(retryDelay_, [this] { retrySaves(); });
}

void Days::saveSucceeded(const dates::DateTime& date, bool written) {
  retryDelay_ = FirstRetryDelay;
  // Nothing erased means the day had not been failing, so an ordinary save ends here without a
  // notice.
  if (failing_.erase(date.DayText()) == 0) return;
  // The timer stays while another day is still failing.
  if (failing_.empty()) retry_.reset();
  notices_.Resolve(saveFailedKey(date));
  // A day with nothing left to write (its file was followed from disk, say) was not saved by us.
  if (written) notices_.Post({savedKey(date), fmt::format("Saved {} at last.", date.DayText()), SavedAtLastShownFor});
}

void Days::retrySaves() {
  // saveFailed arms a timer only when none is held, so the spent one must go before the saves run.
  retry_.reset();
  // Doubled before saving, because a failure below arms the next timer with it: the waits run 2,
  // 4, 8, 16, 32 and then 60 seconds.
  retryDelay_ = std::min(retryDelay_ * 2, LastRetryDelay);
  saveChanged();
}

void Days::ReportMerge(const dates::DateTime& date, const days::MergeReport& merged) {
  if (!merged.KeptBothLines) return;
  notices_.Post({ChangedOnDiskKey(date),
                 fmt::format("{} was changed on another computer too: where both changed the same lines of a card, "
                             "it holds both versions, theirs after yours.",
                             date.DayText())});
}

std::expected<days::SaveReport, storage::Error> Days::Save() {
  if (!store_.Holds(shown_)) return days::SaveReport{};
  return save(shown_);
}

std::expected<void, storage::Error> Days::Load(const dates::DateTime& date) {
  auto opened = store_.Open(date);
  if (!opened) {
    notices_.Post({unreadableKey(date),
                   fmt::format("Could not read {}: {}. The file is left as it is.", date.DayText(), opened.error().Message)});
    return std::unexpected(opened.error());
  }
  // shown_ moves only once the store has opened the day; after a failed open the shown day and the
  // canvas are as they were.
  shown_ = date;
  // Needs the day held, and comes before ShowDay so that the canvas gets the new cards with the
  // rest.
  MakeRoutineCards(date);
  canvas_->ShowDay(store_.Content(date));
  if (opened->MergedIn) ReportMerge(date, *opened->MergedIn);
  if (opened->ReplacedScale) {
    log({"Workspace for", date.DayText(), "has the unusable scale", fmt::format("{}", *opened->ReplacedScale),
         "- showing it at scale 1"});
  }
  // The callbacks run last, when Shown() and the canvas already give the new day.
  if (onDayShown_) onDayShown_(date);
  for (const auto& also : alsoOnDayShown_) also(date);
  return {};
}

void Days::LoadToday(const dates::DateTime& today) {
  if (auto loaded = Load(today); !loaded) {
    log({"Could not load today's workspace:", loaded.error().Message});
    notices_.Post({unreadableKey(today), fmt::format("Could not read {}: {}. It is moved aside before the day is saved.",
                                                      today.DayText(), loaded.error().Message)});
    // The blank day must be in the store before its content can be handed to the canvas.
    store_.OpenBlank(today);
    shown_ = today;
    canvas_->ShowDay(store_.Content(today));
  }
}

// Without `largeInBackground` every write has ended when this returns, which the exit paths rely
// on; a day being written then goes through save, which waits for it.
void Days::saveChanged(bool largeInBackground) {
  if (routines_.Dirty()) SaveRoutines();
  for (const dates::DateTime& date : store_.DirtyDays()) {
    if (largeInBackground) {
      // The day being written is saved again once its write is done, if it changed since.
      if (writing(date) || saveInBackground(date)) continue;
    }
    // A large day also comes here while another day's write occupies the single background slot,
    // and is then written on this thread.
    printAutoSave(date, save(date));
  }
}

bool Days::writing(const dates::DateTime& date) const {
  return background_ && background_->Work.Date.DayText() == date.DayText();
}

// True means the day has been dealt with, also when BeginSave finished at once with an outcome, so
// the caller must not save it again. A day of 199,999 segments gives false, one of 200,000 goes on
// if no other write is under way.
bool Days::saveInBackground(const dates::DateTime& date) {
  if (background_ || store_.Content(date)->SegmentCount() < BackgroundSaveSegments) return false;
  const auto edited = EditedCard(date);
  auto begun = store_.BeginSave(date, dates::DateTime::At(system::Now()));
  KeepEditing(edited);
  if (auto* done = std::get_if<std::expected<days::SaveReport, storage::Error>>(&begun)) {
    printAutoSave(date, reportSave(date, std::move(*done)));
    return true;
  }
  // Stored before the thread starts, because the thread writes its result through a plain pointer
  // to it; it is released only after the join in SettleSaves.
  background_ = std::make_unique<BackgroundSave>(std::get<days::DayStore::SaveWork>(std::move(begun)));
  background_->Writer = system::Thread([this, save = background_.get(), alive = std::weak_ptr<char>(alive_)] {
    save->Written = days::DayStore::Write(save->Work);
    // Set after Written, so whoever sees Done finds the result complete.
    save->Done = true;
    // The posted function can run after the days are gone; alive_ has then expired, and the test
    // stops before it reads a member.
    toolkit::RunOnUiThread([this, alive] {
      // Another save may have begun since this one was settled; that one is not waited for.
      if (alive.lock() && background_ && background_->Done) SettleSaves();
    });
  });
  return true;
}

void Days::SettleSaves() {
  if (!background_) return;
  // Blocks until the write ends, however long it takes; only then may its result be read.
  background_->Writer.Join();
  finishBackgroundSave();
}

void Days::settleSaveOf(const dates::DateTime& date) {
  if (writing(date)) SettleSaves();
}

void Days::finishBackgroundSave() {
  // Emptied first, so that writing() no longer reports this day while its outcome is handled.
  std::unique_ptr<BackgroundSave> done = std::move(background_);
  // A copy, as Work is moved into FinishSave below while the date is still needed.
  const dates::DateTime date = done->Work.Date;
  const auto saved = reportSave(date, store_.FinishSave(std::move(done->Work), std::move(done->Written)));
  printAutoSave(date, saved);
  // Changed while it was written: the auto-save comes round again (a failure is tried again).
  if (saved && store_.IsDirty(date) && !pendingSave_) pendingSave_ = toolkit::After(autoSaveDelay_, [this] { AutoSave(); });
}

void Days::MakeRoutineCards(const dates::DateTime& date) {
  // Routines another computer made or changed come to the day as well.
  if (auto followed = routines_.FollowFile(); !followed) log({"Could not read the routines:", followed.error().Message});
  // The day must be held, as its content is changed in place. The routines are saved only when at
  // least one card was made.
  if (routines_.MakeInstances(*store_.Content(date), date, dates::DateTime::At(system::Now())) > 0) SaveRoutines();
}

void Days::SaveRoutines() {
  if (auto saved = routines_.Save(); !saved) {
    log({"Could not save the routines:", saved.error().Message});
    notices_.Post({"routines-save-failed", "Could not save the routines: " + saved.error().Message});
  } else if (*saved) {
    // A save that returns false leaves an earlier failure notice standing.
    notices_.Resolve("routines-save-failed");
  }
}

void Days::Zoomed() {
  // Only the save countdown restarts; the retry series and the exit copy go on as they were.
  pendingSave_ = toolkit::After(autoSaveDelay_, [this] { AutoSave(); });
}

void Days::AutoSave() {
  // finishBackgroundSave starts a new countdown only when none is held, so the spent timer is
  // dropped here.
  pendingSave_.reset();
  saveChanged(true);
}

void Days::SaveManually() {
  // The notice of a failure was already posted by reportSave; this adds the log line.
  if (auto saved = Save(); !saved) {
    log({"Manual save failed:", saved.error().Message});
    return;
  }
  print({"Workspace saved manually"});
}

void Days::Step(int days) {
  // Copied because Load overwrites shown_.
  const dates::DateTime left = shown_;
  const dates::DateTime target = shown_.AddDays(days);
  if (auto loaded = Load(target); !loaded) {
    log({days < 0 ? "Failed to load previous day:" : "Failed to load next day:", loaded.error().Message});
  }
  // Also runs after a failed load: the day is then still shown, and its save just comes sooner.
  saveLeftDaySoon(left);
  print({"Navigated to:", target.DayText()});
}

bool Days::SwitchTo(const dates::DateTime& date) {
  const dates::DateTime left = shown_;
  auto loaded = Load(date);
  saveLeftDaySoon(left);
  if (!loaded) {
    log({"Failed to load workspace for", date.DayText(), ":", loaded.error().Message});
    return false;
  }
  print({"Switched to workspace:", date.DayText()});
  return true;
}

// Writing a big day takes longer than showing the next one, so the write waits until the next
// day's first frame is on the screen; until then the day left stays held and changed, so every
// exit path still saves it.
void Days::saveLeftDaySoon(const dates::DateTime& left) {
  const auto dirty = store_.DirtyDays();
  // With no changes in the day left, the running countdown keeps its time. Otherwise it can be
  // replaced, since AutoSave covers the other changed days too.
  if (std::ranges::none_of(dirty, [&](const dates::DateTime& day) { return day.DayText() == left.DayText(); })) return;
  pendingSave_ = toolkit::After(LeftDaySaveDelay, [this] { AutoSave(); });
}

bool Days::Restore(const dates::DateTime& date, const std::string& version) {
  // A write still under way could otherwise land on top of the restored file.
  settleSaveOf(date);
  const dates::DateTime now = dates::DateTime::At(system::Now());
  const std::string key = "restore:" + date.DayText();
  // Must succeed before the file is touched; on failure the restore stops with the unsaved changes
  // still held.
  if (store_.Holds(date) && store_.IsDirty(date)) {
    if (auto kept = store_.KeepAsVersion(date, now); !kept) {
      notices_.Post({key, fmt::format("Did not restore {}: its unsaved changes could not be kept first: {}",
                                      date.DayText(), kept.error().Message)});
      return false;
    }
  }
  if (auto restored = storage::RestoreVersion(date, version, now); !restored) {
    notices_.Post({key, fmt::format("Could not restore {}: {}", date.DayText(), restored.error().Message)});
    return false;
  }
  // A held day has to take in the restored file before SwitchTo shows the store's content; one not
  // held is opened by the Load there.
  if (store_.Holds(date)) {
    if (auto taken = store_.TakeFile(date); !taken) log({"Could not read the restored", date.DayText(), ":", taken.error().Message});
  }
  print({"Restored", date.DayText(), "to its version", version});
  return SwitchTo(date);
}

bool Days::SafeToQuit() {
  // Comes before the reset, since finishing a write can start pendingSave_ again.
  SettleSaves();
  pendingSave_.reset();
  saveChanged();
  return store_.DirtyDays().empty() || CanWriteRescueFile();
}

int Days::SaveOnExit() {
  SettleSaves();
  pendingSave_.reset();
  saveChanged();
  // Dropped after the saves, because a failed one arms it.
  retry_.reset();
  int status = 0;
  // What is still changed now could not be saved; the status is 1 even when the rescue file
  // succeeds.
  for (const dates::DateTime& date : store_.DirtyDays()) {
    status = 1;
    const model::Day& day = *store_.Content(date);
    rescue(date, sheet::ToWorkspaceState(day, day.View(), date.DayText()));
  }
  return status;
}

// Uses only its arguments and the log, no member, because SaveExitCopy may call it from any
// thread.
void Days::rescue(const dates::DateTime& date, const storage::WorkspaceState& state) {
  std::string document;
  std::expected<std::filesystem::path, std::string> kept = std::unexpected(std::string());
  // EncodeWorkspace returns a value only when it fails, so the first branch is the failure.
  if (auto failed = storage::EncodeWorkspace(state, document))
    kept = std::unexpected(failed->Message);
  else
    kept = WriteRescueFile(date, dates::DateTime::At(system::Now()), document);
  if (!kept) {
    log({fmt::format("Could not save {}, nor keep it in a rescue file: {}", date.DayText(), kept.error())});
    return;
  }
  log({fmt::format("Could not save {}; kept it in {}", date.DayText(), kept->string())});
}

void Days::scheduleExitCopy() {
  // Each call replaces the timer, so a burst of changes is copied once, 100 milliseconds after the
  // last.
  exitCopyDue_ = toolkit::After(ExitCopyDelay, [this] { keepExitCopy(); });
}

void Days::keepExitCopy() {
  exitCopyDue_.reset();
  std::set<std::string> dirty;
  for (const dates::DateTime& date : store_.DirtyDays()) {
    const std::string text = date.DayText();
    dirty.insert(text);
    // A day is copied when it changed since the last copy or has none yet. If A was copied and
    // stays unsaved while B changes, only B is copied.
    if (!changedSinceCopy_.contains(text) && copied_.contains(text)) continue;
    // Copying the items is quick beside converting them, which the copy's own thread does.
    const model::Day& day = *store_.Content(date);
    exitCopy_.Keep(date, sheet::RecordsOf(day), day.View());
    copied_.insert_or_assign(text, date);
  }
  // Cleared only after the loop has consulted it.
  changedSinceCopy_.clear();
  // A saved day no longer needs its copy.
  std::erase_if(copied_, [&](const auto& entry) {
    if (dirty.contains(entry.first)) return false;
    // copied_ mirrors what exitCopy_ holds, so a day leaves both together; a copy left behind
    // would be written over the newer file by SaveExitCopy.
    exitCopy_.Forget(entry.second);
    return true;
  });
}

// Reads only exitCopy_, as the window's thread may be busy with the store and canvas. One failed
// day makes the status 1, but the remaining days are still written.
int Days::SaveExitCopy() {
  int status = 0;
  exitCopy_.ForEach([&](const dates::DateTime& date, const storage::WorkspaceState& state) {
    if (auto saved = storage::SaveWorkspace(date, state); !saved) {
      status = 1;
      rescue(date, state);
    }
  });
  return status;
}

void Days::Undo() {
  if (store_.Holds(shown_)) store_.Undo(shown_);
}

void Days::Redo() {
  if (store_.Holds(shown_)) store_.Redo(shown_);
}

}  // namespace sorvel::app
