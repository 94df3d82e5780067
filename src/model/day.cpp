/*
 * Holds a day's cards, strokes and pictures together under one series of keys, which also gives
 * their drawing order. Beside the items it keeps an index of areas for each kind, the stroke
 * identifiers and running counts, and every edit must keep these in step. An edit therefore
 * updates the item and its index entries first and notifies last, so listeners see the finished
 * change. Edits that name a missing item, or one of another kind, return without a report. What a
 * report points to, such as a removed item, lives only until the call returns.
 */
#include "model/day.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <string_view>
#include <utility>

namespace sorvel::model {

constexpr int64_t LargestStrokeID = std::numeric_limits<int64_t>::max();

// The wanted key is used only when it is not zero and is free. Callers then raise nextKey_ past
// the result: with nextKey_ 8, a free 3 gives 3 and leaves 8, while 12 gives 12 and makes it 13.
ItemKey Day::placeFor(std::optional<ItemKey> at) const {
  if (at && *at != 0 && !items_.contains(*at)) return *at;
  return nextKey_;
}

// Identifiers count up, so a removed listener's is not handed to a later one.
Day::ListenerID Day::AddListener(Listener listener) {
  listeners_.push_back({nextListenerID_, std::move(listener)});
  return nextListenerID_++;
}

void Day::RemoveListener(ListenerID id) {
  for (ListenerEntry& entry : listeners_) {
    // The mark silences the listener at once, even for a report already under way.
    if (entry.ID == id) entry.Removed = true;
  }
  // A listener that removes itself is still running: entries go once no report walks the list.
  if (notifying_ == 0) std::erase_if(listeners_, [](const ListenerEntry& entry) { return entry.Removed; });
}

// A listener may change the day and so cause a report within this one; the count lets only the
// outermost report erase marked entries, when no loop is left on the list.
void Day::notify(const Change& change) const {
  ++notifying_;
  for (const ListenerEntry& entry : listeners_) {
    if (!entry.Removed) entry.Hear(change);
  }
  if (--notifying_ == 0) std::erase_if(listeners_, [](const ListenerEntry& entry) { return entry.Removed; });
}

namespace {

constexpr std::string_view CardPrefix = "card_";
constexpr std::string_view PicturePrefix = "picture_";

// N of an identifier "<prefix>N"; none for other identifiers and numbers past 64 bits.
std::optional<uint64_t> numberAfter(std::string_view prefix, std::string_view id) {
  if (!id.starts_with(prefix) || id.size() == prefix.size()) return std::nullopt;
  uint64_t n = 0;
  const char* end = id.data() + id.size();
  const auto [stop, error] = std::from_chars(id.data() + prefix.size(), end, n);
  // Digits must run to the very end: "card_12" gives 12, "card_12a" gives none.
  if (error != std::errc{} || stop != end) return std::nullopt;
  return n;
}

}  // namespace

// One past the highest number seen, which removing a card does not lower: after card_2 and card_9
// it is card_10, even with card_9 gone. Nothing is reserved, so the answer stays the same until a
// card with that number is added.
std::string Day::NewCardID() const { return std::string(CardPrefix) + std::to_string(highestCardNumber_ + 1); }

std::string Day::NewPictureID() const {
  return std::string(PicturePrefix) + std::to_string(highestPictureNumber_ + 1);
}

ItemKey Day::AddCard(Card card, std::optional<ItemKey> at) {
  const ItemKey key = placeFor(at);
  if (const auto n = numberAfter(CardPrefix, card.ID)) highestCardNumber_ = std::max(highestCardNumber_, *n);
  nextKey_ = std::max(nextKey_, key + 1);
  cardIndex_.Insert({card.Area, key, IndexEntry::WholeItem});
  items_.emplace(key, std::move(card));
  ++cardCount_;
  notify({.What = Change::Kind::CardAdded, .Key = key});
  return key;
}

void Day::RemoveCard(ItemKey key) {
  auto it = items_.find(key);
  if (it == items_.end() || !std::holds_alternative<Card>(it->second)) return;
  // Moved out before the erase destroys it, because the index needs its area and the listeners its
  // content.
  const Card card = std::move(std::get<Card>(it->second));
  items_.erase(it);
  cardIndex_.Remove({card.Area, key, IndexEntry::WholeItem});
  --cardCount_;
  notify({.What = Change::Kind::CardRemoved, .Key = key, .PreviousCard = &card});
}

void Day::MoveCard(ItemKey key, Rect area) { moveCard(key, area, false); }

// Keeps the top left corner and marks the report as following the text, so listeners can tell it
// from MoveCard.
void Day::FitCardToText(ItemKey key, Extent size) {
  if (const Card* card = FindCard(key)) moveCard(key, {card->Area.X, card->Area.Y, size.Width, size.Height}, true);
}

void Day::moveCard(ItemKey key, Rect area, bool followsText) {
  auto it = items_.find(key);
  if (it == items_.end() || !std::holds_alternative<Card>(it->second)) return;
  Card& card = std::get<Card>(it->second);
  if (card.Area == area) return;
  const Rect previous = card.Area;
  // The entry must come out under the area it was inserted with, so this precedes the assignment.
  cardIndex_.Remove({previous, key, IndexEntry::WholeItem});
  card.Area = area;
  cardIndex_.Insert({area, key, IndexEntry::WholeItem});
  notify({.What = Change::Kind::CardMoved, .Key = key, .PreviousArea = previous, .FollowsText = followsText});
}

// Text changed through this pointer is not reported; the caller has to notify.
Card* Day::cardAt(ItemKey key) {
  auto it = items_.find(key);
  return it == items_.end() ? nullptr : std::get_if<Card>(&it->second);
}

void Day::InsertCardText(ItemKey key, size_t at, std::string_view text) { ReplaceCardText(key, at, at, text); }

void Day::RemoveCardText(ItemKey key, size_t from, size_t to) { ReplaceCardText(key, from, to, {}); }

// Replaces the bytes [from, to) and reports the edit as a position, the removed text and the
// inserted length. Turning "hello" into "hippo" with from 1, to 4 and "ipp" reports 1, "ell" and
// 3. A range outside the text, or a replacement equal to what is there, does nothing.
void Day::ReplaceCardText(ItemKey key, size_t from, size_t to, std::string_view text,
                          std::optional<TextSelection> selection) {
  Card* card = cardAt(key);
  if (!card || from > to || to > card->Text.size()) return;
  if (std::string_view(card->Text).substr(from, to - from) == text) return;
  const std::string removed = card->Text.substr(from, to - from);
  card->Text.replace(from, to - from, text);
  const TextEdit edit{from, removed, text.size(), selection};
  notify({.What = Change::Kind::CardTextChanged, .Key = key, .Text = &edit});
}

namespace {

// UTF-8 continuation bytes have the form 10xxxxxx: "é" is C3 A9, and A9 masked with C0 leaves 80.
bool continuesCodePoint(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; }

}  // namespace

// Reports only the part that differs, found by trimming the common start and end. From "buy milk"
// to "buy oat milk" the prefix is 4 bytes and the suffix 4, so the edit is at 4, removes nothing
// and inserts 4 bytes.
void Day::SetCardText(ItemKey key, std::string text) {
  Card* card = cardAt(key);
  if (!card || card->Text == text) return;
  const std::string_view before = card->Text;
  const size_t shorter = std::min(before.size(), text.size());
  size_t prefix = 0;
  while (prefix < shorter && before[prefix] == text[prefix]) ++prefix;
  // A range that starts or ends inside a code point would count positions apart from the text's.
  while (prefix > 0 && prefix < before.size() && continuesCodePoint(before[prefix])) --prefix;
  // Limited to what the prefix left, so the two never overlap: "aa" to "aaa" has prefix 2 and
  // suffix 0, one byte inserted.
  size_t suffix = 0;
  while (suffix < shorter - prefix && before[before.size() - 1 - suffix] == text[text.size() - 1 - suffix]) ++suffix;
  while (suffix > 0 && continuesCodePoint(before[before.size() - suffix])) --suffix;
  // Copied now, since `before` views the text that is about to be replaced.
  const std::string removed(before.substr(prefix, before.size() - prefix - suffix));
  const TextEdit edit{prefix, removed, text.size() - prefix - suffix, std::nullopt};
  card->Text = std::move(text);
  notify({.What = Change::Kind::CardTextChanged, .Key = key, .Text = &edit});
}

// Each segment has its own entry, with its position as the part. Removal rebuilds the same entries
// from the segments, so it must run while the stroke still holds, unchanged, those that were
// inserted.
void Day::indexStroke(ItemKey key, const Stroke& stroke, bool insert) {
  for (uint32_t i = 0; i < stroke.Segments.size(); ++i) {
    const IndexEntry entry{BoundingBox(stroke.Segments[i]), key, i};
    if (insert) index_.Insert(entry);
    else index_.Remove(entry);
  }
}

int64_t Day::GenerateStrokeID() {
  if (nextStrokeID_ < LargestStrokeID) return nextStrokeID_++;
  // A stroke holds the largest identifier there is: the lowest free one serves instead.
  int64_t free = 1;
  while (strokeIDs_.contains(free)) ++free;
  // With 1, 2 and 4 taken this is 3; it is not reserved until AddStroke records it.
  return free;
}

std::optional<ItemKey> Day::AddStroke(Stroke stroke, std::optional<ItemKey> at) {
  // Zero or a negative identifier asks for a new one; a positive one already in use is refused
  // below, before anything is stored.
  if (stroke.ID <= 0) stroke.ID = GenerateStrokeID();
  if (strokeIDs_.contains(stroke.ID)) return std::nullopt;
  // Later strokes must never share an identifier with this one, or erasing one would take both.
  nextStrokeID_ = std::max(nextStrokeID_, stroke.ID == LargestStrokeID ? stroke.ID : stroke.ID + 1);
  const ItemKey key = placeFor(at);
  nextKey_ = std::max(nextKey_, key + 1);
  strokeIDs_.emplace(stroke.ID, key);
  // Indexing and counting read the segments, so both come before the stroke is moved into the map.
  indexStroke(key, stroke, true);
  segmentCount_ += stroke.Segments.size();
  items_.emplace(key, std::move(stroke));
  notify({.What = Change::Kind::StrokeAdded, .Key = key});
  return key;
}

void Day::AppendSegment(ItemKey key, Segment segment) {
  auto it = items_.find(key);
  if (it == items_.end() || !std::holds_alternative<Stroke>(it->second)) return;
  Stroke& stroke = std::get<Stroke>(it->second);
  // The size before the push is the new segment's position: a fourth segment gets part 3.
  index_.Insert({BoundingBox(segment), key, uint32_t(stroke.Segments.size())});
  stroke.Segments.push_back(segment);
  // Inks, where a stroke has them, run parallel to its segments; a stroke without them stays
  // without.
  if (!stroke.SegmentInks.empty()) stroke.SegmentInks.push_back({stroke.ColorIndex, stroke.Width});
  ++segmentCount_;
  notify({.What = Change::Kind::SegmentAppended, .Key = key});
}

void Day::ReplaceSegments(ItemKey key, std::vector<Segment> segments) {
  auto it = items_.find(key);
  if (it == items_.end() || !std::holds_alternative<Stroke>(it->second)) return;
  Stroke& stroke = std::get<Stroke>(it->second);
  if (stroke.Segments == segments) return;
  // The old entries leave the index while the old segments are still there to compute them from.
  indexStroke(key, stroke, false);
  segmentCount_ = segmentCount_ - stroke.Segments.size() + segments.size();
  // A different number of segments no longer matches the inks one to one. The old size is needed,
  // so this comes before the exchange.
  if (segments.size() != stroke.Segments.size()) stroke.SegmentInks.clear();
  std::vector<Segment> previous = std::exchange(stroke.Segments, std::move(segments));
  indexStroke(key, stroke, true);
  notify({.What = Change::Kind::SegmentsReplaced, .Key = key, .PreviousSegments = &previous});
}

void Day::RemoveStroke(ItemKey key) {
  auto it = items_.find(key);
  if (it == items_.end() || !std::holds_alternative<Stroke>(it->second)) return;
  // Kept past the erase for the index, the identifier, the count and the report.
  const Stroke stroke = std::move(std::get<Stroke>(it->second));
  items_.erase(it);
  indexStroke(key, stroke, false);
  strokeIDs_.erase(stroke.ID);
  segmentCount_ -= stroke.Segments.size();
  notify({.What = Change::Kind::StrokeRemoved, .Key = key, .PreviousStroke = &stroke});
}

ItemKey Day::AddPicture(Picture picture, std::optional<ItemKey> at) {
  const ItemKey key = placeFor(at);
  if (const auto n = numberAfter(PicturePrefix, picture.ID)) highestPictureNumber_ = std::max(highestPictureNumber_, *n);
  nextKey_ = std::max(nextKey_, key + 1);
  pictureIndex_.Insert({picture.Area, key, IndexEntry::WholeItem});
  items_.emplace(key, std::move(picture));
  ++pictureCount_;
  notify({.What = Change::Kind::PictureAdded, .Key = key});
  return key;
}

void Day::RemovePicture(ItemKey key) {
  auto it = items_.find(key);
  if (it == items_.end() || !std::holds_alternative<Picture>(it->second)) return;
  const Picture picture = std::move(std::get<Picture>(it->second));
  items_.erase(it);
  pictureIndex_.Remove({picture.Area, key, IndexEntry::WholeItem});
  --pictureCount_;
  notify({.What = Change::Kind::PictureRemoved, .Key = key, .PreviousPicture = &picture});
}

void Day::MovePicture(ItemKey key, Rect area) {
  auto it = items_.find(key);
  if (it == items_.end() || !std::holds_alternative<Picture>(it->second)) return;
  Picture& picture = std::get<Picture>(it->second);
  if (picture.Area == area) return;
  const Rect previous = picture.Area;
  // As for cards, the entry is removed under the old area before the new one is set.
  pictureIndex_.Remove({previous, key, IndexEntry::WholeItem});
  picture.Area = area;
  pictureIndex_.Insert({area, key, IndexEntry::WholeItem});
  notify({.What = Change::Kind::PictureMoved, .Key = key, .PreviousArea = previous});
}

// Only a stroke can yield none, when its identifier is taken.
std::optional<ItemKey> Day::Put(Item item, std::optional<ItemKey> at) {
  if (Card* card = std::get_if<Card>(&item)) return AddCard(std::move(*card), at);
  if (Picture* picture = std::get_if<Picture>(&item)) return AddPicture(std::move(*picture), at);
  return AddStroke(std::move(std::get<Stroke>(item)), at);
}

// Leaves the work to the remover of the item's kind, which also updates the index and counts and
// sends the report.
void Day::Remove(ItemKey key) {
  auto it = items_.find(key);
  if (it == items_.end()) return;
  if (std::holds_alternative<Card>(it->second)) RemoveCard(key);
  else if (std::holds_alternative<Picture>(it->second)) RemovePicture(key);
  else RemoveStroke(key);
}

size_t HeldBytes(const Day::Item& item) {
  return std::visit([](const auto& record) { return HeldBytes(record); }, item);
}

// Sends one report for the whole day rather than one per item. Card, picture and stroke numbering
// starts over, but nextKey_ is kept, so keys handed out later do not repeat earlier ones.
void Day::Clear() {
  items_.clear();
  strokeIDs_.clear();
  index_.Clear();
  cardIndex_.Clear();
  pictureIndex_.Clear();
  cardCount_ = segmentCount_ = pictureCount_ = 0;
  nextStrokeID_ = 1;
  highestCardNumber_ = highestPictureNumber_ = 0;
  notify({.What = Change::Kind::Cleared});
}

void Day::BeginStep() {
  // Only the outermost step takes a new serial, so nested steps share it: begin, begin, end, begin
  // is still one step.
  if (stepDepth_++ == 0) ++stepSerial_;
}

void Day::EndStep() {
  // An end without a begin is ignored, which keeps the depth from wrapping below zero.
  if (stepDepth_ > 0) --stepDepth_;
}

std::optional<uint64_t> Day::OpenStep() const {
  if (stepDepth_ == 0) return std::nullopt;
  return stepSerial_;
}

const Card* Day::FindCard(ItemKey key) const {
  auto it = items_.find(key);
  return it == items_.end() ? nullptr : std::get_if<Card>(&it->second);
}

const Picture* Day::FindPicture(ItemKey key) const {
  auto it = items_.find(key);
  return it == items_.end() ? nullptr : std::get_if<Picture>(&it->second);
}

const Stroke* Day::FindStroke(ItemKey key) const {
  auto it = items_.find(key);
  return it == items_.end() ? nullptr : std::get_if<Stroke>(&it->second);
}

std::optional<ItemKey> Day::StrokeWithID(int64_t strokeID) const {
  auto it = strokeIDs_.find(strokeID);
  if (it == strokeIDs_.end()) return std::nullopt;
  return it->second;
}

namespace {

// Drawing order of index entries: by item, then by segment within a stroke.
bool below(const IndexEntry& a, const IndexEntry& b) {
  return a.Key != b.Key ? a.Key < b.Key : a.Part < b.Part;
}

}  // namespace

// Cards, pictures and segments come from separate indexes, so the sort is what puts them in
// drawing order. A stroke can appear several times, by its different segments.
std::vector<IndexEntry> Day::ItemsMeeting(const Rect& area) const {
  std::vector<IndexEntry> found;
  auto take = [&](const IndexEntry& e) { found.push_back(e); };
  cardIndex_.Visit(area, take);
  pictureIndex_.Visit(area, take);
  index_.Visit(area, take);
  std::sort(found.begin(), found.end(), below);
  return found;
}

std::vector<ItemKey> Day::CardsMeeting(const Rect& area) const {
  std::vector<ItemKey> found;
  cardIndex_.Visit(area, [&](const IndexEntry& e) { found.push_back(e.Key); });
  // Ascending keys are the drawing order, lowest first.
  std::sort(found.begin(), found.end());
  return found;
}

std::vector<ItemKey> Day::PicturesMeeting(const Rect& area) const {
  std::vector<ItemKey> found;
  pictureIndex_.Visit(area, [&](const IndexEntry& e) { found.push_back(e.Key); });
  std::sort(found.begin(), found.end());
  return found;
}

// Passes segments on as the index meets them, without the sorting that ItemsMeeting does.
void Day::VisitSegments(const Rect& area, const std::function<void(const SegmentRef&)>& visit) const {
  index_.Visit(area, [&](const IndexEntry& e) { visit({e.Key, e.Part}); });
}

}  // namespace sorvel::model
