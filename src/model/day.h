// Day: the content of one day, the single source of truth behind the canvas. Cards, strokes and
// pictures are plain records in drawing order; every change goes through one of the operations below and
// reports exactly one Change to the listeners (nothing for a change that changes nothing), which is
// where the dirty mark, undo and redraw hook in.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

#include "geometry/view_transform.h"
#include "model/records.h"
#include "model/spatial_index.h"

namespace sorvel::model {

// Where the caret and the selection of a card's text lie, in bytes of the text.
struct TextSelection {
  size_t Anchor = 0;
  size_t Caret = 0;
  friend bool operator==(const TextSelection&, const TextSelection&) = default;
};

// One edit of a card's text: bytes [At, At + Removed.size()) of the old text became
// [At, At + Inserted) of the new one.
struct TextEdit {
  size_t At = 0;
  std::string_view Removed;
  size_t Inserted = 0;
  // Where the edit leaves the caret and selection, when whoever made it knows (undo and redo put
  // them where the step was); otherwise views of the text keep theirs in place.
  std::optional<TextSelection> Selection;
};

struct Change {
  enum class Kind {
    CardAdded,
    CardRemoved,     // Previous holds the removed card
    CardMoved,       // PreviousArea holds the old area
    CardTextChanged, // Text holds the edit
    StrokeAdded,
    SegmentAppended,
    SegmentsReplaced,  // PreviousSegments holds the old segments
    StrokeRemoved,     // Previous holds the removed stroke
    PictureAdded,
    PictureRemoved,    // Previous holds the removed picture
    PictureMoved,      // PreviousArea holds the old area
    Cleared,
  };
  Kind What;
  ItemKey Key = 0;
  // What the item was before the change, for those kinds that lose it; valid during the call.
  const Card* PreviousCard = nullptr;
  const Stroke* PreviousStroke = nullptr;
  const Picture* PreviousPicture = nullptr;
  Rect PreviousArea{};
  const TextEdit* Text = nullptr;
  const std::vector<Segment>* PreviousSegments = nullptr;
  // A move that only made the card's size follow its text: it belongs with the text's edit.
  bool FollowsText = false;
};

// One segment of a stroke, as area queries return it.
struct SegmentRef {
  ItemKey Stroke = 0;
  uint32_t Index = 0;
  friend bool operator==(const SegmentRef&, const SegmentRef&) = default;
};

class Day {
 public:
  using Listener = std::function<void(const Change&)>;
  using ListenerID = uint64_t;
  using Item = std::variant<Card, Stroke, Picture>;

  Day() = default;
  Day(const Day&) = delete;
  Day& operator=(const Day&) = delete;

  // Listeners are called after the change, in the order they were added. A listener may remove
  // listeners while it hears a change, but not add one.
  ListenerID AddListener(Listener listener);
  void RemoveListener(ListenerID id);

  // Cards. `at` puts an item back at a key it had before (it must be free); by default the item
  // goes on top. Operations on unknown keys do nothing and report nothing.
  ItemKey AddCard(Card card, std::optional<ItemKey> at = std::nullopt);
  void RemoveCard(ItemKey key);
  void MoveCard(ItemKey key, Rect area);
  // The card's size made to follow its text after an edit of it, its corner kept, reported as a
  // move that follows the text, so the history undoes it with the edit.
  void FitCardToText(ItemKey key, Extent size);
  // Edits of a card's text at byte offsets within it (from <= to <= its size); other ranges do
  // nothing. Each reports the range it changed.
  void InsertCardText(ItemKey key, size_t at, std::string_view text);
  void RemoveCardText(ItemKey key, size_t from, size_t to);
  void ReplaceCardText(ItemKey key, size_t from, size_t to, std::string_view text,
                       std::optional<TextSelection> selection = std::nullopt);
  // The whole text at once (a carried item, a text made elsewhere), reported as the one range
  // between the parts that stayed, on code point boundaries.
  void SetCardText(ItemKey key, std::string text);

  // Strokes. A new stroke needs an identifier above 0 that no stroke of the day has.
  std::optional<ItemKey> AddStroke(Stroke stroke, std::optional<ItemKey> at = std::nullopt);
  // A segment appended takes the stroke's colour index and width.
  void AppendSegment(ItemKey key, Segment segment);
  // Segments of another count than the stroke's take its colour index and width, all alike.
  void ReplaceSegments(ItemKey key, std::vector<Segment> segments);
  void RemoveStroke(ItemKey key);

  // Pictures. Moving one is also how it is resized: the area is all it has.
  ItemKey AddPicture(Picture picture, std::optional<ItemKey> at = std::nullopt);
  void RemovePicture(ItemKey key);
  void MovePicture(ItemKey key, Rect area);

  // Any kind of item, as AddCard, AddStroke and AddPicture take it; none when it could not go in.
  std::optional<ItemKey> Put(Item item, std::optional<ItemKey> at = std::nullopt);
  // Whatever kind of item is at `key`.
  void Remove(ItemKey key);

  // How the day is looked at: kept and saved with it, but no part of its content, so setting it
  // reports no change (it neither marks the day changed nor enters its history). While a canvas
  // shows the day, the view changes through the canvas's SetView, which draws it.
  const geometry::ViewTransform& View() const { return view_; }
  void SetView(const geometry::ViewTransform& view) { view_ = view; }

  // Empties the day and starts stroke and card identifiers at 1 again; the view stays.
  void Clear();

  // Edit steps: the changes between an outermost BeginStep and its EndStep are one step of the
  // history, however many there are. Steps nest; only the outermost pair counts.
  void BeginStep();
  void EndStep();
  // The serial of the step open now, new for every outermost BeginStep; none outside a step.
  std::optional<uint64_t> OpenStep() const;

  // A card identifier "card_N", N above the number of every "card_<digits>" card the day has held
  // since it was last cleared, so a card erased and brought back by undo never shares it.
  std::string NewCardID() const;
  // The same for pictures, "picture_N".
  std::string NewPictureID() const;

  // A free stroke identifier: the one past every identifier a stroke was added with, or, once a
  // stroke holds the largest there is, the lowest free one.
  int64_t GenerateStrokeID();
  int64_t NextStrokeID() const { return nextStrokeID_; }

  const Card* FindCard(ItemKey key) const;
  const Stroke* FindStroke(ItemKey key) const;
  const Picture* FindPicture(ItemKey key) const;
  std::optional<ItemKey> StrokeWithID(int64_t strokeID) const;

  // Every item, bottom to top.
  const std::map<ItemKey, Item>& Items() const { return items_; }
  size_t CardCount() const { return cardCount_; }
  size_t SegmentCount() const { return segmentCount_; }
  size_t PictureCount() const { return pictureCount_; }

  // Cards, pictures and segments whose boxes meet `area`, edges included, bottom to top; a segment
  // is reported with part index, a card or picture with IndexEntry::WholeItem.
  std::vector<IndexEntry> ItemsMeeting(const Rect& area) const;
  // Cards whose areas meet `area`, edges included, bottom to top; the cost follows those cards.
  std::vector<ItemKey> CardsMeeting(const Rect& area) const;
  // The same for pictures.
  std::vector<ItemKey> PicturesMeeting(const Rect& area) const;
  // Every segment whose box meets `area`, edges included, in no set order; the cost follows those
  // segments.
  void VisitSegments(const Rect& area, const std::function<void(const SegmentRef&)>& visit) const;

 private:
  ItemKey placeFor(std::optional<ItemKey> at) const;
  Card* cardAt(ItemKey key);
  void moveCard(ItemKey key, Rect area, bool followsText);
  void indexStroke(ItemKey key, const Stroke& stroke, bool insert);
  void notify(const Change& change) const;

  std::map<ItemKey, Item> items_;
  geometry::ViewTransform view_;
  std::unordered_map<int64_t, ItemKey> strokeIDs_;
  SpatialIndex index_;      // segments
  SpatialIndex cardIndex_;  // cards, apart so card queries need not sift through handwriting
  SpatialIndex pictureIndex_;
  ItemKey nextKey_ = 1;
  int64_t nextStrokeID_ = 1;
  uint64_t highestCardNumber_ = 0;
  uint64_t highestPictureNumber_ = 0;
  int stepDepth_ = 0;
  uint64_t stepSerial_ = 0;
  size_t cardCount_ = 0;
  size_t segmentCount_ = 0;
  size_t pictureCount_ = 0;
  struct ListenerEntry {
    ListenerID ID;
    Listener Hear;
    bool Removed = false;
  };
  mutable std::vector<ListenerEntry> listeners_;
  ListenerID nextListenerID_ = 1;
  mutable int notifying_ = 0;
};

// What any kind of item holds on the heap, as its record counts it.
size_t HeldBytes(const Day::Item& item);

}  // namespace sorvel::model
