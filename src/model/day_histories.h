// DayHistories: the undo history of every day shown this session, and which of them records the day
// shown now. A day's items get new keys when it is loaded again, so a day is left with a note of its
// keys in file order and a digest of its content; it comes back with those keys, and its history
// is kept only if the content that came back is the content that was left.
#pragma once

#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "model/day.h"
#include "model/history.h"

namespace sorvel::model {

class DayHistories {
 public:
  explicit DayHistories(History::Clock clock) : clock_(std::move(clock)) {}

  // Hands a change of the shown day to its history; a listener of the day calls it.
  void Record(const Day& day, const Change& change);
  // Before another load replaces `day`, shown as `dayText`: its history stops recording and notes
  // how to find its items again.
  void Leave(const std::string& dayText, const Day& day);
  // The keys to load `dayText` with, so its history's keys stay valid; empty without a history.
  std::span<const ItemKey> KeysFor(const std::string& dayText) const;
  // `day` now shows `dayText`: its history records from here on, a fresh one unless the kept one
  // was left with this very content.
  void Show(const std::string& dayText, const Day& day);
  // A day whose load failed has no history.
  void Forget(const std::string& dayText);

  // The shown day's history; null between Leave and Show.
  History* Shown() const { return shown_; }

 private:
  struct Kept {
    explicit Kept(const History::Clock& clock) : Steps(clock) {}
    History Steps;
    std::vector<ItemKey> Keys;
    uint64_t Digest = 0;
  };

  History::Clock clock_;
  std::map<std::string, Kept> days_;
  History* shown_ = nullptr;
};

// A digest of what a day's file keeps of it, in file order.
uint64_t ContentDigest(const Day& day);

}  // namespace sorvel::model
