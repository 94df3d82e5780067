// Saving the day shown, loading another into the canvas, and clearing it in between.
#include <cmath>

#include "canvas/canvas.h"
#include "model/workspace_conversion.h"
#include "storage/storage.h"

namespace sorvel::canvas {

std::expected<void, storage::Error> SorvelCanvas::SaveCurrentWorkspace() {
  const model::ViewState view{Scale, Offset};
  auto saved = storage::SaveWorkspace(currentDate, model::ToWorkspaceState(day, view, currentDate.DayText(), StrokeWidth));
  if (!saved) return saved;
  isDirty = false;
  return {};
}

std::expected<LoadReport, storage::Error> SorvelCanvas::LoadWorkspace(const dates::DateTime& date,
                                                                    std::span<const model::ItemKey> keys) {
  auto state = storage::LoadWorkspace(date);
  if (!state) return std::unexpected(state.error());
  ClearCanvas();
  const model::ViewState view = model::LoadWorkspaceState(day, *state, keys);
  LoadReport report;
  // Every position is divided by the scale: one that is not a positive finite number would make
  // the whole day unreachable and every later save fail.
  if (std::isfinite(view.Scale) && view.Scale > 0) {
    Scale = view.Scale;
  } else {
    Scale = 1;
    report.ReplacedScale = view.Scale;
  }
  Offset = view.Offset;
  currentDate = date;
  isDirty = false;
  Refresh();
  return report;
}

void SorvelCanvas::ClearCanvas() {
  // The model's Cleared change empties the scene and the selection.
  day.Clear();
}

}  // namespace sorvel::canvas
