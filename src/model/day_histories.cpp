/*
 * Keeps one History per day text and switches which one receives changes. Leave stores the item
 * keys and a content digest, KeysFor hands those keys to the next load, and Show compares digests
 * to decide whether the kept history still applies. The order Leave, load with KeysFor, then Show
 * matters, because a history finds its items by key alone.
 */
#include "model/day_histories.h"

#include <bit>
#include <cstring>
#include <string_view>

#include "model/workspace_conversion.h"

namespace sorvel::model {
namespace {

// A word-at-a-time multiplicative hash: a busy day's 100,000 segments take about a millisecond.
class Digest {
 public:
  void Add(uint64_t word) {
    state_ = (state_ ^ word) * 0x9E3779B97F4A7C15ull;
    state_ ^= state_ >> 29;
  }
  void Add(float v) { Add(uint64_t(std::bit_cast<uint32_t>(v))); }
  void Add(Point p) { Add(uint64_t(std::bit_cast<uint32_t>(p.X)) << 32 | std::bit_cast<uint32_t>(p.Y)); }
  void Add(std::string_view s) {
    // The length goes in first so that neighbouring strings cannot run together: "ab", "c" and
    // "a", "bc" feed different words.
    Add(uint64_t(s.size()));
    for (size_t i = 0; i < s.size(); i += 8) {
      // Zeroed for the last, partial word: 11 bytes give one full word and one holding 3 bytes and
      // zeros.
      uint64_t word = 0;
      std::memcpy(&word, s.data() + i, std::min<size_t>(8, s.size() - i));
      Add(word);
    }
  }
  uint64_t Value() const { return state_; }

 private:
  uint64_t state_ = 0xCBF29CE484222325ull;
};

}  // namespace

uint64_t ContentDigest(const Day& day) {
  Digest digest;
  // Keys stay out of the digest, since a reload may hand out new ones; only the order they give
  // counts.
  for (const ItemKey key : FileOrderKeys(day)) {
    if (const Card* card = day.FindCard(key)) {
      digest.Add(std::string_view(card->ID));
      digest.Add(std::string_view(card->Text));
      digest.Add(card->Area.X), digest.Add(card->Area.Y), digest.Add(card->Area.Width), digest.Add(card->Area.Height);
      digest.Add(uint64_t(card->ColorIndex));
      digest.Add(std::string_view(card->CreatedAt.FormatRfc3339().value_or("")));
    } else if (const Stroke* stroke = day.FindStroke(key)) {
      digest.Add(uint64_t(stroke->ID));
      digest.Add(uint64_t(stroke->Segments.size()));
      for (const Segment& s : stroke->Segments) digest.Add(s.P1), digest.Add(s.P2);
    }
  }
  return digest.Value();
}

void DayHistories::Record(const Day& day, const Change& change) {
  if (shown_) shown_->Record(day, change);
}

void DayHistories::Leave(const std::string& dayText, const Day& day) {
  shown_ = nullptr;
  auto it = days_.find(dayText);
  if (it == days_.end()) return;
  it->second.Keys = FileOrderKeys(day);
  it->second.Digest = ContentDigest(day);
}

std::span<const ItemKey> DayHistories::KeysFor(const std::string& dayText) const {
  auto it = days_.find(dayText);
  if (it == days_.end()) return {};
  return it->second.Keys;
}

void DayHistories::Show(const std::string& dayText, const Day& day) {
  auto it = days_.find(dayText);
  // The file no longer holds what the history was recorded on: a failed save, an edit elsewhere.
  if (it != days_.end() && it->second.Digest != ContentDigest(day)) {
    days_.erase(it);
    it = days_.end();
  }
  if (it == days_.end()) it = days_.try_emplace(dayText, clock_).first;
  // Map entries do not move when others are added or erased, so this pointer holds until this
  // day's own entry goes.
  shown_ = &it->second.Steps;
}

void DayHistories::Forget(const std::string& dayText) {
  auto it = days_.find(dayText);
  if (it == days_.end()) return;
  if (shown_ == &it->second.Steps) shown_ = nullptr;
  days_.erase(it);
}

}  // namespace sorvel::model
