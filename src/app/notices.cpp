#include "app/notices.h"

#include <algorithm>

namespace sorvel::app {

void Notices::Post(Notice notice) {
  if (!notice.ShownFor && dismissed_.contains(notice.Key)) return;
  if (notice.ShownFor) {
    const toolkit::TimePoint now = toolkit::Now();
    expiries_[notice.Key] = {now + *notice.ShownFor,
                             toolkit::After(*notice.ShownFor, [this, key = notice.Key] { Resolve(key); })};
  } else {
    expiries_.erase(notice.Key);
  }
  auto same = std::ranges::find(showing_, notice.Key, &Notice::Key);
  if (same == showing_.end()) {
    showing_.push_back(std::move(notice));
  } else if (same->Text != notice.Text) {
    *same = std::move(notice);
  } else {
    same->ShownFor = notice.ShownFor;
    return;
  }
  changed();
}

void Notices::Resolve(std::string_view key) {
  if (auto d = dismissed_.find(key); d != dismissed_.end()) dismissed_.erase(d);
  if (remove(key)) changed();
}

void Notices::Dismiss(std::string_view key) {
  auto shown = std::ranges::find(showing_, key, &Notice::Key);
  if (shown == showing_.end()) return;
  // A passing notice is over once closed; only a standing one could come back.
  if (!shown->ShownFor) dismissed_.emplace(key);
  remove(key);
  changed();
}

void Notices::Act(std::string_view key, size_t index) {
  auto shown = std::ranges::find(showing_, key, &Notice::Key);
  if (shown == showing_.end() || index >= shown->Actions.size()) return;
  // Held apart: the action may well resolve its own notice.
  const std::function<void()> action = shown->Actions[index].Do;
  if (action) action();
}

std::optional<toolkit::TimePoint> Notices::GoesAt(std::string_view key) const {
  auto expiry = expiries_.find(key);
  if (expiry == expiries_.end()) return std::nullopt;
  return expiry->second.At;
}

bool Notices::remove(std::string_view key) {
  if (auto e = expiries_.find(key); e != expiries_.end()) expiries_.erase(e);
  return std::erase_if(showing_, [key](const Notice& n) { return n.Key == key; }) > 0;
}

void Notices::changed() {
  if (onChanged_) onChanged_();
}

}  // namespace sorvel::app
