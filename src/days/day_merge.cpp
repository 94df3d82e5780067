#include "days/day_merge.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>
#include <optional>
#include <set>
#include <string_view>
#include <tuple>

#include "model/text_merge.h"

namespace sorvel::days {
namespace {

using model::Card;
using model::ItemKey;
using model::Stroke;

// The one of two changes of a field that differs from the base; ours when both changed it.
template <class T>
const T& threeWay(const T* base, const T& ours, const T& theirs) {
  return base && ours == *base ? theirs : ours;
}

// Cards: the identifier and the creation time make the card. A card renamed because another one
// took its identifier is still found by its creation time, when no other card was made then.
struct CardKind {
  using Item = Card;
  using Lookup = std::tuple<std::string, int64_t, int>;
  using Moment = std::pair<int64_t, int>;

  static Lookup LookupOf(const Card& card) {
    return {card.ID, card.CreatedAt.UnixSeconds(), card.CreatedAt.Nanosecond()};
  }
  static bool Same(const Card&, const Card&) { return true; }
  // None for a card of no known moment (files of old kept none): those go by identifier alone.
  static std::optional<Moment> MomentOf(const Card& card) {
    if (card.CreatedAt.IsZero()) return std::nullopt;
    return Moment{card.CreatedAt.UnixSeconds(), card.CreatedAt.Nanosecond()};
  }
  static Card Merge(const Card* base, const Card& ours, const Card& theirs, bool& keptBothLines) {
    Card merged = ours;
    // Renamed on both sides apart: both settle on the same name.
    merged.ID = std::min(ours.ID, theirs.ID);
    merged.Area = threeWay(base ? &base->Area : nullptr, ours.Area, theirs.Area);
    merged.ColorIndex = threeWay(base ? &base->ColorIndex : nullptr, ours.ColorIndex, theirs.ColorIndex);
    model::MergedText text = model::MergeText(base ? base->Text : std::string_view(), ours.Text, theirs.Text);
    keptBothLines = keptBothLines || text.KeptBoth;
    merged.Text = std::move(text.Text);
    return merged;
  }
};

// Strokes: the identifier and the shape make the stroke, wherever it was moved.
struct StrokeKind {
  using Item = Stroke;
  using Lookup = int64_t;
  using Moment = int;

  static Lookup LookupOf(const Stroke& stroke) { return stroke.ID; }
  // Strokes keep no moment: they go by identifier and shape alone.
  static std::optional<Moment> MomentOf(const Stroke&) { return std::nullopt; }
  static bool Same(const Stroke& a, const Stroke& b) {
    if (a.Segments.size() != b.Segments.size()) return false;
    if (a.Segments.empty()) return true;
    // A move shifts every point by the same amount, give or take the rounding of each sum.
    constexpr float tolerance = 1e-2f;
    const geometry::Point shift = b.Segments[0].P1 - a.Segments[0].P1;
    const auto near = [&](geometry::Point p, geometry::Point q) {
      const geometry::Point d = q - p - shift;
      return std::abs(d.X) <= tolerance && std::abs(d.Y) <= tolerance;
    };
    for (size_t i = 0; i < a.Segments.size(); ++i) {
      if (!near(a.Segments[i].P1, b.Segments[i].P1) || !near(a.Segments[i].P2, b.Segments[i].P2)) return false;
    }
    return true;
  }
  static Stroke Merge(const Stroke* base, const Stroke& ours, const Stroke& theirs, bool&) {
    Stroke merged = ours;
    merged.Segments = threeWay(base ? &base->Segments : nullptr, ours.Segments, theirs.Segments);
    merged.ColorIndex = threeWay(base ? &base->ColorIndex : nullptr, ours.ColorIndex, theirs.ColorIndex);
    merged.Width = threeWay(base ? &base->Width : nullptr, ours.Width, theirs.Width);
    merged.SegmentInks = threeWay(base ? &base->SegmentInks : nullptr, ours.SegmentInks, theirs.SegmentInks);
    // Inks of one version's segments do not fit the other's segments.
    if (merged.SegmentInks.size() != merged.Segments.size()) merged.SegmentInks.clear();
    return merged;
  }
};

// One item of the merged day: the held item it replaces (none for one the other version brings)
// and whether it is exactly an item of the other version.
template <class Item>
struct Outcome {
  std::optional<ItemKey> OursKey;
  Item Record;
  bool AsTheirs = false;
};

// When a version's items were made, each with its place in the version.
template <class Kind>
using Moments = std::multimap<typename Kind::Moment, size_t>;

template <class Kind, class Items>
Moments<Kind> momentsOf(const Items& items) {
  Moments<Kind> moments;
  size_t at = 0;
  for (const auto& item : items) {
    if (const auto moment = Kind::MomentOf(*item.second)) moments.emplace(*moment, at);
    ++at;
  }
  return moments;
}

// Finds an item of a version by its lookup key, and only when it is the same item.
template <class Kind>
class Index {
 public:
  explicit Index(const std::vector<typename Kind::Item>& items) {
    for (size_t i = 0; i < items.size(); ++i) {
      byLookup_.emplace(Kind::LookupOf(items[i]), i);
      if (const auto moment = Kind::MomentOf(items[i])) byMoment_.emplace(*moment, i);
    }
  }
  // The index of the item that is the same as `item`, which `itsMoments` says when its own
  // version made items; none when this version has none.
  std::optional<size_t> Find(const std::vector<typename Kind::Item>& items, const typename Kind::Item& item,
                             const Moments<Kind>& itsMoments) const {
    auto [from, to] = byLookup_.equal_range(Kind::LookupOf(item));
    for (auto it = from; it != to; ++it) {
      if (Kind::Same(items[it->second], item)) return it->second;
    }
    // Renamed: the one item each version made at that moment.
    const auto moment = Kind::MomentOf(item);
    if (!moment || byMoment_.count(*moment) != 1 || itsMoments.count(*moment) != 1) return std::nullopt;
    return byMoment_.find(*moment)->second;
  }
  const Moments<Kind>& MomentsMade() const { return byMoment_; }

 private:
  std::multimap<typename Kind::Lookup, size_t> byLookup_;
  Moments<Kind> byMoment_;
};

template <class Kind>
std::vector<Outcome<typename Kind::Item>> mergeKind(const std::vector<typename Kind::Item>& base,
                                                   const std::vector<std::pair<ItemKey, const typename Kind::Item*>>& ours,
                                                   const std::vector<typename Kind::Item>& theirs, bool& keptBothLines) {
  using Item = typename Kind::Item;
  const Index<Kind> baseIndex(base), theirIndex(theirs);
  const Moments<Kind> ourMoments = momentsOf<Kind>(ours);
  std::vector<bool> theirsTaken(theirs.size(), false);
  std::vector<Outcome<Item>> merged;
  for (const auto& [key, item] : ours) {
    const auto inBase = baseIndex.Find(base, *item, ourMoments);
    const auto inTheirs = theirIndex.Find(theirs, *item, ourMoments);
    const Item* baseItem = inBase ? &base[*inBase] : nullptr;
    if (inTheirs) {
      theirsTaken[*inTheirs] = true;
      Item record = Kind::Merge(baseItem, *item, theirs[*inTheirs], keptBothLines);
      const bool asTheirs = record == theirs[*inTheirs];
      merged.push_back({key, std::move(record), asTheirs});
    } else if (!baseItem || !(*item == *baseItem)) {
      // Ours alone, or removed by them after we changed it.
      merged.push_back({key, *item, false});
    }
  }
  for (size_t i = 0; i < theirs.size(); ++i) {
    if (theirsTaken[i]) continue;
    const auto inBase = baseIndex.Find(base, theirs[i], theirIndex.MomentsMade());
    // Removed by us and left alone by them, it stays removed.
    if (inBase && base[*inBase] == theirs[i]) continue;
    merged.push_back({std::nullopt, theirs[i], true});
  }
  return merged;
}

// N of an identifier "card_N"; none for other identifiers.
std::optional<uint64_t> cardNumber(std::string_view id) {
  constexpr std::string_view prefix = "card_";
  if (!id.starts_with(prefix) || id.size() == prefix.size()) return std::nullopt;
  uint64_t n = 0;
  const char* end = id.data() + id.size();
  const auto [stop, error] = std::from_chars(id.data() + prefix.size(), end, n);
  if (error != std::errc{} || stop != end) return std::nullopt;
  return n;
}

// Two cards made apart under one identifier: the later one (theirs when made at the same moment)
// gets a fresh one, so that both computers settle on the same names.
void separateCardIDs(std::vector<Outcome<Card>>& cards, const sheet::DayRecords& base, const model::Day& ours,
                     const sheet::DayRecords& theirs) {
  uint64_t highest = cardNumber(ours.NewCardID()).value_or(1) - 1;
  for (const auto* version : {&base.Cards, &theirs.Cards}) {
    for (const Card& card : *version) highest = std::max(highest, cardNumber(card.ID).value_or(0));
  }
  std::map<std::string, std::vector<Outcome<Card>*>> byID;
  for (Outcome<Card>& card : cards) byID[card.Record.ID].push_back(&card);
  for (auto& [id, sharing] : byID) {
    if (sharing.size() < 2) continue;
    std::ranges::stable_sort(sharing, [](const Outcome<Card>* a, const Outcome<Card>* b) {
      return a->Record.CreatedAt.Before(b->Record.CreatedAt);
    });
    for (size_t i = 1; i < sharing.size(); ++i) {
      sharing[i]->Record.ID = "card_" + std::to_string(++highest);
      sharing[i]->AsTheirs = false;
    }
  }
}

// Two strokes drawn apart under one identifier: theirs gets a fresh one.
void separateStrokeIDs(std::vector<Outcome<Stroke>>& strokes, const sheet::DayRecords& base, const model::Day& ours,
                       const sheet::DayRecords& theirs) {
  int64_t highest = ours.NextStrokeID() - 1;
  for (const auto* version : {&base.Strokes, &theirs.Strokes}) {
    for (const Stroke& stroke : *version) highest = std::max(highest, stroke.ID);
  }
  std::set<int64_t> taken;
  for (const Outcome<Stroke>& stroke : strokes) {
    if (stroke.OursKey) taken.insert(stroke.Record.ID);
  }
  for (Outcome<Stroke>& stroke : strokes) {
    if (stroke.OursKey || taken.insert(stroke.Record.ID).second) continue;
    stroke.Record.ID = ++highest;
    stroke.AsTheirs = false;
  }
}

template <class Item>
void collect(std::vector<Outcome<Item>> outcomes, const model::Day& ours, DayMerge& merge, size_t& asTheirs) {
  for (Outcome<Item>& outcome : outcomes) {
    asTheirs += outcome.AsTheirs;
    if (!outcome.OursKey) {
      merge.Added.emplace_back(std::move(outcome.Record));
    } else if (const auto& held = std::get<Item>(ours.Items().at(*outcome.OursKey)); !(held == outcome.Record)) {
      merge.Changed.emplace_back(*outcome.OursKey, std::move(outcome.Record));
    }
  }
}

template <class Item>
std::vector<std::pair<ItemKey, const Item*>> heldOf(const model::Day& day) {
  std::vector<std::pair<ItemKey, const Item*>> held;
  for (const auto& [key, item] : day.Items()) {
    if (const auto* record = std::get_if<Item>(&item)) held.emplace_back(key, record);
  }
  return held;
}

template <class Kind>
std::vector<typename Kind::Item> sharedOf(const std::vector<typename Kind::Item>& base,
                                          const std::vector<typename Kind::Item>& theirs) {
  const Index<Kind> baseIndex(base), theirIndex(theirs);
  std::vector<typename Kind::Item> shared;
  for (const auto& item : base) {
    if (theirIndex.Find(theirs, item, baseIndex.MomentsMade())) shared.push_back(item);
  }
  return shared;
}

// Records that keep their identity and look change in place, so that a card being edited stays the
// one edited; false for any other change.
bool changeInPlace(model::Day& day, ItemKey key, const model::Day::Item& item) {
  if (const auto* card = std::get_if<Card>(&item)) {
    const Card& held = *day.FindCard(key);
    if (card->ID != held.ID || card->ColorIndex != held.ColorIndex || !(card->CreatedAt == held.CreatedAt)) return false;
    if (card->Area != held.Area) day.MoveCard(key, card->Area);
    if (card->Text != held.Text) day.SetCardText(key, card->Text);
    return true;
  }
  if (const auto* picture = std::get_if<model::Picture>(&item)) {
    const model::Picture& held = *day.FindPicture(key);
    if (picture->ID != held.ID || picture->File != held.File || !(picture->CreatedAt == held.CreatedAt)) return false;
    day.MovePicture(key, picture->Area);
    return true;
  }
  const Stroke& stroke = std::get<Stroke>(item);
  const Stroke& held = *day.FindStroke(key);
  if (stroke.ID != held.ID || stroke.ColorIndex != held.ColorIndex || stroke.Width != held.Width ||
      stroke.SegmentInks != held.SegmentInks)
    return false;
  day.ReplaceSegments(key, stroke.Segments);
  return true;
}

const model::Picture* pictureWithID(const std::vector<model::Picture>& pictures, const std::string& id) {
  const auto it = std::ranges::find(pictures, id, &model::Picture::ID);
  return it == pictures.end() ? nullptr : &*it;
}

// Pictures are the same picture when their identifiers agree: a side's move or removal is taken
// where the other side left the picture as the base has it. Answers whether the merged pictures
// are theirs exactly.
bool mergePictures(const sheet::DayRecords& base, const model::Day& ours, const sheet::DayRecords& theirs,
                   DayMerge& merge, std::set<ItemKey>& kept) {
  bool asTheirs = true;
  for (const auto& [key, item] : ours.Items()) {
    const auto* picture = std::get_if<model::Picture>(&item);
    if (!picture) continue;
    const model::Picture* was = pictureWithID(base.Pictures, picture->ID);
    const model::Picture* other = pictureWithID(theirs.Pictures, picture->ID);
    const bool oursAsBase = was && *was == *picture;
    if (!other) {
      // Removed by them; a picture ours moved since stays.
      if (!oursAsBase) {
        kept.insert(key);
        asTheirs = false;
      }
      continue;
    }
    kept.insert(key);
    if (*other == *picture) continue;
    if (oursAsBase) merge.Changed.emplace_back(key, *other);
    else asTheirs = false;
  }
  for (const model::Picture& picture : theirs.Pictures) {
    bool inOurs = false;
    for (const auto& [key, item] : ours.Items()) {
      const auto* held = std::get_if<model::Picture>(&item);
      inOurs = inOurs || (held && held->ID == picture.ID);
    }
    if (inOurs) continue;
    // Removed by us, unless they moved it since.
    const model::Picture* was = pictureWithID(base.Pictures, picture.ID);
    if (was && *was == picture) {
      asTheirs = false;
      continue;
    }
    merge.Added.emplace_back(picture);
  }
  return asTheirs;
}

}  // namespace

DayMerge MergeDay(const sheet::DayRecords& base, const model::Day& ours, const sheet::DayRecords& theirs) {
  DayMerge merge;
  auto cards = mergeKind<CardKind>(base.Cards, heldOf<Card>(ours), theirs.Cards, merge.KeptBothLines);
  auto strokes = mergeKind<StrokeKind>(base.Strokes, heldOf<Stroke>(ours), theirs.Strokes, merge.KeptBothLines);
  separateCardIDs(cards, base, ours, theirs);
  separateStrokeIDs(strokes, base, ours, theirs);
  const size_t mergedCount = cards.size() + strokes.size();
  std::set<ItemKey> kept;
  for (const auto& card : cards) {
    if (card.OursKey) kept.insert(*card.OursKey);
  }
  for (const auto& stroke : strokes) {
    if (stroke.OursKey) kept.insert(*stroke.OursKey);
  }
  const bool picturesAsTheirs = mergePictures(base, ours, theirs, merge, kept);
  for (const auto& [key, item] : ours.Items()) {
    if (!kept.contains(key)) merge.Removed.push_back(key);
  }
  size_t asTheirs = 0;
  collect(std::move(cards), ours, merge, asTheirs);
  collect(std::move(strokes), ours, merge, asTheirs);
  merge.TheirsHoldsAll = picturesAsTheirs && asTheirs == mergedCount &&
                         mergedCount == theirs.Cards.size() + theirs.Strokes.size();
  return merge;
}

sheet::DayRecords SharedBase(const sheet::DayRecords& base, const sheet::DayRecords& theirs) {
  std::vector<model::Picture> pictures;
  for (const model::Picture& picture : base.Pictures) {
    if (pictureWithID(theirs.Pictures, picture.ID)) pictures.push_back(picture);
  }
  return {sharedOf<CardKind>(base.Cards, theirs.Cards), sharedOf<StrokeKind>(base.Strokes, theirs.Strokes),
          std::move(pictures)};
}

void ApplyMerge(model::Day& day, DayMerge merge) {
  day.BeginStep();
  for (const ItemKey key : merge.Removed) day.Remove(key);
  std::vector<std::pair<ItemKey, model::Day::Item>> replaced;
  for (auto& [key, item] : merge.Changed) {
    if (!changeInPlace(day, key, item)) {
      day.Remove(key);
      replaced.emplace_back(key, std::move(item));
    }
  }
  // Put back once every renamed item has let go of its old identifier.
  for (auto& [key, item] : replaced) day.Put(std::move(item), key);
  for (auto& item : merge.Added) day.Put(std::move(item));
  day.EndStep();
}

sheet::DayRecords RecordsOf(const model::Day& day) { return sheet::RecordsOf(day); }

}  // namespace sorvel::days
