// A canvas shown alone in a headless 600 × 500 window, as the program shows it.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "canvas/canvas.h"
#include "model/day.h"
#include "toolkit/app.h"
#include "toolkit/headless_driver.h"
#include "toolkit/window.h"

namespace sorvel::canvas::testing {

struct CanvasWindow {
  // `shiftsPixels` presents as the X server's way does, keeping the window's pixels between frames.
  explicit CanvasWindow(float deviceScale = 1, toolkit::Extent size = {600, 500}, bool shiftsPixels = false)
      : app("org.sorvel.test", std::make_unique<toolkit::HeadlessDriver>(deviceScale, shiftsPixels)) {
    window = app.NewWindow("Sorvel");
    window->Resize(size);
    window->SetPadded(false);
    canvas = NewSorvelCanvas();
    window->SetContent(canvas);
    window->Show();
  }

  toolkit::App app;
  std::shared_ptr<toolkit::Window> window;
  std::shared_ptr<SorvelCanvas> canvas;
};

// The change reports of a day, which mark it changed and feed its undo: how many, and how many
// edit steps they make (the changes of one BeginStep/EndStep pair are one, any other change is one
// of its own), so a gesture can be checked to change the day as one step or not at all.
class DayChanges {
 public:
  explicit DayChanges(model::Day& day) : day_(day), id_(day.AddListener([this](const model::Change&) { heard(); })) {}
  ~DayChanges() { day_.RemoveListener(id_); }
  DayChanges(const DayChanges&) = delete;
  DayChanges& operator=(const DayChanges&) = delete;

  int Count() const { return count_; }
  int Steps() const { return steps_; }

 private:
  void heard() {
    ++count_;
    const auto step = day_.OpenStep();
    if (!step || step != lastStep_) ++steps_;
    lastStep_ = step;
  }

  model::Day& day_;
  model::Day::ListenerID id_;
  int count_ = 0;
  int steps_ = 0;
  std::optional<uint64_t> lastStep_;
};

// Pixels where two frames of the same size differ.
inline int Differing(const toolkit::Image& a, const toolkit::Image& b) {
  int n = 0;
  for (int y = 0; y < a.Height(); ++y)
    for (int x = 0; x < a.Width(); ++x) n += a.At(x, y) != b.At(x, y);
  return n;
}

}  // namespace sorvel::canvas::testing
