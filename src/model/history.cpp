/*
 * Turns the day's change reports into undo steps and replays them in either direction. Record
 * picks the step a change belongs to, recordIntoLast or recordText turns it into actions, and trim
 * then enforces the limits. Undo and Redo share apply, which runs swapSides over a step's actions;
 * a swap stores the replaced state back in the action, so the same action serves both ways.
 * steps_, done_ and bytes_ have to change together.
 */
#include "model/history.h"

#include <algorithm>
#include <string_view>
#include <utility>

#include "model/card_text.h"

namespace sorvel::model {
namespace {

template <class... F>
struct Overloaded : F... {
  using F::operator()...;
};

// The bytes that differ between two texts: what `before` held at `At` and what `after` holds.
struct TextDiff {
  size_t At;
  std::string_view Removed, Inserted;
};

// Strips the common prefix, then the common suffix of the rest. From "abc" to "abXc" the prefix is
// 2 and the suffix 1, so nothing is removed and "X" is inserted at 2. The views point into the
// arguments, which must outlive the result.
TextDiff diff(std::string_view before, std::string_view after) {
  const size_t shorter = std::min(before.size(), after.size());
  size_t prefix = 0;
  while (prefix < shorter && before[prefix] == after[prefix]) ++prefix;
  // The bound keeps the suffix from overlapping the prefix: "aa" to "aaa" gives prefix 2, suffix 0
  // and one "a" inserted at 2.
  size_t suffix = 0;
  while (suffix < shorter - prefix && before[before.size() - 1 - suffix] == after[after.size() - 1 - suffix]) ++suffix;
  return {prefix, before.substr(prefix, before.size() - prefix - suffix),
          after.substr(prefix, after.size() - prefix - suffix)};
}

// Whether a line is a checklist item and ticked, with its label; none for other lines.
std::optional<bool> checkState(std::string_view line, std::string_view& label) {
  const CardLine read = ReadCardLine(line);
  if (read.Kind != LineKind::Unticked && read.Kind != LineKind::Ticked) return std::nullopt;
  label = read.Label;
  return read.Kind == LineKind::Ticked;
}

// The whole line around bytes [from, to) of text, which hold no line break.
std::string_view lineAround(std::string_view text, size_t from, size_t to) {
  // Zero is handled apart because from - 1 would wrap around and search the whole text.
  const size_t start = from == 0 ? 0 : text.rfind('\n', from - 1) + 1;  // npos + 1 is 0
  const size_t end = std::min(text.find('\n', to), text.size());
  return text.substr(start, end - start);
}

// A box ticked or unticked: one line changed from one checked state to the other, label kept.
// Text typed between the brackets that has that effect counts as ticking too.
bool isTick(std::string_view before, std::string_view after, const TextDiff& d) {
  if (d.Removed.find('\n') != std::string_view::npos || d.Inserted.find('\n') != std::string_view::npos) return false;
  std::string_view oldLabel, newLabel;
  const auto was = checkState(lineAround(before, d.At, d.At + d.Removed.size()), oldLabel);
  const auto now = checkState(lineAround(after, d.At, d.At + d.Inserted.size()), newLabel);
  return was && now && *was != *now && oldLabel == newLabel;
}

size_t itemBytes(const Day::Item& item) {
  return std::visit(Overloaded{[](const Card& c) { return c.ID.capacity() + c.Text.capacity(); },
                               [](const Stroke& s) { return s.Segments.capacity() * sizeof(Segment); }},
                    item);
}

}  // namespace

History::History(Clock clock, Limits limits) : clock_(std::move(clock)), limits_(limits) {}

void History::Record(const Day& day, const Change& change) {
  // Undo and redo change the day, which may report back here; recording that would drop the steps
  // still to be redone.
  if (applying_) return;
  // Nothing recorded before still fits the day.
  if (change.What == Change::Kind::Cleared) return forgetAll();
  if (const std::optional<uint64_t> editStep = day.OpenStep()) {
    // The step is opened by the first change, not by the edit step itself, so an edit step that
    // changes nothing leaves no history step.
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
  // An item both added and removed within the step leaves a Presence whose swap finds nothing and
  // does nothing.
  if (addedInStep_.contains(key)) return;
  switch (change.What) {
    case Kind::CardAdded:
    case Kind::StrokeAdded:
      add(Presence{key, std::nullopt});
      addedInStep_.insert(key);
      break;
    case Kind::CardRemoved: add(Presence{key, Day::Item(*change.PreviousCard)}); break;
    case Kind::StrokeRemoved: add(Presence{key, Day::Item(*change.PreviousStroke)}); break;
    case Kind::CardMoved:
      // Only the first area in a step is stored: a card dragged from X 0 through 5 to 9 keeps 0,
      // and undoing swaps that with 9.
      if (reshapedInStep_.insert(key).second) add(Placement{key, change.PreviousArea});
      break;
    case Kind::CardTextChanged: splice(*change.PreviousText, day.FindCard(key)->Text, key); break;
    case Kind::SegmentAppended:
      if (reshapedInStep_.insert(key).second) {
        // The day already holds the new segment, so all but the last one is the state before it.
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

void History::recordText(const Day& day, const Change& change) {
  const std::string& before = *change.PreviousText;
  const std::string& after = day.FindCard(change.Key)->Text;
  const TextDiff d = diff(before, after);
  const TimePoint now = clock_();
  // None stays for ticks and for edits that both remove and insert, so these get a step of their
  // own and the next change cannot join them.
  Run kind = Run::None;
  if (!isTick(before, after, d)) {
    if (d.Removed.empty()) kind = Run::Typing;
    else if (d.Inserted.empty()) kind = Run::Deleting;
  }
  // The pause is measured from the previous change, not from the start of the run, so steady
  // typing stays one step however long it takes. A gap of exactly 1000 ms still joins.
  const bool joins = kind != Run::None && run_ == kind && runKey_ == change.Key && now - runLast_ <= TypingPause;
  if (!joins) beginStep();
  splice(before, after, change.Key);
  // A line break ends the run it was typed in.
  run_ = kind == Run::Typing && d.Inserted.find('\n') != std::string_view::npos ? Run::None : kind;
  runKey_ = change.Key;
  runLast_ = now;
}

void History::splice(const std::string& before, const std::string& after, ItemKey key) {
  Step& step = steps_.back();
  Splice* last = step.Actions.empty() ? nullptr : std::get_if<Splice>(&step.Actions.back());
  // Only the step's last action can be widened, and only for the same card; reaching past other
  // actions would change the order they are undone in.
  if (!last || last->Key != key) {
    const TextDiff d = diff(before, after);
    return add(Splice{key, d.At, std::string(d.Inserted), std::string(d.Removed)});
  }
  // One action spans from the text before the last one to this one.
  std::string origin = before;
  // Reverting the last splice gives the text before it. With "a" and then "b" typed into an empty
  // card, `before` is "a", the origin becomes empty, and the merged splice sets "ab" against
  // nothing.
  origin.replace(last->At, last->Here.size(), last->There);
  const TextDiff whole = diff(origin, after);
  // Measured before the assignment replaces the strings. Both totals already include it, so
  // subtracting first cannot wrap below zero.
  const size_t held = heldBytes(*last);
  *last = Splice{key, whole.At, std::string(whole.Inserted), std::string(whole.Removed)};
  step.Bytes = step.Bytes - held + heldBytes(*last);
  bytes_ = bytes_ - held + heldBytes(*last);
}

void History::beginStep() {
  // Undone steps were recorded on a state the new change departs from. With 5 steps and 3 done,
  // the last two go.
  while (steps_.size() > done_) {
    bytes_ -= steps_.back().Bytes;
    steps_.pop_back();
  }
  steps_.emplace_back().Bytes = sizeof(Step);
  bytes_ += sizeof(Step);
  ++done_;
  lastOpen_ = true;
  run_ = Run::None;
  addedInStep_.clear();
  reshapedInStep_.clear();
}

void History::add(Action action) {
  Step& step = steps_.back();
  // The vector is charged by capacity: growing from 2 to 4 slots adds two actions' size, while a
  // push that fits adds only what the action itself holds.
  const size_t capacity = step.Actions.capacity();
  step.Actions.push_back(std::move(action));
  const size_t bytes = (step.Actions.capacity() - capacity) * sizeof(Action) + heldBytes(step.Actions.back());
  step.Bytes += bytes;
  bytes_ += bytes;
}

void History::closeLast() {
  lastOpen_ = false;
  run_ = Run::None;
}

void History::forgetAll() {
  steps_.clear();
  done_ = bytes_ = 0;
  closeLast();
  lastEditStep_.reset();
}

void History::trim() {
  while (done_ > 0 && (steps_.size() > limits_.Steps || bytes_ > limits_.Bytes)) {
    bytes_ -= steps_.front().Bytes;
    steps_.pop_front();
    --done_;
    // The step being recorded was itself too large. lastEditStep_ stays set, so Record recognises
    // the rest of that edit step and ignores it.
    if (steps_.empty()) closeLast();
  }
}

size_t History::heldBytes(const Action& action) {
  return std::visit(Overloaded{[](const Presence& p) { return p.Away ? itemBytes(*p.Away) : 0; },
                               [](const Placement&) { return size_t(0); },
                               [](const Splice& s) { return s.Here.capacity() + s.There.capacity(); },
                               [](const SegmentSwap& s) { return s.Other.capacity() * sizeof(Segment); }},
                    action);
}

// Swaps move items and texts in and out of the actions, so the step is measured afresh and the
// total corrected by the difference.
void History::recount(Step& step) {
  size_t bytes = sizeof(Step) + step.Actions.capacity() * sizeof(Action);
  for (const Action& action : step.Actions) bytes += heldBytes(action);
  bytes_ = bytes_ - step.Bytes + bytes;
  step.Bytes = bytes;
}

void History::swapSides(Day& day, Action& action) {
  std::visit(
      Overloaded{
          [&](Presence& p) {
            if (p.Away) {
              std::visit(Overloaded{[&](Card& c) { day.AddCard(std::move(c), p.Key); },
                                    [&](Stroke& s) { day.AddStroke(std::move(s), p.Key); }},
                         *p.Away);
              // Moving the item out leaves the optional engaged; it must be emptied for the next
              // swap to take the item away again.
              p.Away.reset();
            } else if (const Card* card = day.FindCard(p.Key)) {
              // Copied before the removal, which ends the card the pointer refers to.
              p.Away = *card;
              day.RemoveCard(p.Key);
            } else if (const Stroke* stroke = day.FindStroke(p.Key)) {
              p.Away = *stroke;
              day.RemoveStroke(p.Key);
            }
          },
          [&](Placement& m) {
            const Card* card = day.FindCard(m.Key);
            if (!card) return;
            const Rect now = card->Area;
            day.MoveCard(m.Key, m.Other);
            m.Other = now;
          },
          [&](Splice& s) {
            const Card* card = day.FindCard(s.Key);
            // The text is touched only if it still holds `Here` at that place. The size test comes
            // first because compare throws for a position past the end.
            if (!card || s.At > card->Text.size() || card->Text.compare(s.At, s.Here.size(), s.Here) != 0) return;
            std::string text = card->Text;
            text.replace(s.At, s.Here.size(), s.There);
            day.SetCardText(s.Key, std::move(text));
            // `At` needs no change, since both sides start at the same byte.
            std::swap(s.Here, s.There);
          },
          [&](SegmentSwap& s) {
            const Stroke* stroke = day.FindStroke(s.Key);
            if (!stroke) return;
            std::vector<Segment> now = stroke->Segments;
            day.ReplaceSegments(s.Key, std::move(s.Other));
            s.Other = std::move(now);
          }},
      action);
}

bool History::apply(Day& day, bool forward) {
  if (forward ? done_ == steps_.size() : done_ == 0) return false;
  // Closes the step so that typing right after an undo or redo starts a new one instead of
  // altering a recorded step.
  closeLast();
  lastEditStep_.reset();
  // With 3 steps done, redo takes index 3 and then counts it, while undo counts down first and
  // takes index 2.
  Step& step = steps_[forward ? done_++ : --done_];
  applying_ = true;
  if (forward) {
    for (Action& action : step.Actions) swapSides(day, action);
  } else {
    // Later actions build on earlier ones: a card moved and then removed has to be put back before
    // it can be moved back.
    for (auto it = step.Actions.rbegin(); it != step.Actions.rend(); ++it) swapSides(day, *it);
  }
  applying_ = false;
  recount(step);
  return true;
}

bool History::Undo(Day& day) { return apply(day, false); }

bool History::Redo(Day& day) { return apply(day, true); }

}  // namespace sorvel::model
