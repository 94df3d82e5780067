/*
 * Keeps the notices on show in a list with one entry per key, their texts shortened by
 * ReadableNoticeText as they are posted. A timer held in expiries_ ends a passing notice by
 * calling Resolve, just as its poster may. dismissed_ remembers the standing notices the user
 * closed, and Post consults it before showing one again. The callback runs after the list has
 * changed, so it can read the new state through Showing().
 */
#include "app/notices.h"

#include <algorithm>

namespace sorvel::app {

namespace {

// A slash opens a path only at the start of the text or after a space, quote or opening bracket,
// so the one in "and/or" is left alone.
bool pathStart(std::string_view text, size_t at) {
  return text[at] == '/' && (at == 0 || std::string_view(" '\"(").find(text[at - 1]) != std::string_view::npos);
}

// The last name of a path, whatever punctuation follows it in the sentence.
std::string fileNameOf(std::string_view path) {
  // Closing punctuation is set aside and put back behind the name: "/home/me/days/a.sorvel:" has
  // the tail ":" and comes out as "a.sorvel:".
  const size_t kept = path.find_last_not_of(":,;)'\"");
  const std::string_view tail = kept == std::string_view::npos ? "" : path.substr(kept + 1);
  path = path.substr(0, path.size() - tail.size());
  while (path.size() > 1 && path.ends_with('/')) path.remove_suffix(1);
  return std::string(path.substr(path.find_last_of('/') + 1)) + std::string(tail);
}

}  // namespace

std::string ReadableNoticeText(std::string_view text) {
  std::string readable;
  for (size_t at = 0; at < text.size();) {
    if (pathStart(text, at)) {
      const size_t end = std::min(text.find_first_of(" \n", at), text.size());
      readable += fileNameOf(text.substr(at, end - at));
      at = end;
      continue;
    }
    // A stop after a stop, unless they are part of an ellipsis of three.
    const bool doubledStop = text[at] == '.' && !readable.empty() && readable.back() == '.' &&
                             !(readable.size() >= 2 && readable[readable.size() - 2] == '.') &&
                             !(at + 1 < text.size() && text[at + 1] == '.');
    // In "full.." the second stop is dropped; in "..." the second stays because another follows,
    // and the third because two precede it.
    if (!doubledStop) readable += text[at];
    ++at;
  }
  return readable;
}

void Notices::Post(Notice notice) {
  notice.Text = ReadableNoticeText(notice.Text);
  if (!notice.ShownFor && dismissed_.contains(notice.Key)) return;
  if (notice.ShownFor) {
    const toolkit::TimePoint now = toolkit::Now();
    expiries_[notice.Key] = {now + *notice.ShownFor,
                             toolkit::After(*notice.ShownFor, [this, key = notice.Key] { Resolve(key); })};
  } else {
    // A standing notice that takes over a passing one's key must not inherit its end, or GoesAt
    // would still report a time.
    expiries_.erase(notice.Key);
  }
  auto same = std::ranges::find(showing_, notice.Key, &Notice::Key);
  if (same == showing_.end()) {
    showing_.push_back(std::move(notice));
  } else if (same->Text != notice.Text) {
    *same = std::move(notice);
  } else {
    // With the same text only the duration is taken over, which Dismiss reads to tell a standing
    // notice from a passing one, and the callback is not run.
    same->ShownFor = notice.ShownFor;
    return;
  }
  changed();
}

void Notices::Resolve(std::string_view key) {
  if (auto d = dismissed_.find(key); d != dismissed_.end()) dismissed_.erase(d);
  // Forgetting a dismissal alone alters nothing on show, so the callback waits for a real removal.
  if (remove(key)) changed();
}

void Notices::Dismiss(std::string_view key) {
  auto shown = std::ranges::find(showing_, key, &Notice::Key);
  if (shown == showing_.end()) return;
  // A passing notice is over once closed; only a standing one could come back.
  if (!shown->ShownFor) dismissed_.emplace(key);
  // `shown` points into the list this erases from, so it must not be used after this call.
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
