// History: the undo and redo steps of one day, kept in memory for the session. It is fed the day's
// changes and groups them into steps a person recognises (a drawn stroke, a run of typing, a card
// dragged); undoing puts back exactly what a step changed, erased items at their old keys.
#pragma once

#include <chrono>
#include <cstddef>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "model/day.h"

namespace sorvel::model {

class History {
 public:
  using TimePoint = std::chrono::steady_clock::time_point;
  using Clock = std::function<TimePoint()>;

  // The oldest steps are dropped beyond either bound.
  struct Limits {
    size_t Steps = 10'000;
    size_t Bytes = size_t(64) << 20;
  };
  // Characters typed (or removed) with no longer pause between them are one step.
  static constexpr std::chrono::milliseconds TypingPause{1000};

  explicit History(Clock clock, Limits limits);
  explicit History(Clock clock) : History(std::move(clock), Limits{}) {}
  History(const History&) = delete;
  History& operator=(const History&) = delete;

  // Takes one change the day reported. Changes made by Undo and Redo themselves are not steps.
  void Record(const Day& day, const Change& change);
  // Undoes the last step done, or redoes the last undone; false when there is none. A new step
  // drops everything that could still be redone.
  bool Undo(Day& day);
  bool Redo(Day& day);

  size_t UndoCount() const { return done_; }
  size_t RedoCount() const { return steps_.size() - done_; }
  // What the steps hold, as counted against the limit.
  size_t Bytes() const { return bytes_; }

 private:
  // A step is one action that swaps the day between its two sides: applying it again undoes it.
  struct Presence {  // an item that exists on one side only; held here while it is away
    ItemKey Key;
    std::optional<Day::Item> Away;
  };
  struct Placement {  // a card's area on the other side
    ItemKey Key;
    Rect Other;
  };
  struct Splice {  // a card's text: `Here` at byte `At` now, `There` on the other side
    ItemKey Key;
    size_t At;
    std::string Here, There;
  };
  struct SegmentSwap {  // a stroke's segments on the other side
    ItemKey Key;
    std::vector<Segment> Other;
  };
  using Action = std::variant<Presence, Placement, Splice, SegmentSwap>;

  struct Step {
    Action Change;
    size_t Bytes = 0;
  };
  // What later changes may still join the last step.
  enum class Run { None, Stroke, CardMove, Typing, Deleting };

  void begin(Action action, Run run, ItemKey key);
  void recordText(const Day& day, const Change& change);
  bool apply(Day& day, bool forward);
  void recount(Step& step);
  void trim();

  Clock clock_;
  Limits limits_;
  std::deque<Step> steps_;
  size_t done_ = 0;  // steps_[0, done_) are done, the rest undone
  size_t bytes_ = 0;
  Run run_ = Run::None;
  ItemKey runKey_ = 0;
  TimePoint runLast_{};
  bool applying_ = false;
};

}  // namespace sorvel::model
