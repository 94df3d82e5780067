// History: the undo and redo steps of one day, kept in memory for the session. It is fed the day's
// changes: those made inside one of the day's edit steps are one step, a run of typing is one step
// (with the card's size that followed it), and any other change is a step of its own. Undoing puts
// back exactly what a step changed, erased items at their old keys; a card's text comes back with
// the caret where the edit was, and what the edit had removed selected.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <unordered_set>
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
  // Characters typed (or removed) one after another, with no longer pause between them, are one
  // step.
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
  // Serials that name steps for the session, never reused by any history, so a step can be told apart from a later
  // one at the same place: the step Undo would undo, and the one Redo would redo; none without one.
  std::optional<uint64_t> NextUndone() const;
  std::optional<uint64_t> NextRedone() const;
  // What the steps hold, as counted against the limit.
  size_t Bytes() const { return bytes_; }

 private:
  // An action swaps the day between the two sides of one change: applying it again undoes it.
  struct Presence {  // an item that exists on one side only; held here while it is away
    ItemKey Key;
    std::optional<Day::Item> Away;
  };
  struct Placement {  // a card's or picture's area on the other side
    ItemKey Key;
    Rect Other;
  };
  struct Splice {  // a card's text edit: `Here` at byte `At` now, `There` on the other side
    ItemKey Key;
    size_t At;
    std::string Here, There;
  };
  struct SegmentSwap {  // a stroke's segments on the other side
    ItemKey Key;
    std::vector<Segment> Other;
  };
  using Action = std::variant<Presence, Placement, Splice, SegmentSwap>;

  // Undone last action first, redone first action first.
  struct Step {
    std::vector<Action> Actions;
    size_t Bytes = 0;
    uint64_t Serial = 0;
  };
  // The run of text changes that later ones may join outside edit steps.
  enum class Run { None, Typing, Deleting };

  void recordIntoLast(const Day& day, const Change& change);
  static Splice spliceOf(const Day& day, const Change& change);
  void recordText(const Day& day, const Change& change);
  // Whether the last step is still open and edits the card's text.
  bool lastStepEdits(ItemKey key) const;
  // Adds the edit to the last step's run of typing or deleting when it carries on from there.
  bool extendRun(const Splice& edit);
  void beginStep();
  void add(Action action);
  void closeLast();
  static size_t heldBytes(const Action& action);
  void forgetAll();
  bool apply(Day& day, bool forward);
  static void swapSides(Day& day, Action& action, bool forward);
  void recount(Step& step);
  void trim();

  Clock clock_;
  Limits limits_;
  std::deque<Step> steps_;
  size_t done_ = 0;  // steps_[0, done_) are done, the rest undone
  size_t bytes_ = 0;
  // Whether later changes may still join the last step, and of which edit step of the day it holds
  // the changes. An edit step whose changes outgrew the limits records nothing more.
  bool lastOpen_ = false;
  std::optional<uint64_t> lastEditStep_;
  // Items the last step added, whose later changes need no action: undoing the step takes them away
  // as they are then. Items whose first area or segments the last step holds.
  std::unordered_set<ItemKey> addedInStep_;
  std::unordered_set<ItemKey> reshapedInStep_;
  Run run_ = Run::None;
  TimePoint runLast_{};
  bool applying_ = false;
};

}  // namespace sorvel::model
