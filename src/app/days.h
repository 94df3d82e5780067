// Days: the shell's hold on the day the canvas shows. It saves the day (first moving aside a file
// of that day that could not be read, so no save ever replaces it), loads others, steps from day to
// day, keeps each day's undo history for the session, and reports each outcome in the program's
// messages.
#pragma once

#include <expected>
#include <functional>
#include <memory>
#include <set>
#include <string>

#include "canvas/canvas.h"
#include "dates/date_time.h"
#include "model/day_histories.h"
#include "storage/workspace.h"

namespace sorvel::app {

class Days {
 public:
  explicit Days(std::shared_ptr<canvas::SorvelCanvas> canvas);

  canvas::SorvelCanvas& Canvas() const { return *canvas_; }
  const std::shared_ptr<canvas::SorvelCanvas>& CanvasPtr() const { return canvas_; }

  std::expected<void, storage::Error> Save();
  std::expected<void, storage::Error> Load(const dates::DateTime& date);

  // Today's day at start-up; a failure is logged and the empty sheet stays, dated today.
  void LoadToday(const dates::DateTime& today);
  // The pending auto-save, and the save when the program ends with changes unsaved.
  void AutoSave();
  // Ctrl+S.
  void SaveManually();
  // Ctrl+Left (-1) and Ctrl+Right (+1): save, then load the neighbouring day at the same clock time.
  void Step(int days);
  // A day picked in the calendar: save, load it; true when it is shown now.
  bool SwitchTo(const dates::DateTime& date);
  // The last save on the way out: only when the day changed since it was saved or loaded.
  void SaveIfChanged();

  // Ctrl+Z, and Ctrl+Shift+Z or Ctrl+Y: the shown day's last step undone, or the last undone step
  // redone; the day then counts as changed, as after any edit.
  void Undo();
  void Redo();

  // Called with the day after every successful load, so the frame can show it.
  void SetOnDayShown(std::function<void(const dates::DateTime&)> callback) { onDayShown_ = std::move(callback); }

 private:
  void replay(bool (model::History::*step)(model::Day&));

  std::shared_ptr<canvas::SorvelCanvas> canvas_;
  // Shared with the day's listener, which lives as long as the canvas.
  std::shared_ptr<model::DayHistories> histories_;
  // Days whose file failed to load; it is moved aside before the first save over it.
  std::set<std::string> unreadableDays_;
  std::function<void(const dates::DateTime&)> onDayShown_;
};

}  // namespace sorvel::app
