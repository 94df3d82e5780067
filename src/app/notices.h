// Notices: what the user must know now, shown in the window until it is resolved or dismissed.
// Each notice has a key naming what it is about ("save-failed:2025-03-07"), so whoever posted it
// can replace or resolve it later without holding on to it. No GUI: a widget shows `Showing()`.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "toolkit/app.h"
#include "toolkit/clock.h"

namespace sorvel::app {

// A choice a notice offers, shown as a button on it.
struct NoticeAction {
  std::string Label;
  std::function<void()> Do;
};

struct Notice {
  std::string Key;
  std::string Text;
  // A passing notice goes by itself after this long; a standing one stays until resolved.
  std::optional<toolkit::Duration> ShownFor = std::nullopt;
  std::vector<NoticeAction> Actions = {};
};

// A notice's text as it is shown: files named by their names, not their whole paths, and no stop
// doubled where a sentence ends in a cause that ends in its own.
std::string ReadableNoticeText(std::string_view text);

class Notices {
 public:
  // Shows the notice (its text made readable), in place of one with the same key (keeping its
  // place) or after the others.
  // A standing notice the user dismissed stays hidden until its key is resolved.
  void Post(Notice notice);
  // What the notice was about is over: it goes, and a dismissal of its key is forgotten.
  void Resolve(std::string_view key);
  // The user closed it.
  void Dismiss(std::string_view key);
  // The user chose the notice's action `index`; nothing for one it does not offer.
  void Act(std::string_view key, size_t index);

  // Oldest first.
  const std::vector<Notice>& Showing() const { return showing_; }
  // When the passing notice of `key` goes, on the loop's clock; none for a standing one.
  std::optional<toolkit::TimePoint> GoesAt(std::string_view key) const;
  // Called after every change of what shows.
  void SetOnChanged(std::function<void()> callback) { onChanged_ = std::move(callback); }

 private:
  // Removes the shown notice of `key`; false when none shows.
  bool remove(std::string_view key);
  void changed();

  std::vector<Notice> showing_;
  std::set<std::string, std::less<>> dismissed_;
  struct Expiry {
    toolkit::TimePoint At;
    std::shared_ptr<toolkit::Timer> Timer;
  };
  std::map<std::string, Expiry, std::less<>> expiries_;
  std::function<void()> onChanged_;
};

}  // namespace sorvel::app
