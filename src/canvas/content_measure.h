// contentMeasure: the box around everything the shown day holds, kept in step with the day's change
// reports, so showing the whole day of a million segments measures nothing. Only a change that takes
// away an item reaching an edge of the box makes it measure the day again, when next asked.
#pragma once

#include <optional>

#include "model/day.h"
#include "sheet/day_content.h"

namespace sorvel::canvas {

class contentMeasure {
 public:
  // Called after each change of `day`.
  void Heard(const model::Change& change, const model::Day& day);
  // None for a day with no cards and no segments.
  std::optional<sheet::ContentBox> Box(const model::Day& day);

 private:
  // Whatever lay inside `gone`'s edges; a box that reached one of them is measured again.
  void forget(const std::optional<sheet::ContentBox>& gone);
  void widen(const model::Stroke& stroke);

  std::optional<sheet::ContentBox> box_;
  bool measured_ = false;
};

}  // namespace sorvel::canvas
