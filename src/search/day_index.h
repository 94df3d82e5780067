// DayIndex: the text of every day's cards, held in memory so that all days can be searched at
// once. It is filled from the day files, reading again only those whose device, inode, size or
// modification time changed since it last read them, and is told of every save, so a day saved a
// moment ago is found at once. The files stay the only truth: nothing is written. Every member may
// be called from any thread; searches see days as they arrive while the index fills.
#pragma once

#include <cstddef>
#include <cstdint>
#include <expected>
#include <map>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "model/card_text.h"
#include "storage/day_summary.h"
#include "storage/workspace.h"
#include "system/stop.h"

namespace sorvel::search {

// Rows a search returns unless told otherwise: far more than anyone reads through, and few enough
// that a word found on every day costs no more than a rare one.
inline constexpr size_t MaxHits = 200;
// Occurrences marked in one row: more than a row of the results can show, so a row holding the
// query thousands of times costs no more than one that shows it a few.
inline constexpr size_t MaxMarks = 256;

struct IndexedCard {
  std::string ID;
  std::string Text;
};

// Bytes [Begin, End) of a row.
struct Mark {
  size_t Begin = 0;
  size_t End = 0;
  friend bool operator==(const Mark&, const Mark&) = default;
};

// One row of a card that holds the query.
struct Hit {
  std::string Day;  // "YYYY-MM-DD"
  std::string CardID;
  // The card's place among the day's cards, bottom to top, for days whose cards share an ID.
  size_t CardOrder = 0;
  std::string Row;
  // The occurrences of the query in Row, left to right, none overlapping; the first MaxMarks of them.
  std::vector<Mark> Marks;
  // The first occurrence in code points of the card's whole text, [Begin, End).
  int64_t Begin = 0;
  int64_t End = 0;
  // How the row reads in its card, so it can be shown as the card shows it: its kind, nesting and
  // number, and the byte of Row where the text after its marker starts.
  model::LineKind Kind = model::LineKind::Plain;
  int Depth = 0;
  int64_t Number = 0;
  size_t LabelBegin = 0;
};

struct Found {
  // Newest day first; within a day cards bottom to top, and each card's rows top to bottom.
  std::vector<Hit> Hits;
  // More rows hold the query than the search was allowed to return.
  bool Truncated = false;
};

struct RefreshReport {
  size_t Read = 0;        // files read, new or changed
  size_t Unreadable = 0;  // of those, files that are not valid days (they count as empty)
  size_t Dropped = 0;     // days whose file is gone
};

// Where `query` occurs in `text` as a search sees it, in code points [first, second): the
// occurrence that starts at `preferred` when there is one, else the first; none when it does not
// occur. For finding a hit again in a card's text as it is now.
std::optional<std::pair<int64_t, int64_t>> LocateInText(std::string_view text, std::string_view query,
                                                         int64_t preferred);

class DayIndex {
 public:
  // Brings the index in step with the day files: reads those new or changed since it last read
  // them and forgets days whose file is gone. Only a folder that cannot be listed is an error. A
  // stop request ends it between two files, keeping what was read.
  std::expected<RefreshReport, storage::Error> Refresh(system::StopToken stop = {});

  // The day's cards as just saved, and the stamp of the file that now holds them.
  void Put(const std::string& day, std::optional<storage::DayFileStamp> stamp, std::vector<IndexedCard> cards);

  // The rows holding `query`, without regard to letter case (case_fold.h), at most `limit` of
  // them. An empty query finds nothing.
  Found Find(std::string_view query, size_t limit = MaxHits) const;

  size_t DayCount() const;

 private:
  struct Entry {
    std::optional<storage::DayFileStamp> Stamp;
    // Which change of the index made this entry, so a read that raced with a save never replaces it.
    uint64_t Serial = 0;
    std::vector<IndexedCard> Cards;
    // The cards' folded texts, each followed by a NUL, which no query holds.
    std::string Folded;
    std::vector<uint32_t> CardStarts;
  };

  static Entry entryFor(std::optional<storage::DayFileStamp> stamp, std::vector<IndexedCard> cards);
  // Puts the entry in unless the day changed since `seenSerial` (0: the day was not held).
  void replaceIfUnchanged(const std::string& day, uint64_t seenSerial, Entry entry);
  // A place in one card, in its folded text and its text alike. Hits only move forward through a
  // card, so each stretch of it is counted once, however many rows and matches it holds.
  struct CardPlace {
    size_t Folded = 0;  // byte of the entry's folded text
    size_t Text = 0;    // byte of the card's text
    size_t Point = 0;   // code point of the card's text
    // Moves forward to byte `foldedByte` of `folded`, which starts a code point at or after this place.
    void AdvanceTo(std::string_view folded, std::string_view text, size_t foldedByte);
  };
  // The card whose rows are being collected: its lines, read once for all its hits, and how far
  // its hits have been counted.
  struct ReadCard {
    const std::string* Text = nullptr;
    std::vector<model::CardLine> Lines;
    CardPlace Counted;
  };
  static void collectRow(const std::string& day, const Entry& entry, size_t card, size_t rowBegin, size_t rowEnd,
                         ReadCard& read, std::string_view needle, Found& found);

  mutable std::shared_mutex mutex_;
  std::map<std::string, Entry, std::less<>> days_;
  uint64_t serial_ = 0;
  // One refresh at a time.
  std::mutex refreshing_;
};

}  // namespace sorvel::search
