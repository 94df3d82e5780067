#include "app/days.h"

#include <fmt/format.h>

#include "app/messages.h"

namespace sorvel::app {
namespace {

// The loop's clock, so that typing runs follow a test's virtual time.
toolkit::TimePoint loopTime() {
  const toolkit::App* app = toolkit::App::Current();
  return app ? app->GetClock().Now() : std::chrono::steady_clock::now();
}

}  // namespace

Days::Days(std::shared_ptr<canvas::SorvelCanvas> canvas, toolkit::Duration autoSaveDelay)
    : canvas_(std::move(canvas)),
      store_({.Clock = loopTime, .StrokeWidth = canvas_->StrokeWidth}),
      shown_(dates::DateTime::Now()),
      autoSaveDelay_(autoSaveDelay) {
  store_.SetOnChanged([this](const dates::DateTime&) {
    // Restarted by every change, so a burst of changes is saved once, after its last change.
    pendingSave_ = toolkit::After(autoSaveDelay_, [this] { AutoSave(); });
  });
}

void Days::keepView() {
  if (store_.Holds(shown_)) store_.SetView(shown_, canvas_->View());
}

std::expected<days::SaveReport, storage::Error> Days::save(const dates::DateTime& date) {
  auto saved = store_.Save(date, dates::DateTime::Now());
  if (!saved) return saved;
  if (!saved->SetAsideTo.empty()) log({"Moved the unreadable workspace file for", date.DayText(), "to", saved->SetAsideTo});
  if (saved->Written && onDaySaved_) onDaySaved_(date);
  return saved;
}

std::expected<days::SaveReport, storage::Error> Days::Save() {
  keepView();
  if (!store_.Holds(shown_)) return days::SaveReport{};
  return save(shown_);
}

std::expected<void, storage::Error> Days::Load(const dates::DateTime& date) {
  auto opened = store_.Open(date);
  if (!opened) return std::unexpected(opened.error());
  keepView();
  shown_ = date;
  canvas_->ShowDay(store_.Content(date), store_.View(date));
  if (opened->ReplacedScale) {
    log({"Workspace for", date.DayText(), "has the unusable scale", fmt::format("{}", *opened->ReplacedScale),
         "- showing it at scale 1"});
  }
  if (onDayShown_) onDayShown_(date);
  return {};
}

void Days::LoadToday(const dates::DateTime& today) {
  if (auto loaded = Load(today); !loaded) {
    log({"Could not load today's workspace:", loaded.error().Message});
    store_.OpenBlank(today);
    shown_ = today;
    canvas_->ShowDay(store_.Content(today), store_.View(today));
  }
}

void Days::saveChanged() {
  keepView();
  for (const dates::DateTime& date : store_.DirtyDays()) {
    auto saved = save(date);
    if (!saved) {
      log({"Auto-save failed:", saved.error().Message});
      continue;
    }
    if (saved->Written) print({"Auto-saved workspace for", date.DayText()});
  }
}

void Days::AutoSave() {
  pendingSave_.reset();
  saveChanged();
}

void Days::SaveManually() {
  if (auto saved = Save(); !saved) {
    log({"Manual save failed:", saved.error().Message});
    return;
  }
  print({"Workspace saved manually"});
}

void Days::Step(int days) {
  const dates::DateTime target = shown_.AddDays(days);
  if (auto saved = Save(); !saved) log({"Failed to save before navigating:", saved.error().Message});
  if (auto loaded = Load(target); !loaded) {
    log({days < 0 ? "Failed to load previous day:" : "Failed to load next day:", loaded.error().Message});
  }
  print({"Navigated to:", target.DayText()});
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
  pendingSave_.reset();
  saveChanged();
}

void Days::Undo() {
  if (store_.Holds(shown_)) store_.Undo(shown_);
}

void Days::Redo() {
  if (store_.Holds(shown_)) store_.Redo(shown_);
}

}  // namespace sorvel::app
