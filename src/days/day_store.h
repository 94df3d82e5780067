// DayStore: every day visited this session, held in memory (its content and its view) with its undo
// history, whether it changed since its file was last read or written, and that file's stamp. A day
// visited again comes from memory; unchanged days beyond a bound that nothing else holds are dropped
// and read again when they are next visited. The dirty mark follows the day's own change reports, so no edit has to
// remember it; a new view is no such change, and is told from the view last saved.
#pragma once

#include <cstddef>
#include <cstdint>
#include <expected>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "dates/date_time.h"
#include "days/joint_steps.h"
#include "model/day.h"
#include "model/history.h"
#include "sheet/day_content.h"
#include "storage/day_summary.h"
#include "storage/workspace.h"

namespace sorvel::days {

// What merging another version of a day into the held one did.
struct MergeReport {
  // The held day changed.
  bool Changed = false;
  // Both versions of some lines that both sides changed were kept.
  bool KeptBothLines = false;
};

// What opening a day had to mend.
struct OpenReport {
  // The file's scale when it was unusable (zero, negative or not finite) and 1 took its place.
  std::optional<float> ReplacedScale;
  // What merging the file's version another program wrote into the held day did; none when there
  // was no such version.
  std::optional<MergeReport> MergedIn = std::nullopt;
};

// What saving a day did.
struct SaveReport {
  // False when there was nothing to write: the file (or its absence) already holds the day.
  bool Written = false;
  // Where an unreadable file of the day was moved before the save; empty when none was.
  std::string SetAsideTo;
  // Where the file's version written by another program since it was last read or written, which
  // could not be read and so not merged, was kept before the save replaced it; empty when none was.
  std::string ConflictKeptAs;
  // What merging that version in before the save did; none when there was no such version.
  std::optional<MergeReport> MergedIn;
  // Where the day was written instead, beside a file of the day that could be neither read nor
  // moved; empty when it went to its own file.
  std::string KeptBeside;
};

class DayStore {
 public:
  struct Settings {
    model::History::Clock Clock;
    // How many days are held at most once unchanged ones can be dropped.
    size_t KeepDays = 31;
  };

  explicit DayStore(Settings settings);
  DayStore(const DayStore&) = delete;
  DayStore& operator=(const DayStore&) = delete;
  ~DayStore();

  // Makes the day of `date` held: from memory, or else from its file (an empty day without one).
  // A held day whose file another program changed has that version merged in (MergeFile); one that
  // cannot be read is an error unless the day has unsaved changes. A file that cannot be read is an
  // error and nothing new is held for it.
  std::expected<OpenReport, storage::Error> Open(const dates::DateTime& date);
  // Holds an empty day in place of one whose file could not be read; that file is moved aside
  // before the first save, so no save ever replaces it.
  void OpenBlank(const dates::DateTime& date);
  bool Holds(const dates::DateTime& date) const;

  // The held day, its view with it (the date must be held).
  const std::shared_ptr<model::Day>& Content(const dates::DateTime& date) const;
  bool IsDirty(const dates::DateTime& date) const;
  // The stamp of the day's file as last read or written; none without a file.
  std::optional<storage::DayFileStamp> Stamp(const dates::DateTime& date) const;
  // Whether the day's file is no longer the one last read or written (another program wrote,
  // replaced or removed it); never while a save of the day is writing it.
  bool ChangedOnDisk(const dates::DateTime& date) const;
  // Whether the day's file, read or written before, is gone.
  bool RemovedOnDisk(const dates::DateTime& date) const;

  // Writes the day's file when the day changed since it was read or written (or only its view
  // did, and it has a file); a day never changed gets no file. A file another program changed
  // since is merged in first; one that cannot be read is kept beside as a conflict copy; nothing is
  // ever replaced unread. A failure leaves the day dirty.
  std::expected<SaveReport, storage::Error> Save(const dates::DateTime& date, const dates::DateTime& now);

  // Save in three parts, so that a large day's write can run off the window's thread: what is to
  // be written, taken at BeginSave; the write, on any thread; and what it means for the day, at
  // FinishSave. Until then the day stays changed, so every exit and retry path still saves it.
  struct SaveWork {
    dates::DateTime Date;
    dates::DateTime Now;
    storage::WorkspaceState State;
    geometry::ViewTransform View;
    // The day as the file will hold it, what later merges go against.
    sheet::DayRecords Written;
    // The day's count of changes when it was taken: a day changed since stays unsaved.
    uint64_t Changes = 0;
    SaveReport Report;
  };
  // Does what Save does up to the write; a save that needs no write, or is done already (the day
  // kept beside an unreadable file, a merge that failed the save), gives its outcome instead.
  std::variant<std::expected<SaveReport, storage::Error>, SaveWork> BeginSave(const dates::DateTime& date,
                                                                             const dates::DateTime& now);
  // The write itself, which touches nothing of the store and hands the work's state on to the
  // file; the digest of the bytes written.
  static std::expected<uint64_t, storage::Error> Write(SaveWork& work);
  std::expected<SaveReport, storage::Error> FinishSave(SaveWork work, std::expected<uint64_t, storage::Error> written);

  // Merges the version another program left in the day's file into the held day (days/day_merge.h),
  // against the day as it was last read or written, as one undo step; the view stays. The day is
  // left to be saved unless the file already holds the merged day. A missing file changes nothing.
  std::expected<MergeReport, storage::Error> MergeFile(const dates::DateTime& date);
  // Makes the held day the one its file holds (a version the user restored), as one undo step; the
  // view stays.
  std::expected<MergeReport, storage::Error> TakeFile(const dates::DateTime& date);
  // Keeps the held day as it is in memory as a version of the day; its path.
  std::expected<std::string, storage::Error> KeepAsVersion(const dates::DateTime& date, const dates::DateTime& now);
  // Merges another version of the held day whose history is unknown (a sync tool's conflict copy):
  // what the held day has and it lacks is kept.
  MergeReport MergeCopy(const dates::DateTime& date, const storage::WorkspaceState& copy);
  // Whether the held day has cards or strokes.
  bool HasContent(const dates::DateTime& date) const;
  // Marks the held day unsaved, so that the next save writes its file again (one removed
  // elsewhere that the user keeps).
  void MarkUnsaved(const dates::DateTime& date);
  // Lets the held day go after its file was removed elsewhere: it is kept as a version of the day
  // and emptied, with nothing left to save.
  std::expected<void, storage::Error> LetGo(const dates::DateTime& date, const dates::DateTime& now);

  // The day's last step undone, or the last undone step redone; false when there is none. A step
  // joined to one of another day goes with it, and neither goes while the other day has steps of
  // its own in the way (undoing one half alone would lose or double what moved).
  bool Undo(const dates::DateTime& date);
  bool Redo(const dates::DateTime& date);
  // Joins the last steps of two held days (each must have one) into one for Undo and Redo.
  void JoinLastSteps(const dates::DateTime& a, const dates::DateTime& b);
  const model::History& History(const dates::DateTime& date) const;

  // Called after every change of a held day's content, with its date.
  void SetOnChanged(std::function<void(const dates::DateTime&)> callback) { onChanged_ = std::move(callback); }
  // Called after every save that wrote the day's own file, with its date.
  void SetOnSaved(std::function<void(const dates::DateTime&)> callback) { onSaved_ = std::move(callback); }

  // Dates of the held days that changed since their last save, oldest first.
  std::vector<dates::DateTime> DirtyDays() const;

 private:
  struct Held;

  Held& held(const dates::DateTime& date) const;
  // A fresh, empty day for the date, in place of any held before.
  Held& hold(const dates::DateTime& date);
  void listen(Held& day);
  // The day as last read or written, else as its newest earlier version, else empty.
  sheet::DayRecords baseOf(const Held& day) const;
  // `theirsIsTheFile`: the other version is what the day's file holds now, so a merge it holds
  // whole leaves nothing to save.
  MergeReport merge(Held& day, const sheet::DayRecords& base, const sheet::DayRecords& theirs, bool theirsIsTheFile);
  // Reads the day's file and merges it in, against the base or, to take it whole, against the
  // held day itself.
  std::expected<MergeReport, storage::Error> mergeFile(Held& day, bool takeWhole);
  // Whether a sync tool just set the day's file as last read or written aside as a conflict copy.
  bool ourVersionSetAside(const Held& day) const;
  std::expected<SaveReport, storage::Error> saveBeside(Held& day, storage::WorkspaceState state,
                                                       const dates::DateTime& now);
  void dropUnchanged(const std::string& keep);
  // Undoes (or redoes, when `forward`) the day's next step together with its joined partner.
  bool step(const dates::DateTime& date, bool forward);

  Settings settings_;
  std::map<std::string, std::unique_ptr<Held>> days_;
  uint64_t useCount_ = 0;
  JointSteps joints_;
  std::function<void(const dates::DateTime&)> onChanged_;
  std::function<void(const dates::DateTime&)> onSaved_;
};

}  // namespace sorvel::days
