#include "days/day_store.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <utility>
#include <vector>

#include "days/day_merge.h"
#include "sheet/day_file.h"
#include "storage/conflict_copies.h"
#include "storage/storage.h"
#include "storage/versions.h"

namespace sorvel::days {

struct DayStore::Held {
  Held(dates::DateTime date, const model::History::Clock& clock) : Date(date), Steps(clock) {}

  dates::DateTime Date;
  std::shared_ptr<model::Day> Content = std::make_shared<model::Day>();
  model::History Steps;
  model::Day::ListenerID Listener = 0;
  // The view as the file was last read or written with it.
  geometry::ViewTransform SavedView;
  bool Dirty = false;
  uint64_t Changes = 0;
  // Between BeginSave and FinishSave: the file is ours to change until the write is done.
  bool Writing = false;
  // The file could not be read: it is moved aside before the first save.
  bool SetAsideFirst = false;
  // Where the day was last saved beside a file that could be neither read nor moved.
  std::string KeptBeside;
  std::optional<storage::DayFileStamp> Stamp;
  // The day as its file was last read or written, what another version is merged against.
  std::optional<sheet::DayRecords> Base;
  // The digest of the file's bytes as last read or written: a file written again unchanged (a
  // sync tool's or an editor's touch) needs no reading.
  std::optional<uint64_t> Digest;
  uint64_t LastUse = 0;

  // Only the view changed: worth writing into an existing file, never a reason to create one.
  bool ViewChanged() const { return Content->View() != SavedView; }
  bool NeedsSave() const { return Dirty || (ViewChanged() && Stamp); }
};

namespace {

std::optional<storage::DayFileStamp> stampOf(const dates::DateTime& date) {
  auto stamps = storage::StampDayFiles(std::span(&date, 1));
  return stamps ? stamps->front() : std::nullopt;
}

std::optional<uint64_t> digestOf(const dates::DateTime& date) {
  auto digest = storage::DigestDayFile(date);
  return digest ? *digest : std::nullopt;
}

}  // namespace

DayStore::DayStore(Settings settings) : settings_(std::move(settings)) {}

DayStore::~DayStore() {
  for (auto& [text, day] : days_) day->Content->RemoveListener(day->Listener);
}

DayStore::Held& DayStore::held(const dates::DateTime& date) const { return *days_.at(date.DayText()); }

DayStore::Held& DayStore::hold(const dates::DateTime& date) {
  auto& day = days_[date.DayText()];
  day = std::make_unique<Held>(date, settings_.Clock);
  day->LastUse = ++useCount_;
  return *day;
}

void DayStore::listen(Held& held) {
  Held* day = &held;
  day->Listener = day->Content->AddListener([this, day](const model::Change& change) {
    day->Steps.Record(*day->Content, change);
    day->Dirty = true;
    ++day->Changes;
    if (onChanged_) onChanged_(day->Date);
  });
}

std::expected<OpenReport, storage::Error> DayStore::Open(const dates::DateTime& date) {
  const std::string text = date.DayText();
  if (auto it = days_.find(text); it != days_.end()) {
    Held& day = *it->second;
    day.LastUse = ++useCount_;
    // A file that could not be read is moved aside by the next save, not merged.
    if (day.SetAsideFirst || !ChangedOnDisk(date)) return OpenReport{};
    auto merged = MergeFile(date);
    if (merged) return OpenReport{.ReplacedScale = std::nullopt, .MergedIn = *merged};
    // Unsaved work is never hidden by a version that cannot be read: its next save keeps that aside.
    if (!day.Dirty) return std::unexpected(merged.error());
    return OpenReport{};
  }
  auto loaded = storage::LoadWorkspaceWithDigest(date);
  if (!loaded) return std::unexpected(loaded.error());
  if (auto it = days_.find(text); it != days_.end()) it->second->Content->RemoveListener(it->second->Listener);
  Held& day = hold(date);
  // Filled before anyone listens: reading a day is not changing it.
  geometry::ViewTransform view = sheet::LoadWorkspaceState(*day.Content, loaded->State);
  listen(day);
  OpenReport report;
  // Every position is divided by the scale: one that is not a positive finite number would make
  // the whole day unreachable and every later save fail.
  if (!std::isfinite(view.Scale) || view.Scale <= 0) {
    report.ReplacedScale = view.Scale;
    view.Scale = 1;
  }
  day.Content->SetView(view);
  day.SavedView = view;
  day.Stamp = stampOf(date);
  day.Base = RecordsOf(*day.Content);
  day.Digest = loaded->Digest;
  dropUnchanged(text);
  return report;
}

void DayStore::OpenBlank(const dates::DateTime& date) {
  if (auto it = days_.find(date.DayText()); it != days_.end()) it->second->Content->RemoveListener(it->second->Listener);
  Held& day = hold(date);
  listen(day);
  day.SetAsideFirst = true;
  dropUnchanged(date.DayText());
}

bool DayStore::Holds(const dates::DateTime& date) const { return days_.contains(date.DayText()); }

const std::shared_ptr<model::Day>& DayStore::Content(const dates::DateTime& date) const { return held(date).Content; }

bool DayStore::IsDirty(const dates::DateTime& date) const { return held(date).Dirty; }

std::optional<storage::DayFileStamp> DayStore::Stamp(const dates::DateTime& date) const { return held(date).Stamp; }

bool DayStore::ChangedOnDisk(const dates::DateTime& date) const {
  const Held& day = held(date);
  return !day.Writing && stampOf(date) != day.Stamp;
}

bool DayStore::RemovedOnDisk(const dates::DateTime& date) const { return held(date).Stamp && !stampOf(date); }

const model::History& DayStore::History(const dates::DateTime& date) const { return held(date).Steps; }

std::expected<SaveReport, storage::Error> DayStore::Save(const dates::DateTime& date, const dates::DateTime& now) {
  auto begun = BeginSave(date, now);
  if (auto* done = std::get_if<std::expected<SaveReport, storage::Error>>(&begun)) return std::move(*done);
  SaveWork& work = std::get<SaveWork>(begun);
  auto written = Write(work);
  return FinishSave(std::move(work), std::move(written));
}

std::variant<std::expected<SaveReport, storage::Error>, DayStore::SaveWork> DayStore::BeginSave(
    const dates::DateTime& date, const dates::DateTime& now) {
  Held& day = held(date);
  SaveReport report;
  const auto onDisk = stampOf(date);
  bool unreadableElsewhere = false;
  if (!day.SetAsideFirst && onDisk && onDisk != day.Stamp) {
    // Another program's version of the day goes into it before ours replaces the file.
    auto merged = MergeFile(date);
    if (merged) report.MergedIn = *merged;
    unreadableElsewhere = !merged;
  }
  if (!day.NeedsSave()) return report;
  const geometry::ViewTransform view = day.Content->View();
  storage::WorkspaceState state = sheet::ToWorkspaceState(*day.Content, view, date.DayText());
  if (day.SetAsideFirst || unreadableElsewhere) {
    // Saving now would replace the only copy of what the file holds, which could not be read.
    const auto reason = day.SetAsideFirst ? storage::AsideReason::Unreadable : storage::AsideReason::Conflict;
    auto aside = storage::SetAsideDayFile(date, now, reason);
    if (!aside) return saveBeside(day, std::move(state), now);
    (reason == storage::AsideReason::Unreadable ? report.SetAsideTo : report.ConflictKeptAs) = *aside;
    day.SetAsideFirst = false;
  }
  day.Writing = true;
  return SaveWork{.Date = date,
                  .Now = now,
                  .State = std::move(state),
                  .View = view,
                  .Written = RecordsOf(*day.Content),
                  .Changes = day.Changes,
                  .Report = std::move(report)};
}

std::expected<uint64_t, storage::Error> DayStore::Write(SaveWork& work) {
  return storage::SaveWorkspaceWithDigest(work.Date, std::exchange(work.State, {}), work.Now);
}

std::expected<SaveReport, storage::Error> DayStore::FinishSave(SaveWork work,
                                                              std::expected<uint64_t, storage::Error> written) {
  Held& day = held(work.Date);
  day.Writing = false;
  if (!written) return std::unexpected(written.error());
  if (day.Changes == work.Changes) day.Dirty = false;
  day.SavedView = work.View;
  day.Stamp = stampOf(work.Date);
  day.Base = std::move(work.Written);
  day.Digest = *written;
  work.Report.Written = true;
  if (onSaved_) onSaved_(work.Date);
  return std::move(work.Report);
}

sheet::DayRecords DayStore::baseOf(const Held& day) const {
  if (day.Base) return *day.Base;
  if (auto versions = storage::ListVersions(day.Date); versions && !versions->empty()) {
    if (auto state = storage::ReadWorkspaceFile(versions->front().Path)) return sheet::ReadRecords(*state);
  }
  return {};
}

MergeReport DayStore::merge(Held& day, const sheet::DayRecords& base, const sheet::DayRecords& theirs,
                            bool theirsIsTheFile) {
  const bool wasDirty = day.Dirty;
  DayMerge merged = MergeDay(base, *day.Content, theirs);
  MergeReport report{.Changed = !merged.ChangesNothing(), .KeptBothLines = merged.KeptBothLines};
  const bool theirsHoldsAll = merged.TheirsHoldsAll;
  if (report.Changed) ApplyMerge(*day.Content, std::move(merged));
  if (!theirsIsTheFile) {
    // The day's own file holds none of the other version.
    day.Dirty = wasDirty || report.Changed;
  } else if (theirsHoldsAll) {
    day.Dirty = false;
    day.SavedView = day.Content->View();
  } else {
    day.Dirty = true;
  }
  return report;
}

std::expected<MergeReport, storage::Error> DayStore::MergeFile(const dates::DateTime& date) {
  return mergeFile(held(date), false);
}

std::expected<MergeReport, storage::Error> DayStore::TakeFile(const dates::DateTime& date) {
  return mergeFile(held(date), true);
}

std::expected<MergeReport, storage::Error> DayStore::mergeFile(Held& day, bool takeWhole) {
  const dates::DateTime& date = day.Date;
  // Taken before the read: a change after it is merged when it is heard of, never missed.
  const auto stamp = stampOf(date);
  if (!stamp) return MergeReport{};
  const auto digest = digestOf(date);
  if (!takeWhole && digest && digest == day.Digest) {
    day.Stamp = stamp;
    return MergeReport{};
  }
  auto state = storage::ReadDayFile(date);
  if (!state) return std::unexpected(state.error());
  if (!*state) return MergeReport{};
  sheet::DayRecords theirs = sheet::ReadRecords(**state);
  // Against the held day itself, everything the file lacks counts as removed by it. A file that
  // took the place of ours, which a sync tool set aside, never saw what it lacks of ours.
  const sheet::DayRecords base = takeWhole                ? RecordsOf(*day.Content)
                                 : ourVersionSetAside(day) ? SharedBase(baseOf(day), theirs)
                                                           : baseOf(day);
  MergeReport report = merge(day, base, theirs, true);
  day.Stamp = stamp;
  day.Base = std::move(theirs);
  day.Digest = digest;
  day.SetAsideFirst = false;
  return report;
}

bool DayStore::ourVersionSetAside(const Held& day) const {
  if (!day.Digest) return false;
  auto copies = storage::ListConflictCopies();
  if (!copies) return false;
  return std::ranges::any_of(*copies, [&](const storage::ConflictCopy& copy) {
    if (copy.Day.DayText() != day.Date.DayText()) return false;
    auto digest = storage::DigestFile(copy.Path);
    return digest && *digest == *day.Digest;
  });
}

std::expected<std::string, storage::Error> DayStore::KeepAsVersion(const dates::DateTime& date,
                                                                   const dates::DateTime& now) {
  const model::Day& content = *held(date).Content;
  return storage::KeepStateAsVersion(date, sheet::ToWorkspaceState(content, content.View(), date.DayText()), now);
}

MergeReport DayStore::MergeCopy(const dates::DateTime& date, const storage::WorkspaceState& copy) {
  Held& day = held(date);
  const sheet::DayRecords theirs = sheet::ReadRecords(copy);
  return merge(day, SharedBase(baseOf(day), theirs), theirs, false);
}

bool DayStore::HasContent(const dates::DateTime& date) const { return !held(date).Content->Items().empty(); }

void DayStore::MarkUnsaved(const dates::DateTime& date) { held(date).Dirty = true; }

std::expected<void, storage::Error> DayStore::LetGo(const dates::DateTime& date, const dates::DateTime& now) {
  Held& day = held(date);
  const model::Day& content = *day.Content;
  if (auto kept = KeepAsVersion(date, now); !kept) return std::unexpected(kept.error());
  day.Content->BeginStep();
  while (!content.Items().empty()) day.Content->Remove(content.Items().begin()->first);
  day.Content->EndStep();
  day.Dirty = false;
  day.SavedView = content.View();
  day.Stamp = stampOf(date);
  day.Base = sheet::DayRecords{};
  return {};
}

// The day's file can be neither read nor moved (a folder in its place that may not be written,
// say): the day goes beside it under a name of its own, which replaces the one it had there before.
std::expected<SaveReport, storage::Error> DayStore::saveBeside(Held& day, storage::WorkspaceState state,
                                                             const dates::DateTime& now) {
  auto beside = storage::SaveWorkspaceBeside(day.Date, std::move(state), now);
  if (!beside) return std::unexpected(beside.error());
  if (!day.KeptBeside.empty()) {
    std::error_code ignored;
    std::filesystem::remove(day.KeptBeside, ignored);
  }
  day.KeptBeside = *beside;
  day.Dirty = false;
  day.SavedView = day.Content->View();
  SaveReport report;
  report.Written = true;
  report.KeptBeside = *beside;
  return report;
}

bool DayStore::Undo(const dates::DateTime& date) { return step(date, false); }

bool DayStore::Redo(const dates::DateTime& date) { return step(date, true); }

bool DayStore::step(const dates::DateTime& date, bool forward) {
  Held& day = held(date);
  auto next = [forward](const Held& d) { return forward ? d.Steps.NextRedone() : d.Steps.NextUndone(); };
  auto apply = [forward](Held& d) { return forward ? d.Steps.Redo(*d.Content) : d.Steps.Undo(*d.Content); };
  const std::optional<uint64_t> serial = next(day);
  if (!serial) return false;
  if (auto partner = joints_.PartnerOf(date.DayText(), *serial)) {
    auto other = days_.find(partner->Day);
    if (other == days_.end() || next(*other->second) != partner->Step) return false;
    apply(*other->second);
  }
  return apply(day);
}

void DayStore::JoinLastSteps(const dates::DateTime& a, const dates::DateTime& b) {
  const auto sideOf = [this](const dates::DateTime& date) {
    return JointSteps::Side{date.DayText(), held(date).Steps.NextUndone().value()};
  };
  joints_.Join(sideOf(a), sideOf(b));
}

std::vector<dates::DateTime> DayStore::DirtyDays() const {
  std::vector<const Held*> dirty;
  for (const auto& [text, day] : days_) {
    if (day->NeedsSave()) dirty.push_back(day.get());
  }
  std::ranges::sort(dirty, {}, &Held::LastUse);
  std::vector<dates::DateTime> dates;
  for (const Held* day : dirty) dates.push_back(day->Date);
  return dates;
}

// Only days that hold nothing worth keeping go: no unsaved change and no step to undo or redo.
void DayStore::dropUnchanged(const std::string& keep) {
  if (days_.size() <= settings_.KeepDays) return;
  std::vector<std::pair<uint64_t, std::string>> droppable;
  for (const auto& [text, day] : days_) {
    const bool unchanged = !day->Dirty && !day->ViewChanged() && !day->SetAsideFirst && day->Steps.UndoCount() == 0 &&
                           day->Steps.RedoCount() == 0;
    // A day someone still holds (the canvas showing it, a carry filling it) stays the one they hold.
    if (text != keep && unchanged && day->Content.use_count() == 1) droppable.emplace_back(day->LastUse, text);
  }
  std::ranges::sort(droppable);
  for (const auto& [use, text] : droppable) {
    if (days_.size() <= settings_.KeepDays) break;
    auto it = days_.find(text);
    it->second->Content->RemoveListener(it->second->Listener);
    days_.erase(it);
  }
}

}  // namespace sorvel::days
