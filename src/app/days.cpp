#include "app/days.h"

#include <fmt/format.h>

#include "app/messages.h"
#include "storage/storage.h"
#include "toolkit/app.h"

namespace sorvel::app {
namespace {

// The loop's clock, so that typing runs follow a test's virtual time.
toolkit::TimePoint loopTime() {
  const toolkit::App* app = toolkit::App::Current();
  return app ? app->GetClock().Now() : std::chrono::steady_clock::now();
}

}  // namespace

Days::Days(std::shared_ptr<canvas::SorvelCanvas> canvas)
    : canvas_(std::move(canvas)), histories_(std::make_shared<model::DayHistories>(loopTime)) {
  std::weak_ptr<model::DayHistories> weak = histories_;
  model::Day& day = canvas_->Day();
  day.AddListener([weak, &day](const model::Change& change) {
    if (auto histories = weak.lock()) histories->Record(day, change);
  });
}

std::expected<void, storage::Error> Days::Save() {
  const dates::DateTime& day = canvas_->GetCurrentDate();
  if (unreadableDays_.contains(day.DayText())) {
    auto aside = storage::SetAsideDayFile(day, dates::DateTime::Now());
    // Saving now would replace the only copy of what the file held.
    if (!aside) return std::unexpected(aside.error());
    if (!aside->empty()) log({"Moved the unreadable workspace file for", day.DayText(), "to", *aside});
    unreadableDays_.erase(day.DayText());
  }
  return canvas_->SaveCurrentWorkspace();
}

std::expected<void, storage::Error> Days::Load(const dates::DateTime& date) {
  const std::string shown = canvas_->GetCurrentDate().DayText();
  histories_->Leave(shown, canvas_->Day());
  auto loaded = canvas_->LoadWorkspace(date, histories_->KeysFor(date.DayText()));
  if (!loaded) {
    unreadableDays_.insert(date.DayText());
    histories_->Forget(date.DayText());
    histories_->Show(shown, canvas_->Day());
    return std::unexpected(loaded.error());
  }
  unreadableDays_.erase(date.DayText());
  histories_->Show(date.DayText(), canvas_->Day());
  if (loaded->ReplacedScale) {
    log({"Workspace for", date.DayText(), "has the unusable scale", fmt::format("{}", *loaded->ReplacedScale),
         "- showing it at scale 1"});
  }
  if (onDayShown_) onDayShown_(date);
  return {};
}

void Days::LoadToday(const dates::DateTime& today) {
  canvas_->SetCurrentDate(today);
  if (auto loaded = Load(today); !loaded) log({"Could not load today's workspace:", loaded.error().Message});
}

void Days::AutoSave() {
  if (auto saved = Save(); !saved) {
    log({"Auto-save failed:", saved.error().Message});
    return;
  }
  print({"Auto-saved workspace for", canvas_->GetCurrentDate().DayText()});
}

void Days::SaveManually() {
  if (auto saved = Save(); !saved) {
    log({"Manual save failed:", saved.error().Message});
    return;
  }
  print({"Workspace saved manually"});
}

void Days::Step(int days) {
  const dates::DateTime target = canvas_->GetCurrentDate().AddDays(days);
  if (auto saved = Save(); !saved) log({"Failed to save before navigating:", saved.error().Message});
  if (auto loaded = Load(target); !loaded) {
    log({days < 0 ? "Failed to load previous day:" : "Failed to load next day:", loaded.error().Message});
  }
  print({"Navigated to:", target.DayText()});
}

void Days::Undo() { replay(&model::History::Undo); }

void Days::Redo() { replay(&model::History::Redo); }

void Days::replay(bool (model::History::*step)(model::Day&)) {
  model::History* history = histories_->Shown();
  if (!history || !(history->*step)(canvas_->Day())) return;
  canvas_->MarkDirty();
  canvas_->Refresh();
}

bool Days::SwitchTo(const dates::DateTime& date) {
  if (auto saved = Save(); !saved) log({"Failed to save workspace:", saved.error().Message});
  if (auto loaded = Load(date); !loaded) {
    log({"Failed to load workspace for", date.DayText(), ":", loaded.error().Message});
    return false;
  }
  print({"Switched to workspace:", date.DayText()});
  return true;
}

void Days::SaveIfChanged() {
  if (canvas_->IsDirty()) AutoSave();
}

}  // namespace sorvel::app
