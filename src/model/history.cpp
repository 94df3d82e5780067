/*
 * Turns the changes a day reports into steps that can be undone and redone. Each action holds the
 * side of a change that the day does not show now, and undo and redo both swap that side with the
 * day's, so one step serves both directions. The steps before done_ can be undone, those from
 * done_ on redone. Recording either opens a new step, which drops the redoable ones, or adds to
 * the last step while that is open. Every step carries its byte count, and bytes_ is their sum,
 * which trimming relies on.
 */
#include "model/history.h"

#include <algorithm>
#include <atomic>
#include <ranges>
#include <string_view>
#include <utility>

#include "model/card_text.h"

namespace sorvel::model {
namespace {

// Shared by every history, as a day read again gets a new one while steps of the old stay named.
uint64_t nextSerial() {
  static std::atomic<uint64_t> last{0};
  return ++last;
}

template <class... F>
struct Overloaded : F... {
  using F::operator()...;
};

// Whether a line is a checklist item and ticked, with its label; none for other lines.
std::optional<bool> checkState(std::string_view line, std::string_view& label) {
  const CardLine read = ReadCardLine(line);
  if (read.Kind != LineKind::Unticked && read.Kind != LineKind::Ticked) return std::nullopt;
  label = read.Label;
  return read.Kind == LineKind::Ticked;
}

// The line around bytes [from, to) of text, which hold no line break, and where it starts.
std::pair<std::string_view, size_t> lineAround(std::string_view text, size_t from, size_t to) {
  // For "ab\ncd" with from 4, the search back from 3 finds the break at 2, so the line starts at
  // 3. At 0 there is nothing before to search, and from - 1 would wrap round to search the whole
  // text.
  const size_t start = from == 0 ? 0 : text.rfind('\n', from - 1) + 1;  // npos + 1 is 0
  const size_t end = std::min(text.find('\n', to), text.size());
  return {text.substr(start, end - start), start};
}

// A box ticked or unticked: one line changed from one checked state to the other, label kept.
// Text typed between the brackets that has that effect counts as ticking too.
bool isTick(std::string_view after, const TextEdit& edit) {
  const std::string_view inserted = after.substr(edit.At, edit.Inserted);
  if (edit.Removed.find('\n') != std::string_view::npos || inserted.find('\n') != std::string_view::npos) return false;
  const auto [line, start] = lineAround(after, edit.At, edit.At + edit.Inserted);
  std::string before(line);
  // Puts the removed text back in place of the inserted one, which rebuilds the line as it was
  // before the edit.
  before.replace(edit.At - start, edit.Inserted, edit.Removed);
  std::string_view oldLabel, newLabel;
  const auto was = checkState(before, oldLabel);
  const auto now = checkState(line, newLabel);
  return was && now && *was != *now && oldLabel == newLabel;
}

}  // namespace

History::History(Clock clock, Limits limits) : clock_(std::move(clock)), limits_(limits) {}

void History::Record(const Day& day, const Change& change) {
  // Undo and redo change the day through its ordinary operations, whose reports come back here;
  // recording them would add steps while one is being applied.
  if (applying_) return;
  // Nothing recorded before still fits the day.
  if (change.What == Change::Kind::Cleared) return forgetAll();
  if (const std::optional<uint64_t> editStep = day.OpenStep()) {
    // The first change inside an edit step opens the history's step, so a BeginStep and EndStep
    // with no change between them leave nothing to undo.
    if (editStep != lastEditStep_) {
      beginStep();
      lastEditStep_ = editStep;
    } else if (!lastOpen_) {
      return;  // its step was dropped, and the rest of it alone is no state the day was ever in
    }
    recordIntoLast(day, change);
  } else {
    lastEditStep_.reset();
    if (change.What == Change::Kind::CardTextChanged) {
      recordText(day, change);
    } else if (change.FollowsText && lastStepEdits(change.Key)) {
      recordIntoLast(day, change);
    } else {
      beginStep();
      recordIntoLast(day, change);
    }
  }
  trim();
}

void History::recordIntoLast(const Day& day, const Change& change) {
  using Kind = Change::Kind;
  const ItemKey key = change.Key;
  // Undoing the addition takes the whole item away in its latest state and redo puts that state
  // back, so later changes to it within the step need no action.
  if (addedInStep_.contains(key)) return;
  switch (change.What) {
    case Kind::CardAdded:
    case Kind::StrokeAdded:
    case Kind::PictureAdded:
      add(Presence{key, std::nullopt});
      addedInStep_.insert(key);
      break;
    case Kind::CardRemoved: add(Presence{key, Day::Item(*change.PreviousCard)}); break;
    case Kind::StrokeRemoved: add(Presence{key, Day::Item(*change.PreviousStroke)}); break;
    case Kind::PictureRemoved: add(Presence{key, Day::Item(*change.PreviousPicture)}); break;
    case Kind::CardMoved:
    case Kind::PictureMoved:
      // Only the first move in a step is kept: for a card dragged from A through B to C, undo
      // needs A alone.
      if (reshapedInStep_.insert(key).second) add(Placement{key, change.PreviousArea});
      break;
    case Kind::CardTextChanged: add(spliceOf(day, change)); break;
    case Kind::SegmentAppended:
      if (reshapedInStep_.insert(key).second) {
        // The day already holds the new segment, so the stroke before the change is all but the
        // last one. Further appends in this step add nothing, as this copy already restores the
        // start.
        const auto& segments = day.FindStroke(key)->Segments;
        add(SegmentSwap{key, {segments.begin(), segments.end() - 1}});
      }
      break;
    case Kind::SegmentsReplaced:
      if (reshapedInStep_.insert(key).second) add(SegmentSwap{key, *change.PreviousSegments});
      break;
    case Kind::Cleared: break;
  }
}

// The edit as an action that puts the text before it back.
History::Splice History::spliceOf(const Day& day, const Change& change) {
  const TextEdit& edit = *change.Text;
  const std::string& now = day.FindCard(change.Key)->Text;
  // Here is the text the day now shows at the offset, There the text to swap in for it.
  return {change.Key, edit.At, now.substr(edit.At, edit.Inserted), std::string(edit.Removed)};
}

void History::recordText(const Day& day, const Change& change) {
  const TextEdit& edit = *change.Text;
  const TimePoint now = clock_();
  // Ticks, and edits that both remove and insert, keep the kind None and so get a step of their
  // own.
  Run kind = Run::None;
  if (!isTick(day.FindCard(change.Key)->Text, edit)) {
    if (edit.Removed.empty()) kind = Run::Typing;
    else if (edit.Inserted == 0) kind = Run::Deleting;
  }
  Splice splice = spliceOf(day, change);
  // A line break ends the run it was typed in.
  const bool endsRun = splice.Here.find('\n') != std::string::npos;
  // extendRun comes last because it alters the last step when it succeeds. A run_ other than None
  // also means that a last step exists for it to extend. The pause is measured from the latest
  // edit, so a run may last longer than the pause as a whole.
  const bool joins = kind != Run::None && run_ == kind && now - runLast_ <= TypingPause && extendRun(splice);
  if (!joins) {
    beginStep();
    add(std::move(splice));
  }
  // The break itself still joins the run: after "a", "b" and a line break, a "c" typed next starts
  // a new step.
  run_ = kind == Run::Typing && endsRun ? Run::None : kind;
  runLast_ = now;
}

bool History::lastStepEdits(ItemKey key) const {
  if (!lastOpen_ || done_ != steps_.size()) return false;
  return std::ranges::any_of(steps_.back().Actions, [key](const Action& action) {
    const auto* splice = std::get_if<Splice>(&action);
    return splice && splice->Key == key;
  });
}

bool History::extendRun(const Splice& edit) {
  Step& step = steps_.back();
  // The card's growth with the run sits beside its text and leaves the run going.
  auto text = std::ranges::find_if(step.Actions | std::views::reverse,
                                   [](const Action& action) { return std::holds_alternative<Splice>(action); });
  Splice* last = text == (step.Actions | std::views::reverse).end() ? nullptr : &std::get<Splice>(*text);
  if (!last || last->Key != edit.Key) return false;
  const size_t held = heldBytes(*last);
  // Typing must go on where the last text ended: with "ab" put in at 4, the next edit has to be at
  // 6.
  if (run_ == Run::Typing && edit.At == last->At + last->Here.size()) {
    last->Here += edit.Here;
  } else if (run_ == Run::Deleting && edit.At + edit.There.size() == last->At) {  // backwards
    last->There.insert(0, edit.There);
    last->At = edit.At;
  } else if (run_ == Run::Deleting && edit.At == last->At) {  // forwards
    last->There += edit.There;
  } else {
    return false;
  }
  step.Bytes = step.Bytes - held + heldBytes(*last);
  bytes_ = bytes_ - held + heldBytes(*last);
  return true;
}

void History::beginStep() {
  // A new change after an undo makes the undone steps unreachable, so they go, and their bytes
  // with them.
  while (steps_.size() > done_) {
    bytes_ -= steps_.back().Bytes;
    steps_.pop_back();
  }
  Step& step = steps_.emplace_back();
  step.Bytes = sizeof(Step);
  step.Serial = nextSerial();
  bytes_ += sizeof(Step);
  ++done_;
  lastOpen_ = true;
  run_ = Run::None;
  addedInStep_.clear();
  reshapedInStep_.clear();
}

void History::add(Action action) {
  Step& step = steps_.back();
  const size_t capacity = step.Actions.capacity();
  step.Actions.push_back(std::move(action));
  // Counts growth of the vector's capacity, not one action: if it goes from 2 to 4, two action
  // sizes are added now and none for the next push.
  const size_t bytes = (step.Actions.capacity() - capacity) * sizeof(Action) + heldBytes(step.Actions.back());
  step.Bytes += bytes;
  bytes_ += bytes;
}

// After this no typing run, size change or rest of an edit step can enter the last step.
void History::closeLast() {
  lastOpen_ = false;
  run_ = Run::None;
}

void History::forgetAll() {
  steps_.clear();
  done_ = bytes_ = 0;
  closeLast();
  // Changes that follow a clear within the same edit step then open a fresh step; with the old
  // serial kept, Record would drop them.
  lastEditStep_.reset();
}

void History::trim() {
  // The oldest steps go first, and done_ moves down with them to keep its place. A single step
  // above the byte limit is dropped too, leaving the history empty.
  while (done_ > 0 && (steps_.size() > limits_.Steps || bytes_ > limits_.Bytes)) {
    bytes_ -= steps_.front().Bytes;
    steps_.pop_front();
    --done_;
    if (steps_.empty()) closeLast();
  }
}

size_t History::heldBytes(const Action& action) {
  return std::visit(Overloaded{[](const Presence& p) { return p.Away ? HeldBytes(*p.Away) : 0; },
                               [](const Placement&) { return size_t(0); },
                               [](const Splice& s) { return s.Here.capacity() + s.There.capacity(); },
                               [](const SegmentSwap& s) { return s.Other.capacity() * sizeof(Segment); }},
                    action);
}

// Swapping changes what the actions hold, as when a removed item goes back to the day, so the step
// is counted afresh and the total corrected by the difference.
void History::recount(Step& step) {
  size_t bytes = sizeof(Step) + step.Actions.capacity() * sizeof(Action);
  for (const Action& action : step.Actions) bytes += heldBytes(action);
  bytes_ = bytes_ - step.Bytes + bytes;
  step.Bytes = bytes;
}

void History::swapSides(Day& day, Action& action, bool forward) {
  std::visit(
      Overloaded{
          [&](Presence& p) {
            if (p.Away) {
              // Going back at its old key keeps the actions of other steps that name this item
              // valid.
              day.Put(std::move(*p.Away), p.Key);
              p.Away.reset();
            } else if (auto it = day.Items().find(p.Key); it != day.Items().end()) {
              p.Away = it->second;
              day.Remove(p.Key);
            }
          },
          [&](Placement& m) {
            if (const Card* card = day.FindCard(m.Key)) {
              const Rect now = card->Area;
              day.MoveCard(m.Key, m.Other);
              m.Other = now;
            } else if (const Picture* picture = day.FindPicture(m.Key)) {
              const Rect now = picture->Area;
              day.MovePicture(m.Key, m.Other);
              m.Other = now;
            }
          },
          [&](Splice& s) {
            const Card* card = day.FindCard(s.Key);
            // If the text at the offset is not what the action expects, the card is left alone and
            // the action unchanged. The size is tested first because compare throws for an offset
            // past the end.
            if (!card || s.At > card->Text.size() || card->Text.compare(s.At, s.Here.size(), s.Here) != 0) return;
            // Undone, what the edit removed comes back selected; redone, the caret follows what
            // it put in.
            const size_t end = s.At + s.There.size();
            // Undoing the removal of "lo" at 3 selects 3 to 5; redoing an insertion puts anchor
            // and caret both at its end.
            day.ReplaceCardText(s.Key, s.At, s.At + s.Here.size(), s.There, TextSelection{forward ? end : s.At, end});
            std::swap(s.Here, s.There);
          },
          [&](SegmentSwap& s) {
            const Stroke* stroke = day.FindStroke(s.Key);
            if (!stroke) return;
            // Copied before the replacement, since stroke points at the day's own record, which
            // the call changes.
            std::vector<Segment> now = stroke->Segments;
            day.ReplaceSegments(s.Key, std::move(s.Other));
            s.Other = std::move(now);
          }},
      action);
}

bool History::apply(Day& day, bool forward) {
  if (forward ? done_ == steps_.size() : done_ == 0) return false;
  closeLast();
  lastEditStep_.reset();
  // With done_ at 2, undo takes steps_[1] and leaves 1; redo then takes steps_[1] again and
  // returns to 2.
  Step& step = steps_[forward ? done_++ : --done_];
  applying_ = true;
  if (forward) {
    for (Action& action : step.Actions) swapSides(day, action, forward);
  } else {
    // Undo runs backwards because a later action builds on earlier ones: the offset of a second
    // text edit counts in the text the first one left.
    for (auto it = step.Actions.rbegin(); it != step.Actions.rend(); ++it) swapSides(day, *it, forward);
  }
  applying_ = false;
  recount(step);
  return true;
}

// Names the step that Undo would take next, without touching the day; NextRedone does the same for
// Redo.
std::optional<uint64_t> History::NextUndone() const {
  if (done_ == 0) return std::nullopt;
  return steps_[done_ - 1].Serial;
}

std::optional<uint64_t> History::NextRedone() const {
  if (done_ == steps_.size()) return std::nullopt;
  return steps_[done_].Serial;
}

bool History::Undo(Day& day) { return apply(day, false); }

bool History::Redo(Day& day) { return apply(day, true); }

}  // namespace sorvel::model
