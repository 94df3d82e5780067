#include "model/history.h"

#include <algorithm>
#include <string_view>
#include <utility>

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

TextDiff diff(std::string_view before, std::string_view after) {
  const size_t shorter = std::min(before.size(), after.size());
  size_t prefix = 0;
  while (prefix < shorter && before[prefix] == after[prefix]) ++prefix;
  size_t suffix = 0;
  while (suffix < shorter - prefix && before[before.size() - 1 - suffix] == after[after.size() - 1 - suffix]) ++suffix;
  return {prefix, before.substr(prefix, before.size() - prefix - suffix),
          after.substr(prefix, after.size() - prefix - suffix)};
}

std::string_view trimmed(std::string_view s) {
  const size_t begin = s.find_first_not_of(" \t");
  if (begin == std::string_view::npos) return {};
  return s.substr(begin, s.find_last_not_of(" \t") - begin + 1);
}

// Whether a line is a checklist item and ticked, with its label; none for other lines.
std::optional<bool> checkState(std::string_view line, std::string_view& label) {
  line = trimmed(line);
  for (auto [marker, ticked] : {std::pair{"[ ]", false}, {"[]", false}, {"[x]", true}, {"[X]", true}}) {
    const std::string_view m = marker;
    if (line.starts_with(m)) {
      label = trimmed(line.substr(m.size()));
      return ticked;
    }
  }
  return std::nullopt;
}

// The whole line around bytes [from, to) of text, which hold no line break.
std::string_view lineAround(std::string_view text, size_t from, size_t to) {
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

size_t heldBytes(const Day::Item& item) {
  return std::visit(Overloaded{[](const Card& c) { return c.ID.capacity() + c.Text.capacity(); },
                               [](const Stroke& s) { return s.Segments.capacity() * sizeof(Segment); }},
                    item);
}

}  // namespace

History::History(Clock clock, Limits limits) : clock_(std::move(clock)), limits_(limits) {}

void History::Record(const Day& day, const Change& change) {
  if (applying_) return;
  using Kind = Change::Kind;
  const ItemKey key = change.Key;
  const bool inRun = run_ != Run::None && runKey_ == key;
  switch (change.What) {
    case Kind::CardAdded: begin(Presence{key, std::nullopt}, Run::None, key); break;
    case Kind::StrokeAdded: begin(Presence{key, std::nullopt}, Run::Stroke, key); break;
    case Kind::CardRemoved: begin(Presence{key, Day::Item(*change.PreviousCard)}, Run::None, key); break;
    case Kind::StrokeRemoved: begin(Presence{key, Day::Item(*change.PreviousStroke)}, Run::None, key); break;
    // A drag moves the card cell by cell; the model cannot tell two drags of the same card apart,
    // so moves of one card with nothing in between are one step.
    case Kind::CardMoved:
      if (!(inRun && run_ == Run::CardMove)) begin(Placement{key, change.PreviousArea}, Run::CardMove, key);
      break;
    case Kind::CardTextChanged: recordText(day, change); break;
    // Segments drawn onto a stroke, and its simplification at the end, belong to the stroke's step.
    case Kind::SegmentAppended:
      if (!(inRun && run_ == Run::Stroke)) {
        const auto& segments = day.FindStroke(key)->Segments;
        begin(SegmentSwap{key, {segments.begin(), segments.end() - 1}}, Run::Stroke, key);
      }
      break;
    case Kind::SegmentsReplaced:
      if (!(inRun && run_ == Run::Stroke)) begin(SegmentSwap{key, *change.PreviousSegments}, Run::Stroke, key);
      break;
    // Nothing recorded before still fits the day.
    case Kind::Cleared:
      steps_.clear();
      done_ = bytes_ = 0;
      run_ = Run::None;
      break;
  }
}

void History::recordText(const Day& day, const Change& change) {
  const std::string& before = *change.PreviousText;
  const std::string& after = day.FindCard(change.Key)->Text;
  const TextDiff d = diff(before, after);
  const TimePoint now = clock_();
  Run kind = Run::None;
  if (!isTick(before, after, d)) {
    if (d.Removed.empty()) kind = Run::Typing;
    else if (d.Inserted.empty()) kind = Run::Deleting;
  }
  const bool joins = kind != Run::None && run_ == kind && runKey_ == change.Key && now - runLast_ <= TypingPause;
  if (joins) {
    // The run's step now spans from the text before the run to this one.
    Step& step = steps_.back();
    Splice& splice = std::get<Splice>(step.Change);
    std::string origin = before;
    origin.replace(splice.At, splice.Here.size(), splice.There);
    const TextDiff whole = diff(origin, after);
    splice = {change.Key, whole.At, std::string(whole.Inserted), std::string(whole.Removed)};
    recount(step);
  } else {
    begin(Splice{change.Key, d.At, std::string(d.Inserted), std::string(d.Removed)}, kind, change.Key);
  }
  runLast_ = now;
  // A line break ends the run it was typed in.
  if (kind == Run::Typing && d.Inserted.find('\n') != std::string_view::npos) run_ = Run::None;
}

void History::begin(Action action, Run run, ItemKey key) {
  while (steps_.size() > done_) {
    bytes_ -= steps_.back().Bytes;
    steps_.pop_back();
  }
  Step& step = steps_.emplace_back(std::move(action));
  recount(step);
  ++done_;
  run_ = run;
  runKey_ = key;
  trim();
}

void History::trim() {
  while (done_ > 0 && (steps_.size() > limits_.Steps || bytes_ > limits_.Bytes)) {
    bytes_ -= steps_.front().Bytes;
    steps_.pop_front();
    --done_;
  }
}

void History::recount(Step& step) {
  const size_t bytes = sizeof(Step) + std::visit(
      Overloaded{[](const Presence& p) { return p.Away ? heldBytes(*p.Away) : 0; },
                 [](const Placement&) { return size_t(0); },
                 [](const Splice& s) { return s.Here.capacity() + s.There.capacity(); },
                 [](const SegmentSwap& s) { return s.Other.capacity() * sizeof(Segment); }},
      step.Change);
  bytes_ = bytes_ - step.Bytes + bytes;
  step.Bytes = bytes;
}

bool History::apply(Day& day, bool forward) {
  if (forward ? done_ == steps_.size() : done_ == 0) return false;
  run_ = Run::None;
  Step& step = steps_[forward ? done_++ : --done_];
  applying_ = true;
  std::visit(
      Overloaded{
          [&](Presence& p) {
            if (p.Away) {
              std::visit(Overloaded{[&](Card& c) { day.AddCard(std::move(c), p.Key); },
                                    [&](Stroke& s) { day.AddStroke(std::move(s), p.Key); }},
                         *p.Away);
              p.Away.reset();
            } else if (const Card* card = day.FindCard(p.Key)) {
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
            if (!card || s.At > card->Text.size() || card->Text.compare(s.At, s.Here.size(), s.Here) != 0) return;
            std::string text = card->Text;
            text.replace(s.At, s.Here.size(), s.There);
            day.SetCardText(s.Key, std::move(text));
            std::swap(s.Here, s.There);
          },
          [&](SegmentSwap& s) {
            const Stroke* stroke = day.FindStroke(s.Key);
            if (!stroke) return;
            std::vector<Segment> now = stroke->Segments;
            day.ReplaceSegments(s.Key, std::move(s.Other));
            s.Other = std::move(now);
          }},
      step.Change);
  applying_ = false;
  recount(step);
  return true;
}

bool History::Undo(Day& day) { return apply(day, false); }

bool History::Redo(Day& day) { return apply(day, true); }

}  // namespace sorvel::model
