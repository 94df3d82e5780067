/*
 * Keeps each day's card texts, original and folded, in memory and searches them for a query.
 * Refresh compares file stamps with the held ones and reads only days that differ, while Put
 * stores a day handed to it directly. Each stored entry gets a new serial, by which Refresh
 * notices that a day changed while it was reading. Find scans the folded text under a shared lock,
 * and collectRow maps a matched row back to the original text for display.
 */
#include "search/day_index.h"

#include <algorithm>
#include <cstring>
#include <set>

#include "search/case_fold.h"
#include "storage/storage.h"

namespace sorvel::search {
namespace {

// glibc's memmem outruns std::string_view::find several times over on text whose letters often
// begin the query; C libraries without it (Windows') get the standard search.
size_t findIn(std::string_view text, std::string_view needle, size_t from) {
  // Keeps the pointer sum and the unsigned subtraction below within the text.
  if (from >= text.size()) return std::string_view::npos;
#if SORVEL_HAVE_MEMMEM
  const void* at = ::memmem(text.data() + from, text.size() - from, needle.data(), needle.size());
  return at ? static_cast<size_t>(static_cast<const char*>(at) - text.data()) : std::string_view::npos;
#else
  return text.find(needle, from);
#endif
}

}  // namespace

std::optional<std::pair<int64_t, int64_t>> LocateInText(std::string_view text, std::string_view query,
                                                         int64_t preferred) {
  const std::string needle = FoldCase(query);
  if (needle.empty()) return std::nullopt;
  const std::string folded = FoldCase(text);
  const auto length = static_cast<int64_t>(CountCodePoints(needle));
  // A negative position means no preference. Otherwise a match starting exactly there wins over an
  // earlier one, and if the text no longer matches there, the first match is taken.
  if (preferred >= 0) {
    const size_t at = ByteOfCodePoint(folded, static_cast<size_t>(preferred));
    if (std::string_view(folded).substr(at).starts_with(needle)) return std::pair(preferred, preferred + length);
  }
  const size_t first = findIn(folded, needle, 0);
  if (first == std::string_view::npos) return std::nullopt;
  // Byte offsets become code points here. For "xÉa" and the query "éa", the match starts at byte 1
  // with one code point before it, so the answer is 1 to 3.
  const auto begin = static_cast<int64_t>(CountCodePoints(std::string_view(folded).substr(0, first)));
  return std::pair(begin, begin + length);
}

DayIndex::Entry DayIndex::entryFor(std::optional<storage::DayFileStamp> stamp, std::vector<IndexedCard> cards) {
  Entry entry;
  entry.Stamp = stamp;
  entry.Cards = std::move(cards);
  size_t bytes = 0;
  for (const IndexedCard& card : entry.Cards) bytes += card.Text.size() + 1;
  entry.Folded.reserve(bytes);
  entry.CardStarts.reserve(entry.Cards.size());
  for (const IndexedCard& card : entry.Cards) {
    entry.CardStarts.push_back(static_cast<uint32_t>(entry.Folded.size()));
    entry.Folded += FoldCase(card.Text);
    // The NUL keeps neighbouring cards apart. Cards "ab" and "c" fold to "ab", NUL, "c", NUL, with
    // starts 0 and 3.
    entry.Folded.push_back('\0');
  }
  return entry;
}

void DayIndex::replaceIfUnchanged(const std::string& day, uint64_t seenSerial, Entry entry) {
  std::unique_lock lock(mutex_);
  const auto held = days_.find(day);
  // Serial 0 stands for a day not held. If Refresh saw serial 4 and Put has since stored 9, the
  // entry read from disk is discarded and the newer one stays.
  if ((held == days_.end() ? 0 : held->second.Serial) != seenSerial) return;
  entry.Serial = ++serial_;
  days_.insert_or_assign(day, std::move(entry));
}

std::expected<RefreshReport, storage::Error> DayIndex::Refresh(system::StopToken stop) {
  // Refreshes run one at a time; this lock is separate from the one searches take, so they don't
  // wait for the whole pass.
  std::lock_guard refreshing(refreshing_);
  auto dates = storage::ListSavedDates();
  if (!dates) return std::unexpected(dates.error());
  auto stamps = storage::StampDayFiles(*dates);
  if (!stamps) return std::unexpected(stamps.error());

  // What the index holds now; the files are read without the lock, so searches go on meanwhile.
  struct Seen {
    std::optional<storage::DayFileStamp> Stamp;
    uint64_t Serial = 0;
  };
  std::map<std::string, Seen, std::less<>> seen;
  {
    std::shared_lock lock(mutex_);
    for (const auto& [day, entry] : days_) seen.emplace(day, Seen{entry.Stamp, entry.Serial});
  }

  RefreshReport report;
  std::set<std::string, std::less<>> onDisk;
  for (size_t i = 0; i < dates->size(); ++i) {
    // Leaves before the drop below, because days not yet reached are missing from onDisk and would
    // be taken for gone. Entries already replaced stay.
    if (stop.StopRequested()) return report;
    const std::optional<storage::DayFileStamp>& stamp = (*stamps)[i];
    // A day listed but without a stamp stays out of onDisk, so it is treated like one whose file
    // is gone.
    if (!stamp) continue;
    std::string day = (*dates)[i].DayText();
    const auto known = seen.find(day);
    onDisk.insert(day);
    // An entry held without a stamp never equals the one found here, so its day is read.
    if (known != seen.end() && known->second.Stamp == stamp) continue;
    // The stamp is taken before the read: a file changed in between is read again next time.
    auto state = storage::ReadDayFile((*dates)[i]);
    std::vector<IndexedCard> cards;
    if (state && *state) {
      for (storage::SorvData& card : (*state)->Cards) cards.push_back({std::move(card.ID), std::move(card.Content)});
    } else {
      // The day is still stored, with no cards, under this stamp, so it isn't read again until its
      // stamp changes. It counts in Read as well.
      ++report.Unreadable;
    }
    ++report.Read;
    replaceIfUnchanged(day, known == seen.end() ? 0 : known->second.Serial, entryFor(stamp, std::move(cards)));
  }

  std::unique_lock lock(mutex_);
  std::erase_if(days_, [&](const auto& held) {
    const auto& [day, entry] = held;
    const auto known = seen.find(day);
    // A day saved since the listing has a file the listing did not see.
    const bool gone = !onDisk.contains(day) && known != seen.end() && known->second.Serial == entry.Serial;
    report.Dropped += gone;
    return gone;
  });
  return report;
}

void DayIndex::Put(const std::string& day, std::optional<storage::DayFileStamp> stamp, std::vector<IndexedCard> cards) {
  // Folding happens before the lock is taken, so searches wait only for the swap.
  Entry entry = entryFor(stamp, std::move(cards));
  std::unique_lock lock(mutex_);
  entry.Serial = ++serial_;
  days_.insert_or_assign(day, std::move(entry));
}

size_t DayIndex::DayCount() const {
  std::shared_lock lock(mutex_);
  return days_.size();
}

Found DayIndex::Find(std::string_view query, size_t limit) const {
  Found found;
  const std::string needle = FoldCase(query);
  if (needle.empty() || limit == 0) return found;
  std::shared_lock lock(mutex_);
  // Walks the days from the greatest key down, so when the limit cuts the search short, the days
  // with the smallest keys are left out.
  for (auto held = days_.rbegin(); held != days_.rend(); ++held) {
    const auto& [day, entry] = *held;
    ReadCard read;
    const std::string_view folded = entry.Folded;
    for (size_t at = findIn(folded, needle, 0); at != std::string_view::npos;) {
      // Checked only once another match is in hand, so a search with exactly as many hits as the
      // limit isn't marked truncated.
      if (found.Hits.size() == limit) {
        found.Truncated = true;
        return found;
      }
      // The card is the last one starting at or before the match. With starts 0 and 3, a match at
      // 3 has upper bound 2 and so card 1, while one at 1 has upper bound 1 and so card 0.
      const size_t card =
          static_cast<size_t>(std::ranges::upper_bound(entry.CardStarts, static_cast<uint32_t>(at)) - entry.CardStarts.begin()) - 1;
      const size_t cardStart = entry.CardStarts[card];
      const size_t lineFeed = folded.substr(cardStart, at - cardStart).rfind('\n');
      const size_t rowBegin = lineFeed == std::string_view::npos ? cardStart : cardStart + lineFeed + 1;
      // Every card's text ends in a NUL, so the row always ends.
      const size_t rowEnd = folded.find_first_of(std::string_view("\n\0", 2), at);
      collectRow(day, entry, card, rowBegin, rowEnd, read, needle, found);
      at = findIn(folded, needle, rowEnd);
    }
  }
  return found;
}

void DayIndex::CardPlace::AdvanceTo(std::string_view folded, std::string_view text, size_t foldedByte) {
  // Folding keeps code points one for one, so the text moves by as many as the folded text does.
  const size_t points = CountCodePoints(folded.substr(Folded, foldedByte - Folded));
  // Moves forward only: foldedByte must not lie before Folded, or the subtraction above would
  // wrap. Starting from the last place means a card's text is counted through once, not again from
  // its start for every match.
  Text += ByteOfCodePoint(text.substr(Text), points);
  Point += points;
  Folded = foldedByte;
}

// The hit for one row, bytes [rowBegin, rowEnd) of the day's folded text.
void DayIndex::collectRow(const std::string& day, const Entry& entry, size_t card, size_t rowBegin, size_t rowEnd,
                          ReadCard& read, std::string_view needle, Found& found) {
  const std::string_view folded = std::string_view(entry.Folded);
  const std::string& text = entry.Cards[card].Text;
  // A numbered row's number depends on the rows above it.
  if (read.Text != &text) read = {&text, model::ReadCardLines(text), {.Folded = entry.CardStarts[card]}};
  CardPlace& place = read.Counted;
  place.AdvanceTo(folded, text, rowBegin);
  const size_t rowStart = place.Text;
  // For a card's last row, find gives npos, and substr cuts the oversized length at the end of the
  // text.
  const std::string_view row = std::string_view(text).substr(rowStart, text.find('\n', rowStart) - rowStart);
  const size_t needlePoints = CountCodePoints(needle);

  Hit hit;
  hit.Day = day;
  hit.CardID = entry.Cards[card].ID;
  hit.CardOrder = card;
  hit.Row = std::string(row);
  // The lower bound relies on the lines being in offset order. Only a line starting exactly at
  // this row lends its kind, depth and number.
  const auto line = std::ranges::lower_bound(read.Lines, rowStart, {}, &model::CardLine::Offset);
  if (line != read.Lines.end() && line->Offset == rowStart) {
    hit.Kind = line->Kind;
    hit.Depth = line->Depth;
    hit.Number = line->Number;
    if (line->Kind != model::LineKind::Plain)
      hit.LabelBegin = line->Label.empty() ? row.size() : static_cast<size_t>(line->Label.data() - line->Text.data());
  }
  // Cut only at the end, so offsets found in it are still offsets into the day's folded text, as
  // AdvanceTo expects.
  const std::string_view throughRow = folded.substr(0, rowEnd);
  // The search resumes after the whole match, so marks never overlap: "aaaa" searched for "aa" is
  // marked at 0 and 2.
  for (size_t at = findIn(throughRow, needle, rowBegin); at != std::string_view::npos && hit.Marks.size() < MaxMarks;
       at = findIn(throughRow, needle, at + needle.size())) {
    place.AdvanceTo(folded, text, at);
    const size_t begin = place.Text - rowStart;
    // The end is measured in the original row, whose letters may differ in bytes from the folded
    // ones. In "Été" searched for "té", the mark begins at byte 2 and two code points take three
    // bytes, so it ends at 5.
    hit.Marks.push_back({begin, begin + ByteOfCodePoint(row.substr(begin), needlePoints)});
    if (hit.Marks.size() == 1) {
      // Marks are bytes within the row, but Begin and End are code points within the card, taken
      // from the first mark while the place still stands on it.
      hit.Begin = static_cast<int64_t>(place.Point);
      hit.End = hit.Begin + static_cast<int64_t>(needlePoints);
    }
  }
  found.Hits.push_back(std::move(hit));
}

}  // namespace sorvel::search
